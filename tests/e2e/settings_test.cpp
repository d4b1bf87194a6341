// The settings as a player meets them, with a game pad that vibrates: the
// vibration page's buttons choose the pattern, light its indicators and let
// the pad preview it; the picture page's slider, dragged with the mouse, and
// its on/off switch change the pixels the window shows; the theatre page
// sets the viewer's quality and a volume; the choices reach Config.dat at
// the end.
#include <gtest/gtest.h>

#include "SampleGameRun.h"
#include "devices/input/VindralFFX.h"
#include "platform/IniFile.h"
#include "viewer/MVSys.h"

namespace {

constexpr int32_t kSettingsX = 640, kSettingsY = 430;
constexpr int32_t kPatternX = 150, kPatternY = 264;
constexpr int32_t kRandomX = 665, kTypeY = 326;
constexpr int32_t kTryX = 150, kTryY = 452;
constexpr int32_t kPictureTabX = 305, kTabY = 110;
constexpr int32_t kBrightnessY = 190;
constexpr int32_t kSwitchX = 150, kResetX = 390, kSwitchY = 394;
constexpr int32_t kBackX = 690, kBackY = 554;
constexpr int32_t kTheatreTabX = 485;
constexpr int32_t kQualityX = 488, kQualityY = 194;
constexpr int32_t kEffectDownX = 277, kVolumeY = 465;


std::vector<int32_t> IndicatorFrames(TSampleGameRun& g) {
  std::vector<int32_t> f;
  for (int32_t i = 1; i <= 6; ++i) f.push_back(g.Form().GameSys()->GetLayer(i)->Frame);
  return f;
}

// The window's pixels and the back buffer's in a grid over the screen.
struct TPresented {
  int32_t same = 0, brightened = 0, other = 0;
};
TPresented Compare(TSampleGameRun& g, int32_t brightness) {
  const TScreenShot back = g.Shot();
  TPresented r;
  for (int32_t y = 3; y < 600; y += 17)
    for (int32_t x = 5; x < 800; x += 23) {
      const uint32_t b = back.Pixel(x, y), w = g.Form().Window().ClientPixel(x, y);
      uint32_t lit = 0;
      for (int shift : {16, 8, 0}) lit |= static_cast<uint32_t>(std::min(255, int((b >> shift) & 255) + brightness)) << shift;
      if (w == b) ++r.same;
      else if (w == lit) ++r.brightened;
      else ++r.other;
    }
  return r;
}

}  // namespace

TEST(SampleGameSettings, VibrationPictureAndTheatreReachThePadTheWindowAndConfigDat) {
  TSampleGameRun g("settings");
  ASSERT_TRUE(g.HasGame()) << "the sample game is not generated (target sample_game)";
  g.UsePads({{"rumble pad", true}});
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 400));
  ASSERT_NE(g.Form().FFEffect, nullptr);
  EXPECT_EQ(g.Form().AdvSys()->GetValue("RegHasFFJP"), 1);
  g.Frames(10);

  // The vibration page: the settings mode shows the stored choice (on,
  // type 0) on layer 1 and previews it on the pad.
  auto& effect = g.Pads().effects.back();
  size_t starts = effect.starts.size();
  g.Click(kSettingsX, kSettingsY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("設定振動背景"); }, 100));
  EXPECT_TRUE(g.Form().VibConfigMode);
  EXPECT_EQ(IndicatorFrames(g), (std::vector<int32_t>{0, -1, -1, -1, -1, -1}));
  EXPECT_EQ(effect.starts.size(), starts + 1) << "no preview";
  EXPECT_EQ(g.LayerItem(g.Form().GameSys()->LayerCount() - 1), "設定パッドあり");

  // A pattern, then the random one: their indicators, each with its preview.
  g.Frames(10);
  int stops = effect.stops;
  starts = effect.starts.size();
  g.Click(kPatternX, kPatternY);
  g.Frames(2);
  EXPECT_EQ(g.Form().VibType, 1);
  EXPECT_EQ(IndicatorFrames(g), (std::vector<int32_t>{-1, 0, 0, -1, -1, -1}));
  const TScreenShot pattern = g.Shot();
  g.Click(kRandomX, kTypeY);
  g.Frames(2);
  EXPECT_EQ(g.Form().VibType, 4);
  EXPECT_TRUE(g.Form().VibEnable);
  EXPECT_EQ(IndicatorFrames(g), (std::vector<int32_t>{-1, 0, -1, -1, -1, 0}));
  TRGameImage* lamp = g.Form().GameSys()->GetLayer(6);
  EXPECT_GT(DifferingPixels(pattern, g.Shot(), lamp->X, lamp->Y, lamp->X + lamp->Width, lamp->Y + lamp->FrameHeight), 100)
      << "the random pattern's lamp does not light";
  EXPECT_EQ(effect.starts.size(), starts + 2);
  g.Frames(30);
  EXPECT_GT(effect.stops, stops) << "the preview does not end";
  // A single pulse.
  starts = effect.starts.size();
  stops = effect.stops;
  g.Click(kTryX, kTryY);
  EXPECT_EQ(effect.starts.size(), starts + 1);
  g.Frames(12);
  EXPECT_GT(effect.stops, stops);

  // The picture page: the knobs stand at 0; dragging the brightness knob's
  // track to the right sets 93, the switch shows it on the window.
  g.Click(kPictureTabX, kTabY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("設定画面背景"); }, 100));
  EXPECT_FALSE(g.Form().VibConfigMode);
  EXPECT_TRUE(g.Form().AdjustMode);
  EXPECT_EQ(g.Form().GameSys()->GetLayer(1)->Frame, -1) << "the adjusted display is off";
  for (int32_t knob = 2; knob <= 4; ++knob) EXPECT_EQ(g.Form().GameSys()->GetLayer(knob)->X, 450);
  g.MoveTo(470, kBrightnessY);
  g.Button(TWindowEvent::TKind::MouseDown, 470, kBrightnessY);
  for (int32_t x = 480; x <= 600; x += 20) {
    g.MoveTo(x, kBrightnessY);
    g.Frame();
  }
  g.Button(TWindowEvent::TKind::MouseUp, 600, kBrightnessY);
  g.MoveTo(700, 300);  // off the knob, no further drag
  g.Frames(3);
  EXPECT_EQ(g.Form().Brightness, 93);
  EXPECT_EQ(g.Form().GameSys()->GetLayer(2)->X, 589);
  // The knob moved without leaving a copy behind: its old place shows the
  // background again.
  TRBitmap* background = g.ItemPicture("設定画面背景");
  ASSERT_NE(background, nullptr);
  TRBitmap oldPlace;
  oldPlace.SetImageFormat(20, 40, 24);
  oldPlace.Canvas().CopyRect(TRect{0, 0, 20, 40}, background->Canvas(), TRect{450, kBrightnessY - 20, 470, kBrightnessY + 20});
  EXPECT_TRUE(Shows(g.Shot(), oldPlace, 450, kBrightnessY - 20));
  TPresented off = Compare(g, 93);
  EXPECT_EQ(off.brightened + off.other, 0) << "the window changed before the display was switched on";
  g.Click(kSwitchX, kSwitchY);
  g.Frames(2);
  EXPECT_TRUE(g.Form().AdjustDisplay);
  EXPECT_EQ(g.Form().GameSys()->GetLayer(1)->Frame, 0);
  TPresented on = Compare(g, 93);
  EXPECT_EQ(on.other, 0) << "pixels the brightness alone does not give";
  EXPECT_GT(on.brightened, on.same * 3) << "the window does not show the brightness";
  // Back to 0: the window shows the back buffer again.
  g.Click(kResetX, kSwitchY);
  g.Frames(2);
  EXPECT_EQ(g.Form().Brightness, 0);
  EXPECT_EQ(g.Form().GameSys()->GetLayer(2)->X, 450);
  TPresented reset = Compare(g, 0);
  EXPECT_EQ(reset.other + reset.brightened, 0);

  // Leaving ends the modes; the display stays adjusted on the title.
  g.MoveTo(600, kBrightnessY);
  g.Button(TWindowEvent::TKind::MouseDown, 600, kBrightnessY);
  g.Button(TWindowEvent::TKind::MouseUp, 600, kBrightnessY);
  EXPECT_EQ(g.Form().Brightness, 93);

  // The theatre page: a small screen of the viewer, its quality switch and
  // the volume words with their pips.
  g.Click(kTheatreTabX, kTabY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("設定シアター背景"); }, 100));
  EXPECT_FALSE(g.Form().AdjustMode);
  TvrkMVSys* mv = g.Form().vrkMVSys();
  ASSERT_NE(mv, nullptr);
  ASSERT_TRUE(mv->SetUp());
  const TScreenShot first = g.Shot();
  g.Frames(6);
  EXPECT_GT(DifferingPixels(first, g.Shot(), 60, 176, 380, 416), 500) << "the small screen does not play";
  g.Click(kQualityX, kQualityY);
  EXPECT_EQ(mv->Quality, 2);
  g.Click(kEffectDownX, kVolumeY);
  g.Frame();
  EXPECT_EQ(mv->GetVolume(1), 2);
  EXPECT_EQ(g.Form().GameSys()->GetLayer(g.Form().GameSys()->IndexOfLayer("シアター音量S3"))->Frame, -1);
  g.Click(kBackX, kBackY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 200));
  EXPECT_FALSE(g.Form().AdjustMode);
  EXPECT_FALSE(g.Form().VibConfigMode);
  EXPECT_EQ(g.Form().vrkMVSys(), nullptr);
  g.Frames(3);
  TPresented title = Compare(g, 93);
  EXPECT_EQ(title.other, 0);
  EXPECT_GT(title.brightened, title.same * 3) << "the title is not shown adjusted";
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;
  g.Close();

  TIniFile ini(g.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("Vibration", "Enable", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Vibration", "Type", -1), 4);
  EXPECT_EQ(ini.ReadInteger("Movie", "Quality", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Movie", "SE", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Movie", "Voice", -1), 3);
}
