/*
 * Covers the wave side of the sound component: reading WAVE files into buffers, PCM buffers and
 * their flags, how a channel takes a wave, the reports of failed device calls, and a stream that
 * asks for new samples. The files are built in memory, written to a temporary folder and loaded
 * through the component's own wave classes. The fixture has errors logged rather than halting the
 * process, so a test can read the log back and compare number, text and result code. The numbers
 * run on for the life of a component, which is why loops that share one count the lines they
 * expect.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "DeviceLog.h"
#include "WaveBytes.h"
#include "devices/sound/Kesra.h"
#include "devices/sound/KesraWave.h"
#include "devices/sound/WaveReader.h"
#include "platform/Encoding.h"
#include "platform/Stream.h"

namespace fs = std::filesystem;
using namespace wavetest;

namespace {

// Keeps the component open over the test's own folder, where its log goes. A test's waves are
// locals of its body and so are freed before TearDown frees the component they were made with.
class KesraWave : public TDeviceFolderTest {
 protected:
  KesraWave() : TDeviceFolderTest("kesra_wave_") {}
  void SetUp() override {
    TDeviceFolderTest::SetUp();
    auto d = std::make_unique<TKesraFakeDevice>(true, 8000);
    dev = d.get();
    kesra = std::make_unique<TKesra>(nullptr, std::move(d));
    kesra->SetDebugOption({ksoDebugMessage});
    kesra->SetLogFolder(dir.string());
    kesra->Loaded();
  }
  void TearDown() override {
    // The component goes before the folder it logs into; dev is no longer valid from here on.
    kesra.reset();
    TDeviceFolderTest::TearDown();
  }
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = (dir / name).string();
    WriteWholeFileAtomic(p, bytes.data(), bytes.size());
    return p;
  }
  std::vector<std::string> Log() { return ReadDeviceLog(dir / "Kesra_DebugLog.txt"); }
  TKesraFakeDevice* dev = nullptr;
  std::unique_ptr<TKesra> kesra;
};

}  // namespace

TEST_F(KesraWave, LoadsFileSkippingOtherChunksAndPlaysIt) {
  auto samples = Square16(400, 8, 12000);
  // The LIST body of 3 bytes is followed by a pad byte that its size doesn't count; a reader that
  // didn't skip it would look for the fmt chunk one byte early. This fmt body has 18 bytes, the 16
  // of plain PCM and an empty extension size.
  auto bytes = Riff({Chunk("LIST", {1, 2, 3}), Chunk("fmt ", FmtBody(1, 11025, 16, true)), Chunk("fact", {0, 0, 0, 0}),
                     Chunk("data", samples)});
  auto wave = TKesraWaveData::CreateFromFile(kesra.get(), File("a.wav", bytes));
  ASSERT_NE(wave->Buffer(), nullptr);
  EXPECT_EQ(wave->BufferSize(), samples.size());
  EXPECT_EQ(wave->WaveFormat().nSamplesPerSec, 11025u);
  EXPECT_EQ(wave->Buffer()->GetFrequency(), 11025u);
  EXPECT_EQ(wave->Buffer()->Flags(), kDsbCtrlFrequency | kDsbCtrlPan | kDsbCtrlVolume | kDsbStickyFocus);
  TKesraChannel* ch = kesra->GetChannel(0);
  ch->SetWaveData(wave.get());
  EXPECT_EQ(ch->Buffer()->GetFrequency(), 11025u);  // the duplicate takes the wave's rate
  ch->Play();
  auto out = dev->Render(100);
  int peak = 0;
  for (int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_EQ(peak, 12000);
  EXPECT_TRUE(Log().empty());
}

TEST_F(KesraWave, BadFilesAreReportedAndSilent) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const auto fmt = Chunk("fmt ", FmtBody(1, 8000, 8));
  std::vector<uint8_t> shortFmt = Riff({Chunk("fmt ", FmtBody(1, 8000, 8))});
  shortFmt.resize(shortFmt.size() - 6);  // the fmt body is cut by the file's end
  // A data chunk ahead of the fmt chunk counts as missing: the search goes on from fmt and does
  // not turn back.
  const Case cases[] = {
      {"notriff.wav", {'A', 'B', 'C', 'D', 4, 0, 0, 0, 1, 2, 3, 4}, "は、WAVEファイルではありません"},
      {"avi.wav", Riff({fmt, Chunk("data", {1, 2, 3, 4})}, "AVI "), "は、WAVEファイルではありません"},
      {"empty.wav", {}, "は、WAVEファイルではありません"},
      {"nofmt.wav", Riff({Chunk("data", {1, 2, 3, 4})}), "には、fmtチャンクが有りません"},
      {"shortfmt.wav", shortFmt, "のfmtチャンクが不正です"},
      {"nodata.wav", Riff({fmt}), "には、dataチャンクが有りません"},
      {"databefore.wav", Riff({Chunk("data", {1, 2, 3, 4}), fmt}), "には、dataチャンクが有りません"},
  };
  int line = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = File(c.name, c.bytes);
    auto wave = TKesraWaveData::CreateFromFile(kesra.get(), path);
    EXPECT_EQ(wave->Buffer(), nullptr);
    auto log = Log();
    ASSERT_EQ(log.size(), static_cast<size_t>(++line));
    char num[32];
    std::snprintf(num, sizeof num, "debug#%.5d ... ", line);
    EXPECT_EQ(log.back(), num + path + c.message);
    TKesraChannel* ch = kesra->GetChannel(0);
    ch->SetWaveData(wave.get());  // the failed duplicate is reported too
    ++line;
    ch->Play();
    EXPECT_EQ(ch->GetStatus(), 0u);
  }
  std::string missing = (dir / "missing.wav").string();
  auto wave = TKesraWaveData::CreateFromFile(kesra.get(), missing);
  EXPECT_EQ(wave->Buffer(), nullptr);
  EXPECT_EQ(Log().back().substr(16), missing + "が、見つかりません");
}

TEST_F(KesraWave, SizesClaimedBeyondTheFileAreCut) {
  auto samples = Square16(50, 10, 3000);
  // data claims 1 GB; RIFF claims more than the file too.
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  auto f = Chunk("fmt ", FmtBody(1, 8000, 16));
  for (uint8_t byte : f) body.push_back(byte);  // a range insert here makes GCC 12 warn of an overflow
  // The size field says 1073741824 while 100 bytes follow; the buffer must take the 100.
  auto d = Chunk("data", samples, 1 << 30);
  body.insert(body.end(), d.begin(), d.end());
  // The claimed size is 64 bits wide, so 0xFFFFFFF0 stays positive and isn't taken for the default
  // -1, which means the real size.
  auto bytes = Chunk("RIFF", body, 0xFFFFFFF0);
  auto wave = TKesraWaveData::CreateFromFile(kesra.get(), File("big.wav", bytes));
  ASSERT_NE(wave->Buffer(), nullptr);
  EXPECT_EQ(wave->BufferSize(), samples.size());
}

// A "fmt " chunk read in full, however small its size field, is taken as it
// is; the sound device then refuses the format.
TEST_F(KesraWave, UnplayableFormatFailsBufferCreation) {
  struct Case {
    const char* name;
    std::vector<uint8_t> fmt;
  };
  const Case cases[] = {
      {"24bit.wav", FmtBody(1, 8000, 24)},
      {"nobits.wav", {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0}},  // 14 bytes: no bits per sample
      {"tinyfmt.wav", {1, 0, 1, 0}},
  };
  int line = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = Riff({Chunk("fmt ", c.fmt), Chunk("data", std::vector<uint8_t>(30, 1))});
    auto wave = TKesraWaveData::CreateFromFile(kesra.get(), File(c.name, bytes));
    EXPECT_EQ(wave->Buffer(), nullptr);
    EXPECT_EQ(wave->BufferSize(), 30u);
    auto log = Log();
    ASSERT_EQ(log.size(), static_cast<size_t>(++line));
    char num[32];
    std::snprintf(num, sizeof num, "debug#%.5d ... ", line);
    EXPECT_EQ(log.back(), std::string(num) + "サウンドバッファの作成に失敗しました(Error Code(88780064))");
  }
}

TEST_F(KesraWave, PcmFormatAndWriteWrapsAround) {
  auto st = TKesraWaveData::CreatePCM(kesra.get(), 22050, 16, true, 16);
  EXPECT_EQ(st->WaveFormat().wFormatTag, 1);
  EXPECT_EQ(st->WaveFormat().nChannels, 2);
  EXPECT_EQ(st->WaveFormat().nBlockAlign, 4);
  EXPECT_EQ(st->WaveFormat().nAvgBytesPerSec, 4u * 22050);
  EXPECT_EQ(st->BufferSize(), 16u);
  auto mono = TKesraWaveData::CreatePCM(kesra.get(), 8000, 8, false, 8);
  EXPECT_EQ(mono->WaveFormat().nBlockAlign, 1);
  EXPECT_EQ(mono->WaveFormat().nAvgBytesPerSec, 8000u);

  const uint8_t all[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  mono->WriteData(0, all, 8);
  EXPECT_EQ(mono->Buffer()->Pcm()->bytes, std::vector<uint8_t>(all, all + 8));
  const uint8_t wrap[4] = {9, 10, 11, 12};
  // From offset 6 only two bytes fit before the end at 8: 9 and 10 go there, 11 and 12 go to the
  // start.
  mono->WriteData(6, wrap, 4);
  EXPECT_EQ(mono->Buffer()->Pcm()->bytes, (std::vector<uint8_t>{11, 12, 3, 4, 5, 6, 9, 10}));
  EXPECT_TRUE(Log().empty());
  // Outside the buffer: the lock is refused and nothing is copied.
  mono->WriteData(8, wrap, 1);
  mono->WriteData(0, all, 9);
  EXPECT_EQ(mono->Buffer()->Pcm()->bytes, (std::vector<uint8_t>{11, 12, 3, 4, 5, 6, 9, 10}));
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1], "debug#00002 ... DirectSoundBufferのロックに失敗しました(Error Code(80070057))");
}

TEST_F(KesraWave, BufferFlagsFollowTheOptions) {
  struct Case {
    bool use3D, useFX, stream, sticky;
    uint32_t pcm;
  };
  // The base 0xE0 is frequency 0x20, pan 0x40 and volume 0x80. 3D swaps pan for 0x10, giving 0xB0;
  // effects add 0x200; sticky focus adds 0x4000. A stream adds 0x10100 for notification and exact
  // positions, but not with effects, where 0x2E0 remains.
  const Case cases[] = {
      {false, false, false, false, 0xE0},  {false, false, true, false, 0x101E0}, {false, true, true, false, 0x2E0},
      {true, false, false, false, 0xB0},   {true, true, false, false, 0x2B0},    {false, false, false, true, 0x40E0},
  };
  for (const Case& c : cases) {
    kesra->SetStickyFocus(c.sticky);
    auto w = TKesraGenWave::CreatePCM(kesra.get(), 8000, 8, false, 64, c.use3D, c.useFX, c.stream);
    ASSERT_NE(w->Buffer(), nullptr);
    EXPECT_EQ(w->Buffer()->Flags(), c.pcm) << c.use3D << c.useFX << c.stream << c.sticky;
  }
  kesra->SetStickyFocus(false);
  auto file = File("f.wav", Wav(1, 8000, 8, std::vector<uint8_t>(16, 0x80)));
  EXPECT_EQ(TKesraGenWave::CreateFromFile(kesra.get(), file, false, false)->Buffer()->Flags(), 0xE0u);
  EXPECT_EQ(TKesraGenWave::CreateFromFile(kesra.get(), file, true, false)->Buffer()->Flags(), 0xB0u);
  // With both asked for, a file wave keeps pan and drops 3D, 0x2E0, whereas the PCM wave in the
  // table gets 0x2B0.
  EXPECT_EQ(TKesraGenWave::CreateFromFile(kesra.get(), file, true, true)->Buffer()->Flags(), 0x2E0u);
}

TEST_F(KesraWave, EffectWavesAreSharedNotDuplicated) {
  auto fx = TKesraGenWave::CreatePCM(kesra.get(), 8000, 8, false, 64, false, true, false);
  TKesraChannel* ch = kesra->GetChannel(5);
  // An effect wave lends the channel its own buffer instead of a duplicate, so it has one position
  // and status, and the wave notes the channel that holds it. Shared stays false for it and is
  // true for a stream.
  ch->SetWaveData(fx.get());
  EXPECT_EQ(ch->Buffer(), fx->Buffer());
  EXPECT_EQ(fx->Channel.load(), ch);
  EXPECT_FALSE(ch->Shared());
  auto stream = TKesraGenWave::CreatePCM(kesra.get(), 8000, 8, false, 64, false, false, true);
  EXPECT_EQ(stream->HalfSize(), 32u);
  ch->SetWaveData(stream.get());
  EXPECT_TRUE(ch->Shared());
  ch->PlayLoop();
  ch->SetWaveData(stream.get());  // the same stream: undisturbed
  EXPECT_EQ(ch->GetStatus(), 5u);
  auto other = TKesraWaveData::CreatePCM(kesra.get(), 8000, 8, false, 64);
  // Once the channel holds another buffer it could no longer stop the stream, so the change itself
  // has to.
  ch->SetWaveData(other.get());  // another wave stops the stream
  EXPECT_EQ(stream->Buffer()->GetStatus(), 0u);
  EXPECT_FALSE(ch->Shared());
}

// Every device call the component reports, made to fail by the fake device,
// with the operation that makes the call.
TEST(KesraFailures, EachCallReportsItsMessageAndCode) {
  // The step during which the device call fails. One call can appear with two steps, as its
  // message depends on who made it: Lock reports one text while loading a file and another in
  // WriteData.
  enum Op { Start, LoadFile, MakeStream, Bind, WritePcm, Destroy };
  struct Case {
    TKesraCall call;
    Op op;
    const char* message;
  };
  const Case cases[] = {
      {TKesraCall::SetCooperativeLevel, Start, "DirectSoundの協調レベルの設定に失敗しました"},
      {TKesraCall::CreatePrimaryBuffer, Start, "一次バッファの作成に失敗しました"},
      {TKesraCall::QueryListener3D, Start, "DirectSound3D Listenerの作成に失敗しました"},
      {TKesraCall::SetListenerParameters, Start, "Listenerに指定されたパラメータが不適切です"},
      {TKesraCall::CreateSoundBuffer, LoadFile, "サウンドバッファの作成に失敗しました"},
      {TKesraCall::CreateSoundBuffer, MakeStream, "サウンドバッファの作成に失敗しました"},
      {TKesraCall::QueryBuffer8, LoadFile, "サウンドバッファのQueryInterfaceで失敗しました"},
      {TKesraCall::QueryBuffer8, MakeStream, "サウンドバッファのQueryInterfaceに失敗しました"},
      {TKesraCall::Lock, LoadFile, "LoadWAV中に、サウンドバッファのロックが失敗しました"},
      {TKesraCall::Unlock, LoadFile, "LoadWAV中に、サウンドバッファのアンロックが失敗しました"},
      {TKesraCall::Lock, WritePcm, "DirectSoundBufferのロックに失敗しました"},
      {TKesraCall::DuplicateSoundBuffer, Bind, "setWaveData サウンドバッファの複製に失敗しました"},
      {TKesraCall::QueryDuplicate8, Bind, "setWaveData QueryInterfaceに失敗しました"},
      {TKesraCall::QueryNotify, MakeStream, "DirectSoundNotifyオブジェクトの作成に失敗しました"},
      {TKesraCall::SetNotificationPositions, MakeStream, "NotifyPositionの設定に失敗しました"},
      {TKesraCall::ReleaseListener3D, Destroy, "DirectSound3D Listnerの解放に失敗しました"},
      {TKesraCall::ReleasePrimaryBuffer, Destroy, "一次バッファの解放に失敗しました"},
      {TKesraCall::ReleaseDevice, Destroy, "DirectSoundの解放に失敗しました"},
  };
  const fs::path dir = fs::temp_directory_path() / ("kesra_fail_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string wav = (dir / "w.wav").string();
  auto bytes = Wav(1, 8000, 8, std::vector<uint8_t>(32, 0x90));
  WriteWholeFileAtomic(wav, bytes.data(), bytes.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto d = std::make_unique<TKesraFakeDevice>();
    TKesraFakeDevice* dev = d.get();
    auto k = std::make_unique<TKesra>(nullptr, std::move(d));
    k->SetDebugOption({ksoDebugMessage});
    k->SetLogFolder(dir.string());
    k->SetUse3D(true);
    // Start has to fail inside Loaded, so there it waits until the result is set. The other steps
    // need an open device.
    if (c.op != Start) k->Loaded();
    // Made before the failure is set, so that creating it reports nothing. In the Start cases the
    // component isn't opened yet, and this must stay quiet as well.
    auto pcm = TKesraWaveData::CreatePCM(k.get(), 8000, 8, false, 64);
    dev->SetResult(c.call, static_cast<int32_t>(0x88780096u));
    switch (c.op) {
      case Start: k->Loaded(); break;
      case LoadFile: TKesraWaveData::CreateFromFile(k.get(), wav); break;
      case MakeStream: TKesraGenWave::CreatePCM(k.get(), 8000, 8, false, 64, false, false, true); break;
      case Bind: k->GetChannel(0)->SetWaveData(pcm.get()); break;
      case WritePcm: pcm->WriteData(0, "abcd", 4); break;
      case Destroy: break;
    }
    // The wave goes before the component it was made with. The log is read only after both, since
    // the release calls report while the component is destroyed.
    pcm.reset();
    k.reset();
    std::ifstream in(dir / "Kesra_DebugLog.txt", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Each case needs a fresh file: the whole text is compared, which also shows that the failure
    // caused one report and no second.
    fs::remove(dir / "Kesra_DebugLog.txt");
    EXPECT_EQ(Cp932ToUtf8(all), "debug#00001 ... " + std::string(c.message) + "(Error Code(88780096))\r\n");
  }
  fs::remove_all(dir);
}

TEST(KesraFailures, RaiseFlagRaisesTheReport) {
  auto d = std::make_unique<TKesraFakeDevice>();
  d->SetResult(TKesraCall::CreateSoundBuffer, -1);
  TKesra k(nullptr, std::move(d));
  k.SetDebugOption({ksoExceptOnError, ksoHaltOnError});
  k.Loaded();
  try {
    TKesraWaveData::CreatePCM(&k, 8000, 8, false, 64);
    FAIL() << "no EKesra";
  } catch (const EKesra& e) {
    // The result is printed as unsigned hex, so -1 becomes FFFFFFFF. Raise wins although halt is
    // set as well.
    EXPECT_STREQ(e.what(), "サウンドバッファの作成に失敗しました(Error Code(FFFFFFFF))");
  }
}

TEST(KesraFailures, DefaultOptionsHaltWithNonZeroCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // If nothing halted, the body would reach exit(0) and the expected code would not match.
  EXPECT_EXIT(
      {
        auto d = std::make_unique<TKesraFakeDevice>();
        d->SetResult(TKesraCall::CreatePrimaryBuffer, 1);
        TKesra k(nullptr, std::move(d));  // options at creation: halt on error
        k.Loaded();
        std::exit(0);
      },
      ::testing::ExitedWithCode(kDeviceHaltExitCode), "");
}

TEST(KesraFailures, LogFileStartsAfreshEachRun) {
  const fs::path dir = fs::temp_directory_path() / ("kesra_log_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream old(dir / "Kesra_DebugLog.txt");
    old << "old run\r\n";
  }
  auto run = [&] {
    TKesra k(nullptr, std::make_unique<TKesraFakeDevice>());
    k.SetDebugOption({ksoDebugMessage});
    k.SetLogFolder(dir.string());
    k.Loaded();
    // Zero passes without a line, while 1 is reported just like -2; the result comes back
    // unchanged either way.
    EXPECT_EQ(k.KesraCheck(0, "never"), 0);
    EXPECT_EQ(k.KesraCheck(1, "a"), 1);
    EXPECT_EQ(k.KesraCheck(-2, "b"), -2);
  };
  run();
  std::ifstream in(dir / "Kesra_DebugLog.txt", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "debug#00001 ... a(Error Code(1))\r\ndebug#00002 ... b(Error Code(FFFFFFFE))\r\n");
  // A run that writes nothing leaves the file alone.
  { TKesra quiet(nullptr, std::make_unique<TKesraFakeDevice>()); quiet.SetDebugOption({}); quiet.Loaded(); quiet.GetChannel(9); }
  EXPECT_EQ(fs::file_size(dir / "Kesra_DebugLog.txt"), all.size());
  fs::remove_all(dir);
}

TEST(WaveReader, ExtensiblePcmReadsAsPcm) {
  std::vector<uint8_t> fmt = FmtBody(2, 48000, 16, true);
  // Turns the 18-byte body into the 40-byte extensible form. The tag becomes 0xFFFE, stored low
  // byte first, and the extension size 22: 2 bytes of valid bits, 4 of channel mask, 16 of GUID.
  fmt[0] = 0xFE;
  fmt[1] = 0xFF;
  fmt[16] = 22;
  Put16(fmt, 16);
  Put32(fmt, 3);
  // The GUID's first two bytes hold the real tag, 1 for PCM, which the reader must put in
  // wFormatTag.
  const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  fmt.insert(fmt.end(), guid, guid + 16);
  auto bytes = Riff({Chunk("fmt ", fmt), Chunk("data", {1, 2, 3, 4, 5, 6, 7, 8})});
  TWaveFile w = ReadWave(bytes);
  ASSERT_EQ(w.result, TWaveReadResult::Ok);
  EXPECT_EQ(w.format.wFormatTag, 1);
  EXPECT_TRUE(KesraFormatSupported(w.format));
  EXPECT_EQ(w.dataSize, 8u);
  EXPECT_EQ(bytes[w.dataOffset], 1);
}

// A stream wave of 2N bytes: passing the start asks for the second half,
// passing the middle for the first, alternately.
TEST_F(KesraWave, StreamRefillsTheHalfJustPlayed) {
  struct TRefill {
    uint32_t offset, size;
    TKesraChannel* channel;
  };
  std::mutex m;
  std::condition_variable cv;
  std::vector<TRefill> refills;
  // One byte a frame, so Render counts match buffer bytes: 200 in all, with the middle at 100.
  auto stream = TKesraGenWave::CreatePCM(kesra.get(), 8000, 8, false, 200, false, false, true);
  ASSERT_NE(stream->NotifyThread(), nullptr);
  // Called from the wave's notify thread while the test thread waits, hence the lock and the
  // condition variable. They and the list are declared before the stream and so outlive that
  // thread.
  stream->SetOnUpdate([&](TKesraGenWave& sender, TKesraChannel* ch, uint32_t offset, uint32_t size) {
    EXPECT_EQ(&sender, stream.get());
    std::lock_guard lock(m);
    refills.push_back({offset, size, ch});
    cv.notify_all();
  });
  // Returns false after 3 seconds, and the ASSERT around it then ends the test before a missing
  // element is read.
  auto waitFor = [&](size_t n) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(3), [&] { return refills.size() >= n; });
  };
  auto settle = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
  TKesraChannel* ch = kesra->GetChannel(2);
  ch->SetWaveData(stream.get());
  ch->PlayLoop();
  dev->Render(150);  // past the middle first: nothing is due yet
  settle();
  EXPECT_TRUE(refills.empty());
  // 150 + 60 = 210 passes the end at 200 and lands on 10: bytes 100 to 199 have been played and
  // may be refilled.
  dev->Render(60);  // round to frame 10
  ASSERT_TRUE(waitFor(1));
  EXPECT_EQ(refills[0].offset, 100u);
  EXPECT_EQ(refills[0].size, 100u);
  EXPECT_EQ(refills[0].channel, ch);
  dev->Render(100);  // past the middle
  ASSERT_TRUE(waitFor(2));
  EXPECT_EQ(refills[1].offset, 0u);
  EXPECT_EQ(refills[1].size, 100u);
  // Two starts without a middle between them: one refill.
  TKesraBuffer& buffer = *stream->Buffer();
  // The jump to 150 skips the middle, and 60 frames then cross just the start, ending on 10 again.
  // The first time, the middle passed on the way to 110 makes the refill due; the second time
  // nothing has passed it since.
  buffer.SetCurrentPosition(150);
  dev->Render(60);
  ASSERT_TRUE(waitFor(3));
  EXPECT_EQ(refills[2].offset, 100u);
  buffer.SetCurrentPosition(150);
  dev->Render(60);
  settle();
  EXPECT_EQ(refills.size(), 3u);
  // A stop makes the second half due again.
  buffer.Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the stop is taken before the next start
  buffer.SetCurrentPosition(150);
  buffer.Play(kPlayLooping);
  dev->Render(60);
  ASSERT_TRUE(waitFor(4));
  EXPECT_EQ(refills[3].offset, 100u);
  stream.reset();  // ends the thread, after its last log line
  auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3], "debug#00004 ... バッファ更新イベント送信");
}
