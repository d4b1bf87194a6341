/*
 * Drives the sound component on a fake device whose output the test pulls by hand, so that
 * position, status and loudness can be checked frame by frame without sound hardware. TSound opens
 * the component, Pcm16 makes a wave, a channel is given that wave and started, and Render then
 * returns the next frames as interleaved left and right samples. Playback moves on with Render,
 * which is why a status read between two calls is exact. Reports are checked through the log file
 * or the exception, and the last test calls the mixer directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "WaveBytes.h"
#include "devices/sound/Kesra.h"
#include "devices/sound/KesraWave.h"
#include "platform/Encoding.h"
#include "platform/Stream.h"

namespace fs = std::filesystem;
using namespace wavetest;

namespace {

// The name joins process id and test name, so tests run at the same time don't share a folder.
// Declare it before TSound: the component then goes first and the folder with its log last.
struct TTempDir {
  fs::path path;
  TTempDir() {
    path = fs::temp_directory_path() / ("kesra_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TTempDir() { fs::remove_all(path); }
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string p = (path / name).string();
    WriteWholeFileAtomic(p, bytes.data(), bytes.size());
    return p;
  }
};

// A component on a fake device, opened, with the given options.
struct TSound {
  // Borrowed: kesra owns the device, so this pointer ends with it.
  TKesraFakeDevice* dev;
  std::unique_ptr<TKesra> kesra;
  explicit TSound(TKesraDebugOption opts = {}, bool opens = true, uint32_t rate = 8000) {
    auto d = std::make_unique<TKesraFakeDevice>(opens, rate);
    dev = d.get();
    kesra = std::make_unique<TKesra>(nullptr, std::move(d));
    // Set before Loaded, which may already report; the options at creation would halt the process
    // on the first error.
    kesra->SetDebugOption(opts);
    kesra->Loaded();
  }
};

std::unique_ptr<TKesraWaveData> Pcm16(TKesra& k, uint32_t rate, const std::vector<uint8_t>& samples) {
  auto w = TKesraWaveData::CreatePCM(&k, rate, 16, false, static_cast<uint32_t>(samples.size()));
  w->WriteData(0, samples.data(), static_cast<uint32_t>(samples.size()));
  return w;
}

int PeakOf(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// A missing file gives no lines. A tail without its CR LF is kept under a mark, so that a
// half-written line fails the comparison instead of vanishing.
std::vector<std::string> LogLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < all.size()) {
    size_t e = all.find("\r\n", p);
    if (e == std::string::npos) {
      lines.push_back("<no CR LF>" + all.substr(p));
      break;
    }
    lines.push_back(Cp932ToUtf8(all.substr(p, e - p)));
    p = e + 2;
  }
  return lines;
}

}  // namespace

TEST(KesraChannels, EightChannelsAndRangeReport) {
  TTempDir dir;
  TSound s({ksoDebugMessage});
  s.kesra->SetLogFolder(dir.path.string());
  ASSERT_TRUE(s.kesra->Initialized());
  for (int i = 0; i < 8; ++i) EXPECT_NE(s.kesra->GetChannel(i), nullptr) << i;
  EXPECT_NE(s.kesra->GetChannel(0), s.kesra->GetChannel(7));
  EXPECT_EQ(s.kesra->GetChannel(8), nullptr);
  EXPECT_EQ(s.kesra->GetChannel(-1), nullptr);
  auto lines = LogLines(dir.path / "Kesra_DebugLog.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "debug#00001 ... チャンネル番号8は無効です、0～7の範囲で指定してください");
  EXPECT_EQ(lines[1], "debug#00002 ... チャンネル番号-1は無効です、0～7の範囲で指定してください");
}

TEST(KesraChannels, RangeReportRaisesWithRaiseFlag) {
  TSound s({ksoExceptOnError, ksoHaltOnError});  // raise wins over halt
  try {
    s.kesra->GetChannel(8);
    FAIL() << "no EKesra";
  } catch (const EKesra& e) {
    EXPECT_STREQ(e.what(), "チャンネル番号8は無効です、0～7の範囲で指定してください");
  }
}

// The missing file and the channel calls all pass unreported here, as no log file appears. A PCM
// wave keeps the size it was asked for, a file wave has none.
TEST(KesraChannels, WithoutDeviceEverythingIsSilentAndQuiet) {
  TTempDir dir;
  TSound s({ksoDebugMessage}, /*opens=*/false);
  s.kesra->SetLogFolder(dir.path.string());
  EXPECT_FALSE(s.kesra->Initialized());
  EXPECT_FALSE(s.kesra->Initialize());
  auto file = TKesraWaveData::CreateFromFile(s.kesra.get(), (dir.path / "missing.wav").string());
  EXPECT_EQ(file->Buffer(), nullptr);
  EXPECT_EQ(file->BufferSize(), 0u);
  auto pcm = TKesraWaveData::CreatePCM(s.kesra.get(), 22050, 16, true, 4000);
  EXPECT_EQ(pcm->Buffer(), nullptr);
  EXPECT_EQ(pcm->BufferSize(), 4000u);
  std::vector<uint8_t> bytes(4000, 1);
  pcm->WriteData(0, bytes.data(), 4000);
  TKesraChannel* ch = s.kesra->GetChannel(2);
  ASSERT_NE(ch, nullptr);
  ch->SetWaveData(pcm.get());
  ch->Play();
  ch->PlayLoop();
  ch->SetVolume(-500);
  ch->Stop();
  EXPECT_EQ(ch->GetStatus(), 0u);
  EXPECT_EQ(ch->Buffer(), nullptr);
  EXPECT_FALSE(fs::exists(dir.path / "Kesra_DebugLog.txt"));
}

TEST(KesraPlay, OneShotReachesOutputAndEnds) {
  TSound s;
  auto wave = Pcm16(*s.kesra, 8000, Square16(800, 16, 10000));  // 0.1 s
  TKesraChannel* ch = s.kesra->GetChannel(0);
  EXPECT_EQ(ch->GetStatus(), 0u);  // never had a wave
  ch->SetWaveData(wave.get());
  EXPECT_EQ(ch->GetStatus(), 0u);
  ch->Play();
  EXPECT_EQ(ch->GetStatus(), 1u);
  auto out = s.dev->Render(400);
  EXPECT_EQ(PeakOf(out), 10000);
  EXPECT_EQ(out[0], out[1]);  // mono on both sides
  EXPECT_EQ(ch->GetStatus(), 1u);
  // 400 and 401 frames are one more than the wave's 800, which takes the position past the end and
  // clears the status.
  s.dev->Render(401);
  EXPECT_EQ(ch->GetStatus(), 0u);
  EXPECT_EQ(PeakOf(s.dev->Render(100)), 0);
}

TEST(KesraPlay, LoopWrapsAndStopHolds) {
  TSound s;
  auto wave = Pcm16(*s.kesra, 8000, Square16(100, 10, 5000));
  TKesraChannel* ch = s.kesra->GetChannel(3);
  ch->SetWaveData(wave.get());
  ch->PlayLoop();
  // Status 5 is DirectSound's playing bit 1 plus the looping bit 4; a one-shot shows 1 alone.
  EXPECT_EQ(ch->GetStatus(), 5u);
  auto out = s.dev->Render(1000);  // ten times round
  EXPECT_EQ(ch->GetStatus(), 5u);
  EXPECT_EQ(PeakOf(std::vector<int16_t>(out.end() - 20, out.end())), 5000);
  ch->PlayLoop();  // again from the start
  EXPECT_EQ(ch->GetStatus(), 5u);
  ch->Stop();
  EXPECT_EQ(ch->GetStatus(), 0u);
  EXPECT_EQ(PeakOf(s.dev->Render(100)), 0);
}

TEST(KesraPlay, PlayAfterStopStartsAtTheBeginning) {
  TSound s;
  // A ramp: the first output frame tells the position.
  std::vector<uint8_t> ramp;
  for (int i = 0; i < 100; ++i) Put16(ramp, static_cast<uint16_t>(i * 100));
  auto wave = Pcm16(*s.kesra, 8000, ramp);
  TKesraChannel* ch = s.kesra->GetChannel(0);
  ch->SetWaveData(wave.get());
  ch->Play();
  s.dev->Render(50);
  ch->Stop();
  EXPECT_EQ(s.dev->Render(1)[0], 0);  // stopped: silence
  ch->Play();
  // Had the stop kept the position, frame 50 of the ramp would give 5000 here; a rewound wave
  // gives frames 0 and 1, which are 0 and 100.
  auto out = s.dev->Render(2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 100);
}

TEST(KesraPlay, SameWaveOnTwoChannelsHasTwoPositions) {
  TSound s;
  auto wave = Pcm16(*s.kesra, 8000, Square16(800, 16, 8000));
  TKesraChannel* a = s.kesra->GetChannel(1);
  TKesraChannel* b = s.kesra->GetChannel(2);
  a->SetWaveData(wave.get());
  b->SetWaveData(wave.get());
  EXPECT_NE(a->Buffer(), b->Buffer());
  EXPECT_NE(a->Buffer(), wave->Buffer());
  a->Play();
  s.dev->Render(500);
  b->Play();
  // a stands at frame 500, which is 4 into a cycle of 16, and b at 0: the first four frames add up
  // to 8000 + 8000, the next four cancel out.
  EXPECT_EQ(PeakOf(s.dev->Render(8)), 16000);  // in phase: both sound
  s.dev->Render(300);
  EXPECT_EQ(a->GetStatus(), 0u);  // a ended, b plays on
  EXPECT_EQ(b->GetStatus(), 1u);
  b->Stop();
  a->Play();
  EXPECT_EQ(a->GetStatus(), 1u);
  EXPECT_EQ(b->GetStatus(), 0u);
}

TEST(KesraPlay, VolumeRulesAndFreshDuplicate) {
  TSound s;
  auto wave = Pcm16(*s.kesra, 8000, Square16(8000, 16, 20000));
  TKesraChannel* ch = s.kesra->GetChannel(0);
  ch->SetWaveData(wave.get());
  ch->PlayLoop();
  // Volumes are hundredths of a decibel: -600 gives 10 to the power -600/2000, about 0.501, so
  // 20000 comes out near 10024.
  ch->SetVolume(-600);  // 10^(-0.3): about half
  EXPECT_NEAR(PeakOf(s.dev->Render(64)), 20000 * std::pow(10.0, -0.3), 2);
  ch->SetVolume(-10001);  // refused: stays
  ch->SetVolume(1);
  EXPECT_EQ(ch->Buffer()->GetVolume(), -600);
  ch->SetVolume(-10000);
  EXPECT_EQ(PeakOf(s.dev->Render(64)), 0);
  // A new duplicate plays at full volume.
  ch->Stop();
  ch->SetWaveData(wave.get());
  ch->Play();
  EXPECT_EQ(PeakOf(s.dev->Render(64)), 20000);
}

TEST(KesraPlay, ResamplesToTheOutputRate) {
  TSound s({}, true, 16000);
  // 8000 Hz source, period 16 frames: 500 Hz. At 16000 Hz out, 32 frames per cycle.
  auto wave = Pcm16(*s.kesra, 8000, Square16(8000, 16, 10000));
  TKesraChannel* ch = s.kesra->GetChannel(0);
  ch->SetWaveData(wave.get());
  ch->Play();
  auto out = s.dev->Render(1600);
  int rises = 0;
  // Steps by two to read the left side alone. The wave starts high, so its 50 cycles give 49
  // rises, hence the tolerance of one.
  for (size_t i = 2; i < out.size(); i += 2)
    if (out[i - 2] < 0 && out[i] >= 0) ++rises;
  EXPECT_NEAR(rises, 50, 1);  // 0.1 s of 500 Hz
}

TEST(KesraPlay, DuplicateOutlivesItsWave) {
  TSound s;
  auto wave = Pcm16(*s.kesra, 8000, Square16(800, 16, 7000));
  TKesraChannel* ch = s.kesra->GetChannel(4);
  ch->SetWaveData(wave.get());
  ch->PlayLoop();
  wave.reset();
  EXPECT_EQ(ch->GetStatus(), 5u);
  EXPECT_EQ(PeakOf(s.dev->Render(100)), 7000);
  ch->SetWaveData(nullptr);  // drops the duplicate
  EXPECT_EQ(ch->GetStatus(), 0u);
  ch->Play();
  EXPECT_EQ(PeakOf(s.dev->Render(100)), 0);
}

TEST(KesraPlay, EightBitStereoSides) {
  TSound s;
  std::vector<uint8_t> data;
  for (int i = 0; i < 100; ++i) {
    data.push_back(0xC0);  // left +64
    data.push_back(0x40);  // right -64
  }
  auto wave = TKesraWaveData::CreatePCM(s.kesra.get(), 8000, 8, true, 200);
  EXPECT_EQ(wave->WaveFormat().nBlockAlign, 2);
  EXPECT_EQ(wave->WaveFormat().nAvgBytesPerSec, 16000u);
  wave->WriteData(0, data.data(), 200);
  TKesraChannel* ch = s.kesra->GetChannel(0);
  ch->SetWaveData(wave.get());
  ch->Play();
  auto out = s.dev->Render(10);
  // Eight-bit samples are unsigned around 0x80: 0xC0 is 192 - 128 = 64, and 64 * 256 = 16384 at 16
  // bits; 0x40 gives -16384 on the right.
  EXPECT_EQ(out[0], 64 << 8);
  EXPECT_EQ(out[1], -(64 << 8));
}

TEST(KesraMixer, InterpolatesSaturatesAndStopsWithoutSdl) {
  auto pcm = std::make_shared<TKesraPcm>();
  pcm->format = {1, 1, 100, 200, 2, 16, 0};
  for (int16_t v : {int16_t(32767), int16_t(-32768), int16_t(32767), int16_t(-32768)})
    Put16(pcm->bytes, static_cast<uint16_t>(v));
  TKesraVoice a;
  a.pcm = pcm;
  a.frequency = 100;
  a.playing = true;
  // Copied before the first mix, which moves a to its end; the second mix needs both voices at
  // frame 0.
  TKesraVoice b = a;
  std::vector<TKesraVoice*> voices{&a};
  std::vector<int16_t> out(16, 1);
  // The step is 100 / 200 = 0.5 source frames. Output frame 1 lies at 0.5, where (32767 - 32768) /
  // 2 = -0.5 becomes -1; frame 7 lies at 3.5, beyond the last source frame, and holds that frame's
  // value.
  KesraMix(voices, out, 200);  // twice the source rate: every other frame halfway
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[2], -1);  // halfway between the extremes, rounded down
  EXPECT_EQ(out[4], -32768);
  EXPECT_FALSE(a.playing);  // four source frames in eight output frames
  EXPECT_EQ(out[14], -32768);
  // Two voices at full scale saturate instead of wrapping.
  a = b;
  voices = {&a, &b};
  // Both voices start together, so the sums are 65534 and -65536, outside 16 bits.
  KesraMix(voices, out, 100);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[2], -32768);
  // The lowest volume is true silence, not the 0.00001 that the formula would give.
  EXPECT_EQ(KesraGain(-10000), 0.0);
  EXPECT_EQ(KesraGain(0), 1.0);
  EXPECT_NEAR(KesraGain(-2000), 0.1, 1e-12);
}
