// Game-pad vibration: the effect's set-up, the pulse, the settings mode's
// indicators and preview, the patterns with a scene viewer, the commands,
// against the fake input system.
#include <filesystem>
#include <functional>
#include <set>

#include "AppFixture.h"
#include "devices/input/VindralFFX.h"

namespace {

// Layers 1..6 are the settings mode's indicators.
std::vector<std::string> IndicatorScript() {
  std::vector<std::string> s = {"画面サイズ,800,600", "レイヤー追加,背景,0,0,1"};
  for (int i = 1; i <= 6; ++i) s.push_back("レイヤー追加,短い背景,0,0,1");
  s.insert(s.end(), {"@待ち", "待機,-1", "ジャンプ,@待ち"});
  return s;
}

class VibrationTest : public AppTest {
 protected:
  void StartWithPad() {
    input_.pads = {{"plain", false}, {"wheel", true}};
    ASSERT_TRUE(Start(IndicatorScript()));
    ASSERT_TRUE(form_->FFEffect);
  }
  TVindralFakeState::TEffectLog& Effect() { return input_.effects.back(); }
  // The force-feedback pad as last created.
  const TVindralFakeState::TDeviceLog& Wheel() {
    for (auto d = input_.devices.rbegin(); d != input_.devices.rend(); ++d)
      if (d->name == "wheel") return *d;
    throw std::runtime_error("no wheel");
  }

  // Runs Step Count times; answers each start ('+') and stop ('-') of the
  // effect with the step (from 1) in which it came.
  std::vector<std::pair<int, char>> Events(int count, const std::function<void()>& step) {
    std::vector<std::pair<int, char>> out;
    for (int i = 1; i <= count; ++i) {
      size_t starts = Effect().starts.size();
      int stops = Effect().stops;
      step();
      for (size_t k = starts; k < Effect().starts.size(); ++k) out.push_back({i, '+'});
      for (int k = stops; k < Effect().stops; ++k) out.push_back({i, '-'});
    }
    return out;
  }
  std::vector<std::pair<int, char>> Frames(int count) {
    return Events(count, [this] { Frame(); });
  }
  std::vector<std::pair<int, char>> ViewerSteps(int count) {
    return Events(count, [this] { form_->VibrationFrame(true); });
  }
  std::vector<int32_t> IndicatorFrames() {
    std::vector<int32_t> f;
    for (int i = 1; i <= 6; ++i) f.push_back(form_->GameSys()->GetLayer(i)->Frame);
    return f;
  }
};

using E = std::vector<std::pair<int, char>>;

TEST_F(VibrationTest, StartUpMakesAConstantForceOnTheFirstForceFeedbackPad) {
  WriteConfig({"[Vibration]", "Enable=0", "Type=3"});
  StartWithPad();
  // Force-feedback pads come first: the wheel is device 2.
  ASSERT_EQ(input_.effects.size(), 1u);
  EXPECT_EQ(Effect().type, TVindralEffectType::ConstantForce);
  EXPECT_EQ(Effect().created.dwGain, 10000u);
  EXPECT_EQ(Effect().created.constant.lMagnitude, 10000);
  EXPECT_EQ(Effect().created.dwSamplePeriod, 0u);
  EXPECT_EQ(Effect().created.rglDirection[0], 1);
  EXPECT_EQ(Effect().created.rglDirection[1], 1);
  EXPECT_EQ(Wheel().autoCenter, std::vector<bool>{false});
  EXPECT_TRUE(form_->FFEffect->Applied());
  EXPECT_EQ(Value("RegHasFFJP"), 1);
  // The setting is applied: stored, the effect stopped, nothing started.
  EXPECT_FALSE(form_->VibEnable);
  EXPECT_EQ(form_->VibType, 3);
  EXPECT_TRUE(Effect().starts.empty());
  EXPECT_EQ(Effect().stops, 1);

  // "パッド初期化" makes it anew: the old effect goes before the devices do.
  Line("パッド初期化");
  ASSERT_EQ(input_.effects.size(), 2u);
  EXPECT_FALSE(input_.effects[0].alive);
  EXPECT_TRUE(input_.effects[1].alive);
  EXPECT_TRUE(Wheel().alive);
  EXPECT_EQ(Wheel().autoCenter, std::vector<bool>{false});

  // Shutdown stops and frees it; the setting is written.
  Stop();
  EXPECT_FALSE(input_.effects[1].alive);
  EXPECT_EQ(input_.effects[1].stops, 1);
  TIniFile ini(folder_.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("Vibration", "Enable", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Vibration", "Type", -1), 3);
}

TEST_F(VibrationTest, WithoutForceFeedbackThereIsNoEffectAndTheChoiceIsStillShown) {
  for (bool anyPad : {false, true}) {
    SCOPED_TRACE(anyPad);
    if (anyPad) input_.pads = {{"plain", false}};
    std::filesystem::remove(folder_.Path("Config.dat"));
    ASSERT_TRUE(Start(IndicatorScript()));
    EXPECT_FALSE(form_->FFEffect);
    EXPECT_EQ(Value("RegHasFFJP"), 0);
    EXPECT_TRUE(input_.effects.empty());
    for (const char* line : {"パッド振動", "振動コンフィグモード開始", "VibMass", "VibIT2"}) Line(line);
    EXPECT_EQ(IndicatorFrames(), (std::vector<int32_t>{-1, 0, -1, -1, 0, -1}));
    EXPECT_TRUE(form_->VibEnable);
    EXPECT_EQ(form_->VibType, 3);
    for (int i = 0; i < 3; ++i) Frame();
    form_->MovieVibrationOn();
    form_->VibrationFrame(true);
    Line("パッド初期化");
    EXPECT_TRUE(input_.effects.empty());
    Stop();
  }
}

TEST_F(VibrationTest, PulseVibratesForTenFrames) {
  StartWithPad();
  Line("パッド振動");
  ASSERT_EQ(Effect().starts.size(), 1u);
  EXPECT_EQ(Effect().starts[0], (std::pair<uint32_t, uint32_t>{1, DIES_NODOWNLOAD | DIES_SOLO}));
  EXPECT_EQ(Frames(12), (E{{10, '-'}}));
  EXPECT_EQ(form_->VibOnCount, -1);
}

TEST_F(VibrationTest, SettingsModeShowsTheChoiceAndPreviewsIt) {
  StartWithPad();
  EXPECT_EQ(IndicatorFrames(), (std::vector<int32_t>(6, 0))) << "outside the mode the layers stay as they are";
  // Both the pulse count and the preview count run without a viewer, so a
  // preview of N frames stops after about N / 2.
  struct {
    const char* command;
    bool enable;
    int32_t type;
    std::vector<int32_t> layers;
    int firstStop;
  } cases[] = {
      {"VibSync", true, 0, {0, -1, -1, -1, -1, -1}, 3},  // 5 frames
      {"VibMass", true, 1, {-1, 0, 0, -1, -1, -1}, 16},  // 30
      {"VibIT", true, 2, {-1, 0, -1, 0, -1, -1}, 8},     // 15
      {"VibIT2", true, 3, {-1, 0, -1, -1, 0, -1}, 5},    // 8
      {"VibRD", true, 4, {-1, 0, -1, -1, -1, 0}, 12},    // 22
  };
  form_->VibEnable = false;
  Line("振動コンフィグモード開始");
  EXPECT_EQ(IndicatorFrames(), std::vector<int32_t>(6, -1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    size_t starts = Effect().starts.size();
    Line(c.command);
    EXPECT_EQ(form_->VibEnable, c.enable);
    EXPECT_EQ(form_->VibType, c.type);
    EXPECT_EQ(IndicatorFrames(), c.layers);
    EXPECT_EQ(Effect().starts.size(), starts + 1);
    E events = Frames(c.firstStop);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), (std::pair<int, char>{c.firstStop, '-'}));
  }
  // The preview goes on stopping in every frame of the mode.
  EXPECT_EQ(Frames(2), (E{{1, '-'}, {2, '-'}}));
  // Disabled: every indicator hidden, no preview.
  Line("VibMass");
  EXPECT_FALSE(form_->VibEnable);
  EXPECT_EQ(IndicatorFrames(), std::vector<int32_t>(6, -1));
  EXPECT_EQ(Effect().starts.size(), 5u);
  // Leaving the mode stops the effect and ends the per-frame stops.
  int stops = Effect().stops;
  Line("振動コンフィグモード終了");
  EXPECT_EQ(Effect().stops, stops + 1);
  EXPECT_TRUE(Frames(3).empty());
}

TEST_F(VibrationTest, CommandsSelectTheType) {
  StartWithPad();
  struct {
    bool enable;
    int32_t type;
    const char* command;
    bool newEnable;
    int32_t newType;
  } cases[] = {
      {true, 0, "VibSync", false, 0},  {false, 0, "VibSync", true, 0}, {false, 3, "VibSync", true, 0},
      {true, 0, "VibMass", true, 1},   {false, 0, "VibMass", true, 1}, {true, 2, "VibMass", false, 2},
      {false, 2, "VibMass", true, 2},  {true, 0, "VibIT", true, 0},    {false, 0, "VibRD", false, 0},
      {false, 1, "VibIT", false, 2},   {true, 1, "VibIT2", true, 3},   {true, 2, "VibET", true, 1},
      {true, 2, "VibRD", true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + std::to_string(c.enable) + "," + std::to_string(c.type));
    form_->VibEnable = c.enable;
    form_->VibType = c.type;
    Line(c.command);
    EXPECT_EQ(form_->VibEnable, c.newEnable);
    EXPECT_EQ(form_->VibType, c.newType);
  }
}

TEST_F(VibrationTest, FixedPatternsWithAViewer) {
  StartWithPad();
  // At start both counters are 0, not idle: the first step ends an on
  // phase, so the pattern begins with its pause.
  EXPECT_EQ(form_->VibOnCount, 0);
  EXPECT_EQ(form_->VibOffCount, 0);
  form_->SetVibration(true, 2);
  EXPECT_EQ(ViewerSteps(31), (E{{1, '-'}, {16, '+'}, {31, '-'}}));
  // Both counters idle: the first step of the off phase already starts it.
  form_->VibOnCount = form_->VibOffCount = -1;
  EXPECT_EQ(ViewerSteps(47), (E{{1, '+'}, {16, '-'}, {31, '+'}, {46, '-'}}));
  form_->SetVibration(true, 3);
  form_->VibOnCount = form_->VibOffCount = -1;
  EXPECT_EQ(ViewerSteps(26), (E{{1, '+'}, {9, '-'}, {17, '+'}, {25, '-'}}));
  form_->SetVibration(true, 1);
  form_->VibOnCount = form_->VibOffCount = -1;
  EXPECT_EQ(ViewerSteps(3002), (E{{1, '+'}, {3001, '-'}, {3002, '+'}}));
  // Disabled, type 0 or no viewer: the pattern does not run.
  for (auto [enable, type] : {std::pair{false, 2}, std::pair{true, 0}}) {
    form_->SetVibration(enable, type);
    form_->VibOnCount = form_->VibOffCount = -1;
    EXPECT_TRUE(ViewerSteps(40).empty());
  }
  form_->SetVibration(true, 2);
  form_->VibOnCount = form_->VibOffCount = -1;
  EXPECT_TRUE(Frames(40).empty());
}

TEST_F(VibrationTest, RandomPatternDrawsEveryPhaseAnew) {
  StartWithPad();
  form_->SetVibration(true, 4);
  form_->VibOnCount = form_->VibOffCount = -1;
  random_.Seed(99);
  TRandom expected(99);
  auto draw = [&] {
    int32_t r = expected.Next(200) + expected.Next(200) - 200;
    return r < 5 ? 5 + expected.Next(25) : r;
  };
  E events = ViewerSteps(6000);
  ASSERT_GT(events.size(), 40u);
  std::set<int> lengths;
  int at = 1;
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    ASSERT_EQ(events[i].first, at);
    EXPECT_EQ(events[i].second, i % 2 == 0 ? '+' : '-');
    int length = draw();
    EXPECT_GE(length, 5);
    EXPECT_LE(length, 198);
    lengths.insert(length);
    // An on phase of N frames stops in its N-th step; an off phase of N
    // starts again N steps after the stop.
    at = events[i].first + length;
  }
  EXPECT_GT(lengths.size(), 10u);
}

TEST_F(VibrationTest, ViewerTrackAndViewerStop) {
  StartWithPad();
  struct {
    bool enable;
    int32_t type;
    bool drives;
  } cases[] = {{true, 0, true}, {false, 0, false}, {true, 2, false}};
  for (const auto& c : cases) {
    form_->SetVibration(c.enable, c.type);
    const E on = c.drives ? E{{1, '+'}} : E{}, off = c.drives ? E{{1, '-'}} : E{};
    EXPECT_EQ(Events(1, [this] { form_->MovieVibrationOn(); }), on);
    EXPECT_EQ(Events(1, [this] { form_->MovieVibrationOff(); }), off);
  }
  // "ビュー停止" stops the effect even without a viewer; the counters stay.
  form_->SetVibration(true, 2);
  form_->VibOnCount = form_->VibOffCount = -1;
  ViewerSteps(3);
  int32_t on = form_->VibOnCount;
  EXPECT_EQ(Events(1, [this] { Line("ビュー停止"); }), (E{{1, '-'}}));
  EXPECT_EQ(form_->VibOnCount, on);
}

}  // namespace
