/*
 * Runs the display-mode component against a fake Direct3D system and checks three things: the
 * creation parameters the fake recorded, the component's own getters, and the exact text of its
 * debug log. A test usually shapes the shared fake state first, builds the component through the
 * fixture, calls Loaded to create the first device, then switches modes or lets the object die.
 * Log lines are numbered and indented by nesting depth, so the comparisons also pin the order of
 * the steps. The last test needs no device and checks the error and format name lookups.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <filesystem>
#include <fstream>
#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "devices/display/Pelnor.h"
#include "devices/display/PelnorFake.h"
#include "DeviceLog.h"
#include "platform/Encoding.h"

namespace fs = std::filesystem;

namespace {

class PelnorTest : public TDeviceFolderTest {
 protected:
  PelnorTest() : TDeviceFolderTest("pelnor_") {}

  // Options and log folder are set before the caller runs Loaded. A new object starts with all
  // options on, including the halt flag, which would end the test process at the first failed
  // creation.
  std::unique_ptr<TPelnor> Make(TPNDebugOption opts) {
    auto p = std::make_unique<TPelnor>(&window, std::make_unique<TPelnorFakeSystem>(state));
    p->SetDebugOption(opts);
    p->SetLogFolder(dir.string());
    return p;
  }
  std::vector<std::string> Log() { return ReadDeviceLog(dir / "Pelnor_DebugLog.txt"); }
  // Expected lines from (level, text) pairs, numbered from First.
  static std::vector<std::string> Lines(std::initializer_list<std::pair<int, const char*>> items, int first = 1) {
    std::vector<std::string> out;
    for (auto& [level, text] : items) {
      char num[24];
      std::snprintf(num, sizeof num, "#%.5d | ", first++);
      out.push_back(num + std::string(static_cast<size_t>(level) * 2, ' ') + text);
    }
    return out;
  }
  // The count is clamped to the vector's size, so a log shorter than expected comes back whole and
  // fails the comparison instead of stepping before begin().
  static std::vector<std::string> Tail(const std::vector<std::string>& v, size_t n) {
    return std::vector<std::string>(v.end() - static_cast<std::ptrdiff_t>(std::min(n, v.size())), v.end());
  }

  // The tests compare its address with the focus and device window; the value is unused.
  int window = 0;  // stands for the owner window
  // Both the script and the record of the fake: tests set results before a call and read
  // creations, sizes and live devices after it. As a fixture member it outlives every component
  // made in a test body.
  TPelnorFakeState state;
};

// The halt flag is left out, so failures return to the test.
const TPNDebugOption kEverything{pnoDebugMessage, pnoDetailedLog};

}  // namespace

TEST_F(PelnorTest, StartUpMakesAWindowedDeviceAtTheClientSize) {
  auto p = Make(kEverything);
  p->Loaded();
  ASSERT_NE(p->Device(), nullptr);
  EXPECT_TRUE(p->Windowed());
  EXPECT_EQ(p->Width(), 640u);
  EXPECT_EQ(p->Height(), 480u);
  EXPECT_EQ(p->BackBufferFormat(), D3DFMT_X8R8G8B8);  // the desktop's
  EXPECT_EQ(p->BackBufferCount(), 1u);
  ASSERT_NE(p->GetBackBuffer(0), nullptr);
  // One back buffer means index 0 is the only valid one; past the end the result is null.
  EXPECT_EQ(p->GetBackBuffer(1), nullptr);
  ASSERT_EQ(state.creates.size(), 1u);
  const auto& c = state.creates[0];
  EXPECT_EQ(c.deviceType, D3DDEVTYPE_HAL);
  EXPECT_EQ(c.behavior, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  EXPECT_EQ(c.focus, &window);
  EXPECT_EQ(c.params.DeviceWindow, &window);
  // Start-up asks for no depth buffer, which is why the log below reports the format as UNKNOWN.
  EXPECT_FALSE(c.params.EnableAutoDepthStencil);
  EXPECT_EQ(c.params.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(c.params.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
  EXPECT_EQ(state.sizes, (std::vector<std::pair<int, int>>{{640, 480}}));
  // Every level opened during start-up has been closed again.
  EXPECT_EQ(p->PelnorIndentLevel(), 0);
  // Empty messages take a number too. The release block runs even though no device exists yet, so
  // it lists only the resource step and no back buffer or device lines.
  EXPECT_EQ(Log(), Lines({{0, ""},
                          {0, "■■■起動時の初期化をします■■■"},
                          {1, "Direct3Dを生成します"},
                          {1, "ウィンドウのクライアント領域のサイズに合わせて初期化を開始します"},
                          {1, ""},
                          {1, "■■■Windowモードへ移行します■■■"},
                          {2, ""},
                          {2, "■■■Direct3Dデバイスを解放します■■■"},
                          {3, "全てのPelnorリソースを解放します"},
                          {2, "■■■Direct3Dデバイスを解放しました■■■"},
                          {2, ""},
                          {2, ""},
                          {2, "■■■画面モードを初期化します■■■"},
                          {3, "Driver : fake.dll"},
                          {3, "Description : Fake Adapter"},
                          {3, "VendorID : 000010DE, DeviceID : 00001234, SubSysID : 0000ABCD, Revision : 000000A1"},
                          {3, "ウィンドウモード 640x480で初期化します"},
                          {3, "ハードウェアアクセラレーションを利用します"},
                          {3, "希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした"},
                          {3, "デプスステンシルサーフェスのフォーマット...UNKNOWN"},
                          {3, "ハードウェアT&Lを利用します"},
                          {3, "Direct3DDeviceオブジェクトの生成を行います"},
                          {3, "全てのPelnorリソースを再構築します"},
                          {2, "■■■画面モードを初期化しました■■■"},
                          {2, ""},
                          {1, "■■■Windowモードへ移行しました■■■"},
                          {1, ""},
                          {0, "■■■Pelnor 起動しました■■■"},
                          {0, ""}}));
}

TEST_F(PelnorTest, FullScreenAndBack) {
  // The desktop format differs from the full-screen one, so the check after the return shows which
  // of the two was read.
  state.desktop = {1280, 1024, 75, D3DFMT_A8R8G8B8};
  state.modes = {{800, 600, 60, D3DFMT_R5G6B5}};
  auto p = Make(kEverything);
  p->Loaded();
  // Marks where the start-up lines end, so the switch can be compared alone with its numbering
  // continued.
  const size_t before = Log().size();
  p->SetFullScreenMode(800, 600, D3DFMT_R5G6B5, PelnorDepthFormats, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
                       D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
  ASSERT_NE(p->Device(), nullptr);
  EXPECT_FALSE(p->Windowed());
  EXPECT_EQ(p->BackBufferFormat(), D3DFMT_R5G6B5);
  EXPECT_EQ(state.devicesAlive, 1);  // the windowed one went first
  ASSERT_EQ(state.creates.size(), 2u);
  EXPECT_TRUE(state.creates[1].params.EnableAutoDepthStencil);
  EXPECT_EQ(state.creates[1].params.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(state.creates[1].params.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  auto log = Log();
  std::vector<std::string> full(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
  // The old device is released only after the depth format and vertex processing are settled, just
  // before the new one is created. A windowed switch releases first and initializes the mode
  // afterwards, as the start-up log shows.
  EXPECT_EQ(full, Lines({{0, ""},
                         {0, "■■■フルスクリーンモードへ移行します■■■"},
                         {1, ""},
                         {1, "■■■画面モードを初期化します■■■"},
                         {2, "Driver : fake.dll"},
                         {2, "Description : Fake Adapter"},
                         {2, "VendorID : 000010DE, DeviceID : 00001234, SubSysID : 0000ABCD, Revision : 000000A1"},
                         {2, "フルスクリーンモード 800x600 0Hz R5G6B5 で初期化します"},
                         {2, "ハードウェアアクセラレーションを利用します"},
                         {2, "デプスステンシルサーフェスのフォーマット...D16"},
                         {2, "ハードウェアT&Lを利用します"},
                         {2, "新しいデバイスの生成の前に、全ての関連オブジェクトを解放します"},
                         {2, ""},
                         {2, "■■■Direct3Dデバイスを解放します■■■"},
                         {3, "全てのPelnorリソースを解放します"},
                         {3, "バックバッファを解放します"},
                         {3, "Direct3DDeviceオブジェクトの解放を行います"},
                         {2, "■■■Direct3Dデバイスを解放しました■■■"},
                         {2, ""},
                         {2, "Direct3DDeviceオブジェクトの生成を行います"},
                         {2, "全てのPelnorリソースを再構築します"},
                         {1, "■■■画面モードを初期化しました■■■"},
                         {1, ""},
                         {0, "■■■フルスクリーンモードへ移行しました■■■"},
                         {0, ""}},
                        static_cast<int>(before) + 1));
  // Back: the mode is read after the full-screen device is gone.
  p->SetWindowedMode(800, 600, PelnorDepthFormats, D3DPRESENT_INTERVAL_DEFAULT, D3DSWAPEFFECT_DISCARD,
                     D3DMULTISAMPLE_NONE, 0);
  EXPECT_TRUE(p->Windowed());
  // The desktop's format again; R5G6B5 here would mean the full-screen mode had been taken for the
  // desktop.
  EXPECT_EQ(p->BackBufferFormat(), D3DFMT_A8R8G8B8);
  EXPECT_EQ(state.sizes.back(), (std::pair<int, int>{800, 600}));
  EXPECT_EQ(state.devicesAlive, 1);
}

TEST_F(PelnorTest, DeviceTypeAndVertexProcessing) {
  // The first two fields are the component's switches, the next two what the fake answers for
  // capabilities, and the rest the expected creation and log line.
  struct Case {
    bool ref, softwareVP;
    int32_t capsResult;
    uint32_t caps;
    uint32_t type, behavior;
    const char* line;
  };
  // Hardware vertex processing needs everything at once: no reference device, no forced software,
  // a successful capability query and the transform-and-light bit. A failed query falls back to
  // the reference device, while a missing bit keeps the HAL device and only moves vertex
  // processing to software.
  const Case cases[] = {
      {false, false, D3D_OK, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
       "ハードウェアT&Lを利用します"},
      {true, false, D3D_OK, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
       "ソフトウェアエミュレーションを利用します"},
      {false, false, D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
       "ソフトウェアエミュレーションを利用します"},
      {false, false, D3D_OK, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "ソフトウェアT&Lを利用します"},
      {false, true, D3D_OK, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
       "ソフトウェアT&Lを利用します"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Clears the recorded creations, so the size check below counts this row alone.
    state = {};
    state.capsResult = c.capsResult;
    state.caps = c.caps;
    {
      auto p = Make(kEverything);
      // Both switches must be set before Loaded, which chooses the device type and creates the
      // device.
      p->UseREFDevice = c.ref;
      p->UseSoftwareVertexProcessing = c.softwareVP;
      p->Loaded();
      ASSERT_EQ(state.creates.size(), 1u);
      EXPECT_EQ(state.creates[0].deviceType, c.type);
      EXPECT_EQ(state.creates[0].behavior, c.behavior);
      EXPECT_EQ(p->DeviceType(), c.type);
      auto log = Log();
      // Only the end is compared, because each line starts with its number and indent.
      EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.ends_with(c.line); }),
                log.end());
    }
    // Some rows expect the same text, so a log left over from one row could satisfy the next.
    fs::remove(dir / "Pelnor_DebugLog.txt");
  }
}

TEST_F(PelnorTest, StartUpMasksFloatingPointExceptions) {
  // Raises a flag on purpose: the zero below then shows that Loaded cleared the pending
  // exceptions, not that there were none.
  std::feraiseexcept(FE_DIVBYZERO);
  auto p = Make({});
  p->Loaded();
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
#if defined(__x86_64__) || defined(__i386__)
  fpu_control_t cw;
  _FPU_GETCW(cw);
  // The low six bits of the x87 control word mask its exceptions, and 0x3F has them all set. The
  // wider mask also compares the precision and rounding bits.
  EXPECT_EQ(cw & 0x1F3F, 0x133F);
#endif
}

TEST_F(PelnorTest, FirstAcceptedDepthFormatWins) {
  state.depthAccepted = {D3DFMT_D32};
  auto p = Make({});
  p->Loaded();
  // The start-up device has no depth buffer, so a switch with a format list is needed to see the
  // choice. The fake accepts only D32, so the other candidates are passed over.
  p->SetWindowedMode(800, 600, PelnorDepthFormats, 0, D3DSWAPEFFECT_DISCARD, 0, 0);
  EXPECT_EQ(state.creates.back().params.AutoDepthStencilFormat, D3DFMT_D32);
  EXPECT_EQ(p->ChooseDepthStencilFormat(D3DDEVTYPE_HAL), D3DFMT_D32);
}

TEST_F(PelnorTest, FullScreenWithoutAFormatLeavesNoDevice) {
  auto p = Make({pnoDebugMessage});
  p->Loaded();
  EXPECT_TRUE(Log().empty());  // progress lines need pnoDetailedLog
  p->SetFullScreenMode(800, 600, D3DFMT_UNKNOWN, PelnorDepthFormats, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
                       D3DSWAPEFFECT_DISCARD, 0, 0);
  EXPECT_EQ(p->Device(), nullptr);
  EXPECT_EQ(p->GetBackBuffer(0), nullptr);
  EXPECT_EQ(p->DepthSurface(), nullptr);
  EXPECT_FALSE(p->Windowed());  // the mode asked for
  // The windowed device was released before the creation was tried, so a failed switch does not
  // bring it back.
  EXPECT_EQ(state.devicesAlive, 0);
  // The line is number 1 at level 2: suppressed progress lines use up no number, but their nesting
  // still counts for the indent.
  EXPECT_EQ(Log(), Lines({{2, "Direct3DDeviceオブジェクトの生成に失敗しました(Error Code = D3DERR_INVALIDCALL)"}}));
}

TEST_F(PelnorTest, NoDirect3DStopsTheStartUpOneLevelIn) {
  state.direct3DFails = true;
  auto p = Make(kEverything);
  p->Loaded();
  EXPECT_EQ(p->Direct3D(), nullptr);
  EXPECT_EQ(p->Device(), nullptr);
  // Start-up returns from inside its first level without closing it, so the level stays at 1.
  EXPECT_EQ(p->PelnorIndentLevel(), 1);
  // The blank line and the banner took numbers 1 and 2, so the tail starts at 3.
  EXPECT_EQ(Tail(Log(), 2), Lines({{1, "Direct3Dを生成します"},
                                   {1, "Direct3Dオプジェクトすら生成できません、論外(Error Code = UNKNOWN ERROR ... $00000001)"}},
                                  3));
  // Mode operations need the adapter: nothing happens.
  p->SetFullScreenMode(800, 600, D3DFMT_X8R8G8B8, PelnorDepthFormats, 0, 0, 1, 0, 0);
  EXPECT_TRUE(state.creates.empty());
}

TEST_F(PelnorTest, ReleasesThatLeaveReferencesAreReported) {
  // Each kind of object reports a different leftover count. The count is printed as the error
  // code, so a line shows which release it came from.
  state.depthRelease = 1;
  state.backBufferRelease = 2;
  state.deviceRelease = 3;
  state.direct3DRelease = 4;
  state.backBufferCount = 2;
  size_t before = 0;
  {
    auto p = Make({pnoDebugMessage});
    p->Loaded();  // no failure yet
    EXPECT_TRUE(Log().empty());
    p->SetFullScreenMode(800, 600, D3DFMT_X8R8G8B8, PelnorDepthFormats, 0, 0, 1, 0, 0);
    EXPECT_EQ(p->BackBufferCount(), 2u);
    ASSERT_NE(p->DepthSurface(), nullptr);
    // No depth surface line appears, because the start-up device being replaced had none. Both of
    // its back buffers are reported one by one.
    EXPECT_EQ(Log(), Lines({{3, "バックバッファ #0　の解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000002)"},
                            {3, "バックバッファ #1　の解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000002)"},
                            {3, "Direct3DDeviceオブジェクトの解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000003)"}}));
    before = Log().size();
  }
  // This time the full-screen device goes, so its depth surface is reported first, then the back
  // buffers, the device and finally Direct3D. The levels are one lower than before because the
  // release is no longer nested in a mode switch.
  EXPECT_EQ(Tail(Log(), Log().size() - before),
            Lines({{2, "デプスステンシルサーフェスの解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000001)"},
                   {2, "バックバッファ #0　の解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000002)"},
                   {2, "バックバッファ #1　の解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000002)"},
                   {2, "Direct3DDeviceオブジェクトの解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000003)"},
                   {1, "Direct3Dオブジェクトの解放に失敗しました(Error Code = UNKNOWN ERROR ... $00000004)"}},
                  static_cast<int>(before) + 1));
}

TEST_F(PelnorTest, DestructionFreesResourcesAndSaysGoodbye) {
  // The font's object says when it is gone; its release callback must not
  // run after that.
  struct TFont : TPelnorResource {
    bool* gone;
    explicit TFont(bool* g) : gone(g) {}
    ~TFont() override { *gone = true; }
  };
  // Declared outside the inner block because the callbacks and the font's destructor write to them
  // while p is being destroyed.
  int released = 0, restored = 0;
  bool fontGone = false, releasedAfterFree = false;
  size_t before = 0;
  {
    auto p = Make(kEverything);
    p->Loaded();
    p->AddResource({7, "font", std::make_unique<TFont>(&fontGone),
                    [&] {
                      ++released;
                      // Or-ing keeps the flag set once a callback has run after the font was
                      // destroyed, whatever later calls see.
                      releasedAfterFree |= fontGone;
                    },
                    [&] { ++restored; }});
    p->AddResource({8, "gone", std::make_unique<TPelnorResource>(), nullptr, nullptr});
    // Freed by hand before the mode switch, so its null callbacks play no part there and the
    // goodbye log does not name ID 8.
    p->FreeResource(8);
    EXPECT_EQ(p->Resources().size(), 1u);
    p->SetWindowedMode(800, 600, {}, 0, 1, 0, 0);
    // One mode switch replaces the device once: a release callback before the old one goes and a
    // restore callback after the new one exists.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(restored, 1);
    before = Log().size();
  }
  // Freeing the object at destruction removes its entry: the device release
  // that follows calls no callback of it.
  EXPECT_TRUE(fontGone);
  EXPECT_FALSE(releasedAfterFree);
  EXPECT_EQ(released, 1);
  // The unreleased font is named and freed ahead of the device release. ID 7 is the only one
  // reported.
  EXPECT_EQ(Tail(Log(), Log().size() - before),
            Lines({{0, ""},
                   {0, "■■■お別れの時がやってまいりました■■■"},
                   {1, "ID 7(font) のPelnorリソースは、明示的に解放されていません"},
                   {1, "Pelnorオブジェクトの解放に伴い、全ての関連オブジェクトを解放します"},
                   {1, ""},
                   {1, "■■■Direct3Dデバイスを解放します■■■"},
                   {2, "全てのPelnorリソースを解放します"},
                   {2, "バックバッファを解放します"},
                   {2, "Direct3DDeviceオブジェクトの解放を行います"},
                   {1, "■■■Direct3Dデバイスを解放しました■■■"},
                   {1, ""},
                   {1, "Direct3Dオブジェクトの解放を行います"},
                   {0, "■■■それではごきげんよう■■■"},
                   {0, ""}},
                  static_cast<int>(before) + 1));
}

TEST_F(PelnorTest, OptionsDecideWhatIsWritten) {
  {
    auto p = Make({pnoDetailedLog});  // progress needs the log flag too
    p->Loaded();
    // The unknown format makes the creation fail, so an error message is due as well; without
    // pnoDebugMessage not even the file is created.
    p->SetFullScreenMode(800, 600, D3DFMT_UNKNOWN, PelnorDepthFormats, 0, 0, 1, 0, 0);
  }
  EXPECT_FALSE(fs::exists(dir / "Pelnor_DebugLog.txt"));
  {
    auto p = Make({});
    p->Loaded();
    p->SetFullScreenMode(800, 600, D3DFMT_UNKNOWN, PelnorDepthFormats, 0, 0, 1, 0, 0);
  }
  EXPECT_FALSE(fs::exists(dir / "Pelnor_DebugLog.txt"));
  // At creation all three options are set.
  TPelnor fresh(nullptr, std::make_unique<TPelnorFakeSystem>(state));
  EXPECT_EQ(fresh.DebugOption(), TPNDebugOption::All());
  // This object was given no log folder; with its options cleared, its destruction writes nothing.
  fresh.SetDebugOption({});
}

TEST_F(PelnorTest, HaltFlagEndsTheProcessWithNonZeroCode) {
  // The threadsafe style runs the test binary afresh for the child process instead of carrying on
  // from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The failed creation has to end the child inside Loaded. If the halt did not happen,
  // std::exit(0) would be reached and the code would not match.
  EXPECT_EXIT(
      {
        state.createResult = D3DERR_NOTAVAILABLE;
        auto p = Make({pnoHaltOnError});
        p->Loaded();
        std::exit(0);
      },
      ::testing::ExitedWithCode(kDeviceHaltExitCode), "");
}

TEST(PelnorNames, ErrorAndFormatNames) {
  // Codes outside the table become "UNKNOWN ERROR ... $" with eight upper-case hex digits,
  // zero-padded, so 1 gives $00000001.
  const std::pair<uint32_t, const char*> errors[] = {
      {0, "D3D_OK"},
      {0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
      {0x8876081D, "D3DERR_TOOMANYOPERATIONS"},
      {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},
      {0x88760827, "D3DERR_DRIVERINTERNALERROR"},
      {0x88760868, "D3DERR_DEVICELOST"},
      {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
      {0x8876086C, "D3DERR_INVALIDCALL"},
      {0x8876086D, "D3DERR_DRIVERINVALIDCALL"},
      {1, "UNKNOWN ERROR ... $00000001"},
      {0x80004005, "UNKNOWN ERROR ... $80004005"},
  };
  // The table is unsigned because failure codes have the top bit set; the cast turns them into the
  // negative values the function takes.
  for (auto& [code, name] : errors) EXPECT_EQ(D3DErrorName(static_cast<int32_t>(code)), name);
  // The two large values are four-character codes with the first letter in the lowest byte:
  // 0x31545844 holds 44 58 54 31, which reads DXT1. 72 lies between known numbers and still has to
  // give UNKNOWN.
  const std::pair<int32_t, const char*> formats[] = {
      {20, "R8G8B8"}, {21, "A8R8G8B8"}, {22, "X8R8G8B8"}, {23, "R5G6B5"}, {30, "X4R4G4B4"}, {41, "P8"},
      {64, "V16U16"}, {70, "D16_LOCKABLE"}, {80, "D16"}, {102, "INDEX32"}, {0x31545844, "DXT1"},
      {0x59565955, "UYVY"}, {0, "UNKNOWN"}, {72, "UNKNOWN"},
  };
  for (auto& [f, name] : formats) EXPECT_EQ(D3DFormatName(f), name);
}
