// The sound component on SDL's own audio drivers: dummy (pulls the mix in
// real time, plays nowhere) and disk (writes the mix to a file).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <SDL.h>

#include "WaveBytes.h"
#include "devices/sound/Kesra.h"
#include "devices/sound/KesraWave.h"
#include "platform/Stream.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Sets (or, without a value, removes) an environment variable for the life
// of a scope.
class TEnv {
 public:
  TEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~TEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::unique_ptr<TKesra> OpenSdl() {
  auto k = std::make_unique<TKesra>();
  k->SetDebugOption({});
  k->Loaded();
  return k;
}

template <typename F>
bool WaitFor(F cond, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return cond();
}

}  // namespace

TEST(KesraSdl, DummyDriverPlaysOneShotToItsEnd) {
  TEnv driver("SDL_AUDIODRIVER", "dummy");
  auto k = OpenSdl();
  ASSERT_TRUE(k->Initialized());
  auto wave = TKesraWaveData::CreatePCM(k.get(), 8000, 16, false, 800);  // 50 ms
  auto data = wavetest::Square16(400, 20, 8000);
  wave->WriteData(0, data.data(), 800);
  TKesraChannel* once = k->GetChannel(0);
  TKesraChannel* loop = k->GetChannel(1);
  once->SetWaveData(wave.get());
  loop->SetWaveData(wave.get());
  once->Play();
  loop->PlayLoop();
  EXPECT_EQ(once->GetStatus(), 1u);
  EXPECT_TRUE(WaitFor([&] { return once->GetStatus() == 0; }, 3000ms));
  EXPECT_EQ(loop->GetStatus(), 5u);  // looping goes on
  loop->Stop();
  EXPECT_EQ(loop->GetStatus(), 0u);
}

TEST(KesraSdl, DiskDriverOutputHoldsTheSoundAtItsRate) {
  const fs::path out = fs::temp_directory_path() / ("kesra_disk_" + std::to_string(::getpid()) + ".raw");
  fs::remove(out);
  uint32_t rate = 0;
  {
    TEnv driver("SDL_AUDIODRIVER", "disk");
    TEnv file("SDL_DISKAUDIOFILE", out.string());
    TEnv delay("SDL_DISKAUDIODELAY", "5");  // faster than real time
    auto k = OpenSdl();
    ASSERT_TRUE(k->Initialized());
    rate = k->Device()->OutputRate();
    // 8000 Hz source, 20 frames a cycle: 400 Hz.
    auto bytes = wavetest::Wav(1, 8000, 16, wavetest::Square16(8000, 20, 12000));
    const std::string wav = (fs::temp_directory_path() / ("kesra_disk_" + std::to_string(::getpid()) + ".wav")).string();
    WriteWholeFileAtomic(wav, bytes.data(), bytes.size());
    auto wave = TKesraWaveData::CreateFromFile(k.get(), wav);
    fs::remove(wav);
    ASSERT_NE(wave->Buffer(), nullptr);
    TKesraChannel* ch = k->GetChannel(2);
    ch->SetWaveData(wave.get());
    auto written = [&]() -> uintmax_t { return fs::exists(out) ? fs::file_size(out) : 0; };
    const uintmax_t before = written();  // silence so far
    ch->PlayLoop();
    ASSERT_TRUE(WaitFor([&] { return written() > before + rate * 4 * 2; }, 10000ms));
    ch->Stop();
  }
  auto raw = ReadWholeFile(out.string());
  fs::remove(out);
  ASSERT_GT(raw.size(), rate * 4u);
  const int16_t* s = reinterpret_cast<const int16_t*>(raw.data());
  const size_t frames = raw.size() / 4;
  // Find the sound, then count rising zero crossings over one second of it.
  size_t first = 0;
  while (first < frames && s[first * 2] == 0) ++first;
  ASSERT_LT(first + rate, frames) << "silent output";
  int rises = 0, peak = 0;
  for (size_t i = first + 1; i < first + rate; ++i) {
    if (s[(i - 1) * 2] < 0 && s[i * 2] >= 0) ++rises;
    peak = std::max(peak, std::abs(static_cast<int>(s[i * 2])));
    EXPECT_EQ(s[i * 2], s[i * 2 + 1]);
  }
  EXPECT_EQ(peak, 12000);
  EXPECT_NEAR(rises, 400, 2);
}

// No sound card: the driver starts but opens no device. The component then
// runs without one (not initialised, every channel silent), never on a
// stand-in that would report silent sounds as playing.
void ExpectNoDevice(TKesra& k) {
  EXPECT_FALSE(k.Initialized());
  auto wave = TKesraWaveData::CreatePCM(&k, 8000, 8, false, 80);
  EXPECT_EQ(wave->Buffer(), nullptr);
  TKesraChannel* ch = k.GetChannel(0);
  ASSERT_NE(ch, nullptr);
  ch->SetWaveData(wave.get());
  ch->Play();
  EXPECT_EQ(ch->GetStatus(), 0u);
}

TEST(KesraSdl, DeviceThatCannotOpenMeansNoDevice) {
  {
    // The disk driver, chosen explicitly, cannot open a file in a missing folder.
    TEnv driver("SDL_AUDIODRIVER", "disk");
    TEnv file("SDL_DISKAUDIOFILE", "/nonexistent-folder/kesra/out.raw");
    auto k = OpenSdl();
    ExpectNoDevice(*k);
  }
  {
    // SDL's own choice on a machine whose sound servers and cards are all
    // missing: ALSA starts and fails to open, and no stand-in takes over.
    TEnv driver("SDL_AUDIODRIVER", std::nullopt);
    TEnv card("AUDIODEV", "/nonexistent-folder/pcm");
    TEnv pulse("PULSE_SERVER", "unix:/nonexistent-folder/pulse");
    TEnv pipewire("PIPEWIRE_REMOTE", "/nonexistent-folder/pipewire");
    TEnv sndio("AUDIODEVICE", "/nonexistent-folder/sndio");
    auto k = OpenSdl();
    ExpectNoDevice(*k);
  }
}

TEST(KesraSdl, NoAudioDriverMeansNoDevice) {
  TEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  auto k = OpenSdl();
  EXPECT_FALSE(k->Initialized());
  TKesraChannel* ch = k->GetChannel(0);
  ASSERT_NE(ch, nullptr);
  ch->Play();
  EXPECT_EQ(ch->GetStatus(), 0u);
}
