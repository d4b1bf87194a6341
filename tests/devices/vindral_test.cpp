/*
 * Drives the input component and its force feedback effect against a scripted fake input system,
 * so that enumeration, error reports and exact device calls can be checked without hardware. A
 * test fills the shared state, Make builds a component on it, and Initialize creates keyboard,
 * mouse and pads. The fake records the calls it receives in that same state, which the assertions
 * then read, while reports come from the log file in the fixture's folder. Pads are numbered from
 * 2, so a pad's number is its place in ProductNames plus 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devices/input/Vindral.h"
#include "devices/input/VindralFFX.h"
#include "devices/input/VindralFake.h"
#include "DeviceLog.h"
#include "platform/Encoding.h"

namespace fs = std::filesystem;

namespace {

class VindralTest : public TDeviceFolderTest {
 protected:
  VindralTest() : TDeviceFolderTest("vindral_") {}
  // As the main window sets it up: empty options, no automatic start, background.
  std::unique_ptr<TVindral> Make(TVindralDebugOption opts = {}) {
    // The fake works on the fixture's state itself, not on a copy, so a test can change results
    // after Make and see the calls made.
    auto v = std::make_unique<TVindral>(&window, std::make_unique<TVindralFakeSystem>(state));
    v->SetDebugOption(opts);
    v->SetLogFolder(dir.string());
    v->AutoInitialize = false;
    v->BackGround = true;
    v->Loaded();
    return v;
  }
  std::vector<std::string> Log() { return ReadDeviceLog(dir / "vindral.debug"); }
  // Searches from the newest record back, because records of released devices stay in the list and
  // a second Initialize adds another "keyboard". Null when no device of that name was created.
  const TVindralFakeState::TDeviceLog* Device(const std::string& name) {
    for (auto it = state.devices.rbegin(); it != state.devices.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  // Gives Make a non-null window pointer; the tests never use its value.
  int window = 0;
  // Outlives the components made inside a test body, which still report their releases here when
  // they are destroyed.
  TVindralFakeState state;
};

}  // namespace

TEST_F(VindralTest, NothingBeforeInitializeAndNoPads) {
  auto v = Make({vnoDebugMessage});
  EXPECT_EQ(v->DirectInput(), nullptr);  // AutoInitialize off
  v->Initialize();
  ASSERT_NE(v->Keyboard(), nullptr);
  ASSERT_NE(v->Mouse(), nullptr);
  EXPECT_EQ(v->JoyCount(), 0);
  for (int i = -1; i < 4; ++i) EXPECT_FALSE(v->HasForceFeedback(i)) << i;
  // This call accounts for the single log line below: asking HasForceFeedback about a bad number
  // is silent, asking GetJoystick for one is reported.
  EXPECT_EQ(v->GetJoystick(2), nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"debug#00001 ... 無効なジョイスティック番号です。"}));
  // Keyboard and mouse: their formats, background non-exclusive, acquired.
  EXPECT_EQ(Device("keyboard")->format, TVindralDataFormat::Keyboard);
  EXPECT_EQ(Device("mouse")->format, TVindralDataFormat::Mouse);
  // 10 is DirectInput's background flag 8 plus non-exclusive 2.
  EXPECT_EQ(Device("keyboard")->cooperativeLevels, (std::vector<uint32_t>{10}));
  EXPECT_EQ(Device("mouse")->acquires, 1);
  // The key map is filled, though nothing reads it.
  EXPECT_EQ(v->KeyMap()[0][0], 0x2C);   // Z
  EXPECT_EQ(v->KeyMap()[0][15], 0x0B);  // 0
  EXPECT_EQ(v->KeyMap()[0][35], 0xCD);  // right
  EXPECT_EQ(v->KeyMap()[1][1], 0x01);   // escape
  EXPECT_EQ(v->KeyMap()[1][39], 0x51);  // numpad 3
  EXPECT_EQ(v->KeyMap()[1][2], 0);
}

TEST_F(VindralTest, ForceFeedbackPadsComeFirst) {
  // The second field marks force feedback. The plain pad stands first here, so the order below
  // comes from the component and not from the system.
  state.pads = {{"Plain Pad"}, {"Rumble Pad", true}};
  auto v = Make();
  v->Initialize();
  ASSERT_EQ(v->JoyCount(), 2);
  EXPECT_EQ(v->ProductNames(), (std::vector<std::string>{"Rumble Pad", "Plain Pad"}));
  EXPECT_TRUE(v->HasForceFeedback(2));
  EXPECT_FALSE(v->HasForceFeedback(3));
  EXPECT_FALSE(v->HasForceFeedback(0));
  EXPECT_FALSE(v->HasForceFeedback(1));
  EXPECT_FALSE(v->HasForceFeedback(4));
  EXPECT_NE(v->GetJoystick(3), nullptr);
  EXPECT_EQ(v->GetJoystick(4), nullptr);
  // Both created once, with the joystick format, exclusive background level and eight axis ranges.
  EXPECT_EQ(state.devices.size(), 4u);
  const auto* pad = Device("Rumble Pad");
  EXPECT_EQ(pad->format, TVindralDataFormat::Joystick);
  // 9 is the background flag 8 plus exclusive 1; since it succeeds, no second level is tried.
  EXPECT_EQ(pad->cooperativeLevels, (std::vector<uint32_t>{9}));
  // Eight axes of 4 bytes each, so the offsets run from 0 to 28.
  EXPECT_EQ(pad->axisOffsets, (std::vector<uint32_t>{0, 4, 8, 12, 16, 20, 24, 28}));
  EXPECT_EQ(pad->acquires, 1);
}

TEST_F(VindralTest, SecondPassSkipsByProductNameAndLimitIsSixteen) {
  // The force feedback pass takes the second "Twin". The next pass compares names, not devices, so
  // the first "Twin" counts as already taken and only "Other" is added.
  state.pads = {{"Twin"}, {"Twin", true}, {"Other"}};
  auto v = Make();
  v->Initialize();
  EXPECT_EQ(v->ProductNames(), (std::vector<std::string>{"Twin", "Other"}));  // the plain twin is skipped too
  state.pads.clear();
  // One pad more than the limit: "Pad 0" to "Pad 15" fill the sixteen places and "Pad 16" is
  // dropped.
  for (int i = 0; i < 17; ++i) state.pads.push_back({"Pad " + std::to_string(i)});
  v->Initialize();
  EXPECT_EQ(v->JoyCount(), 16);
  EXPECT_EQ(v->ProductNames().back(), "Pad 15");
}

TEST_F(VindralTest, ReinitializeReleasesTheFirstRun) {
  state.pads = {{"A", true}, {"B"}};
  auto v = Make();
  v->Initialize();
  // Keyboard, mouse, A and B; after the second run it is keyboard, mouse and C.
  EXPECT_EQ(state.Alive(), 4);
  state.pads = {{"C"}};
  v->Initialize();
  EXPECT_EQ(v->JoyCount(), 1);
  EXPECT_FALSE(v->HasForceFeedback(2));
  EXPECT_EQ(state.Alive(), 3);
  EXPECT_EQ(state.inputsAlive, 1);
  // The first four records belong to the first run. Each device must have been unacquired exactly
  // once before its release.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(state.devices[i].alive);
    EXPECT_EQ(state.devices[i].unacquires, 1);
  }
  v.reset();
  EXPECT_EQ(state.Alive(), 0);
  EXPECT_EQ(state.inputsAlive, 0);
}

TEST_F(VindralTest, PadsThatRefuseAreSkippedOrDowngraded) {
  // The third field makes creation fail, and the last three are the results of setting the format,
  // the exclusive level and the non-exclusive level. "Broken" is left out without a report.
  state.pads = {{"Broken", true, true}, {"Shy", false, false, 0, kVindralFail, 0}, {"Stubborn"}};
  state.pads[2].exclusiveResult = kVindralFail;
  state.pads[2].nonExclusiveResult = static_cast<int32_t>(0x80070005u);
  auto v = Make({vnoDebugMessage});
  v->Initialize();
  // "Stubborn" stays listed although both levels were refused; only a failed creation removes a
  // pad.
  EXPECT_EQ(v->ProductNames(), (std::vector<std::string>{"Shy", "Stubborn"}));
  // Exclusive (9) is tried first, then non-exclusive (10). "Shy" accepts the second, so its first
  // refusal is not logged; for "Stubborn" the logged code is that of the second attempt.
  EXPECT_EQ(Device("Shy")->cooperativeLevels, (std::vector<uint32_t>{9, 10}));
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "debug#00001 ... DirectInputDeviceの協調レベルの設定に失敗しました(Error Code(80070005))"}));
}

TEST_F(VindralTest, EachFailedCallIsReported) {
  struct Case {
    // A pointer to member lets each row name the one result that is made to fail.
    int32_t TVindralFakeState::*field;
    const char* message;
  };
  const Case cases[] = {
      {&TVindralFakeState::createResult, "DirectInputの作成に失敗しました"},
      {&TVindralFakeState::keyboardCreate, "DirectInputDevice(キーボード)の作成に失敗しました"},
      {&TVindralFakeState::keyboardFormat, "DirectInputDeviceのデータフォーマット(キーボード)の指定に失敗しました"},
      {&TVindralFakeState::keyboardCooperative, "DirectInputDeviceの協調レベルの設定に失敗しました"},
      {&TVindralFakeState::mouseCreate, "DirectInputDevice(マウス)の作成に失敗しました"},
      {&TVindralFakeState::mouseFormat, "DirectInputDeviceのデータフォーマット(マウス)の指定に失敗しました"},
      {&TVindralFakeState::mouseCooperative, "DirectInputDeviceの協調レベルの設定に失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Clears the previous row's failure, so that a single call fails in each round.
    state = {};
    state.*c.field = static_cast<int32_t>(0x8007001Fu);
    auto v = Make({vnoExceptOnError, vnoHaltOnError});  // raised, so no halt
    try {
      v->Initialize();
      ADD_FAILURE() << "no EVindral";
    } catch (const EVindral& e) {
      EXPECT_EQ(std::string(e.what()), std::string(c.message) + "(Error Code(8007001F))");
    }
  }
  state = {};
  // A pad whose format is refused is reported but still counted, unlike one that cannot be
  // created.
  state.pads = {{"Pad", false, false, static_cast<int32_t>(0x80004005u)}};
  auto v = Make({vnoDebugMessage});
  v->Initialize();
  EXPECT_EQ(v->JoyCount(), 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"debug#00001 ... DirectInputDeviceのデータフォーマット(ジョイスティック)の指定に失敗しました(Error Code(80004005))"}));
}

TEST_F(VindralTest, NoInputSystemMeansNoDevices) {
  state.createResult = kVindralFail;
  state.pads = {{"Pad", true}};
  auto v = Make();  // the main window's empty options: nothing logged, raised or halted
  v->Initialize();
  EXPECT_EQ(v->DirectInput(), nullptr);
  EXPECT_EQ(v->Keyboard(), nullptr);
  EXPECT_EQ(v->JoyCount(), 0);
  EXPECT_FALSE(v->HasForceFeedback(2));
  EXPECT_EQ(v->GetJoystick(2), nullptr);
  // An effect on a component without an input system must accept Apply quietly, since the main
  // window makes the same calls whether or not the start succeeded.
  TVindralFFX fx(v.get());
  fx.SetStyle(0);
  fx.Apply(2);
  EXPECT_FALSE(fs::exists(dir / "vindral.debug"));
}

TEST_F(VindralTest, AutoCenterOnlyOnForceFeedbackPads) {
  state.pads = {{"FF", true}, {"Plain"}};
  auto v = Make();
  v->Initialize();
  // Two numbers below the pads, the plain pad, one past the end and a negative one: none may reach
  // a device.
  for (int i : {0, 1, 3, 4, -1}) v->SetAutoCenter(i, false);
  EXPECT_TRUE(Device("Plain")->autoCenter.empty());
  v->SetAutoCenter(2, false);
  EXPECT_EQ(Device("FF")->autoCenter, (std::vector<bool>{false}));
  EXPECT_EQ(Device("FF")->unacquires, 1);
  // The device is released and acquired again around the change: one acquire from Initialize, one
  // from SetAutoCenter.
  EXPECT_EQ(Device("FF")->acquires, 2);
}

TEST_F(VindralTest, HaltFlagEndsTheProcessWithNonZeroCode) {
  // The threadsafe style runs the test binary anew for the child process instead of continuing
  // from a fork. The exit with 0 in the statement is reached only if the halt did not happen, and
  // then fails the test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        state.createResult = kVindralFail;
        TVindral v(nullptr, std::make_unique<TVindralFakeSystem>(state));  // halt on error at creation
        v.Loaded();  // AutoInitialize at creation
        std::exit(0);
      },
      ::testing::ExitedWithCode(kDeviceHaltExitCode), "");
}

// --- the effect ------------------------------------------------------------

TEST_F(VindralTest, MainWindowSequenceMakesAConstantForce) {
  state.pads = {{"FF", true}};
  auto v = Make();
  v->Initialize();
  v->SetAutoCenter(2, false);
  TVindralFFX fx(v.get());
  fx.SetStyle(0);
  fx.SetDirection(1, 1);
  fx.SetGain(10000);
  fx.SetMagnitude(10000);
  fx.SetSamplePeriod(0);
  EXPECT_TRUE(state.effects.empty());  // setters before Apply make no call
  fx.Apply(2);
  EXPECT_TRUE(fx.Applied());
  ASSERT_EQ(state.effects.size(), 1u);
  const auto& e = state.effects[0];
  EXPECT_EQ(e.type, TVindralEffectType::ConstantForce);
  const TVindralEffectParams& p = e.created;
  // The size of DirectInput's effect structure with 32-bit pointers: 14 fields of 4 bytes.
  EXPECT_EQ(p.dwSize, 56u);
  // Cartesian directions (0x10) plus axes named by data offsets (0x02), which is why the axes
  // below are 0 for X and 4 for Y.
  EXPECT_EQ(p.dwFlags, 0x12u);
  // Infinite: the force lasts until Stop.
  EXPECT_EQ(p.dwDuration, 0xFFFFFFFFu);
  EXPECT_EQ(p.dwSamplePeriod, 0u);
  EXPECT_EQ(p.dwGain, 10000u);
  // No trigger button, so the effect plays only through Start.
  EXPECT_EQ(p.dwTriggerButton, 0xFFFFFFFFu);
  EXPECT_EQ(p.cAxes, 2u);
  EXPECT_EQ(p.rgdwAxes[0], 0u);
  EXPECT_EQ(p.rgdwAxes[1], 4u);
  EXPECT_EQ(p.rglDirection[0], 1);
  EXPECT_EQ(p.rglDirection[1], 1);
  EXPECT_EQ(p.kind, 0);
  EXPECT_EQ(p.cbTypeSpecificParams, 4u);
  EXPECT_EQ(p.constant.lMagnitude, 10000);
  // Five 4-byte fields; with levels and times all zero the envelope does not shape the force.
  EXPECT_EQ(p.envelope.dwSize, 20u);
  EXPECT_EQ(p.envelope.dwAttackLevel + p.envelope.dwAttackTime + p.envelope.dwFadeLevel + p.envelope.dwFadeTime, 0u);
  fx.Start(1, true);
  fx.Stop();
  fx.Start(1, false);
  // The second argument of Start adds the solo flag, which stops the device's other effects. The
  // no-download flag is passed either way.
  EXPECT_EQ(e.starts, (std::vector<std::pair<uint32_t, uint32_t>>{{1, DIES_NODOWNLOAD | DIES_SOLO}, {1, DIES_NODOWNLOAD}}));
  EXPECT_EQ(e.stops, 1);
  // Setters reach the created effect with their one flag.
  fx.SetGain(5000);
  fx.SetDirection(-1, 0);
  fx.SetSamplePeriod(7);
  fx.SetMagnitude(-3000);
  // One update for each setter, in call order; the sign of a magnitude is kept.
  ASSERT_EQ(e.updates.size(), 4u);
  EXPECT_EQ(e.updates[0].first, DIEP_GAIN);
  EXPECT_EQ(e.updates[0].second.dwGain, 5000u);
  EXPECT_EQ(e.updates[1].first, DIEP_DIRECTION);
  EXPECT_EQ(e.updates[1].second.rglDirection[0], -1);
  EXPECT_EQ(e.updates[2].first, DIEP_SAMPLEPERIOD);
  EXPECT_EQ(e.updates[3].first, DIEP_TYPESPECIFICPARAMS);
  EXPECT_EQ(e.updates[3].second.constant.lMagnitude, -3000);
}

TEST_F(VindralTest, ApplyWithoutForceFeedbackDoesNothing) {
  state.pads = {{"Plain"}};
  auto v = Make({vnoDebugMessage});
  v->Initialize();
  TVindralFFX fx(v.get());
  for (int i : {0, 1, 2, 3}) fx.Apply(i);
  EXPECT_FALSE(fx.Applied());
  fx.Start(1, true);
  fx.Stop();
  EXPECT_TRUE(state.effects.empty());
  EXPECT_TRUE(Log().empty());
}

TEST_F(VindralTest, StylesAndMisuseReports) {
  state.pads = {{"FF", true}};
  auto v = Make({vnoDebugMessage});
  v->Initialize();
  TVindralFFX fx(v.get());
  // A fresh effect describes a sine wave of 125000 microseconds.
  EXPECT_EQ(fx.Style(), 3);
  EXPECT_EQ(fx.EffectGuid(), TVindralEffectType::Sine);
  EXPECT_EQ(fx.EffectParams().kind, 2);
  EXPECT_EQ(fx.EffectParams().cbTypeSpecificParams, 16u);
  EXPECT_EQ(fx.EffectParams().periodic.dwPeriod, 125000u);
  // Style, effect type, kind of parameter block and its size in bytes. Kinds 0 to 3 are constant,
  // ramp, periodic and condition, made of one, two, four and six 4-byte fields.
  const std::tuple<uint8_t, TVindralEffectType, uint8_t, uint32_t> styles[] = {
      {0, TVindralEffectType::ConstantForce, 0, 4}, {1, TVindralEffectType::RampForce, 1, 8},
      {2, TVindralEffectType::Square, 2, 16},       {6, TVindralEffectType::SawtoothDown, 2, 16},
      {7, TVindralEffectType::Spring, 3, 24},       {10, TVindralEffectType::Friction, 3, 24},
  };
  for (auto [style, guid, kind, size] : styles) {
    fx.SetStyle(style);
    EXPECT_EQ(fx.EffectGuid(), guid);
    EXPECT_EQ(fx.Kind(), kind);
    EXPECT_EQ(fx.EffectParams().cbTypeSpecificParams, size);
  }
  fx.SetStyle(11);  // stored; type and block stay
  EXPECT_EQ(fx.Style(), 11);
  EXPECT_EQ(fx.EffectGuid(), TVindralEffectType::Friction);
  fx.SetStyle(7);
  fx.SetMagnitude(1234);  // the constant block only
  EXPECT_EQ(fx.EffectParams().condition.lPositiveCoefficient, 10000);
  fx.Apply(2);
  ASSERT_TRUE(fx.Applied());
  EXPECT_EQ(state.effects[0].type, TVindralEffectType::Spring);
  // An applied effect keeps its device: both this change of style and the second Apply are refused
  // with a report, and no second effect is created.
  fx.SetStyle(0);
  fx.Apply(2);
  EXPECT_EQ(state.effects.size(), 1u);
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "debug#00001 ... Applyした後でStyleオブジェクトを変更することは出来ません、Styleを変更する前に、Unloadしてください(Error Code(1))",
                       "debug#00002 ... エフェクトオブジェクトは、すでに他のジョイスティックで使われています(Error Code(1))"}));
}

TEST_F(VindralTest, FailedCreationLeavesTheEffectUnapplied) {
  state.pads = {{"FF", true}};
  state.pads[0].createEffectResult = kVindralUnsupported;
  auto v = Make({vnoDebugMessage});
  v->Initialize();
  TVindralFFX fx(v.get());
  fx.SetStyle(0);
  fx.Apply(2);
  EXPECT_FALSE(fx.Applied());
  EXPECT_EQ(fx.Effect(), nullptr);
  fx.Start(1, true);  // nothing to start
  EXPECT_EQ(Log(), (std::vector<std::string>{"debug#00001 ... フォースフィードバックエフェクトの作成に失敗しました(Error Code(80004001))"}));
  // Once the pad can make it, the same object applies.
  state.pads[0].createEffectResult = 0;
  fx.Apply(2);
  EXPECT_TRUE(fx.Applied());
  // The failed attempt left no record, so the one effect is the retry's.
  EXPECT_EQ(state.effects.size(), 1u);
}
