// The movie theatre as a player meets it, with a game pad that vibrates:
// the scene viewer plays the first scene through its camera with its four
// sounds, the pad follows the scene's vibration track, the three qualities
// show the same moment differently, a volume step lights a pip and turns
// the channel up, the sub-window is dragged and switched off and on, the
// scene timer moves on to the next scene, and the quality and volume the
// player chose reach Config.dat.
#include <gtest/gtest.h>

#include "SampleGameRun.h"
#include "devices/sound/KesraBuffer.h"
#include "platform/IniFile.h"
#include "runtime/RIXMovie.h"
#include "viewer/MVSys.h"

namespace {

constexpr int32_t kTheatreX = 160, kTheatreY = 430;
// The screen, and the buttons of the right panel: scenes, cameras, timers.
constexpr int32_t kScreenL = 8, kScreenT = 8, kScreenR = 648, kScreenB = 488;
int32_t CellX(int column) { return 681 + 48 * column; }
int32_t CellY(int row) { return 60 + 50 * row; }
constexpr int32_t kQualityX = 728, kQualityY = 318;
constexpr int32_t kSubWindowButtonX = 705, kSubWindowButtonY = 404;
constexpr int32_t kBackX = 728, kBackY = 462;
constexpr int32_t kVoiceUpX = 193, kVolumeY = 531;
constexpr int32_t kVoiceTrackX[3] = {150, 240, 330};
constexpr int32_t kVoiceTrackY = 573;


TRGameImage* LayerOf(TSampleGameRun& g, const std::string& item) {
  return g.Form().GameSys()->GetLayer(g.Form().GameSys()->IndexOfLayer(item));
}

// The screen after Frames frames from a fixed start: scene 2 from its
// first frame, the fourth camera path from its first key.
TScreenShot SameMoment(TSampleGameRun& g, int frames) {
  g.Click(CellX(0), CellY(0));
  g.Click(CellX(0), CellY(1));
  g.Click(CellX(1), CellY(0));
  g.Click(CellX(1), CellY(3));
  g.Frames(frames);
  return g.Shot();
}

}  // namespace

TEST(SampleGameTheatre, ScenesPlayThroughTheCameraWithSoundsQualitiesAndTheSubWindow) {
  TSampleGameRun g("theatre");
  ASSERT_TRUE(g.HasGame()) << "the sample game is not generated (target sample_game)";
  g.UsePads({{"rumble pad", true}});
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 400));
  g.Frames(10);
  auto& effect = g.Pads().effects.back();

  g.Click(kTheatreX, kTheatreY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("シアター背景"); }, 100));
  TvrkMVSys* mv = g.Form().vrkMVSys();
  ASSERT_NE(mv, nullptr);
  ASSERT_TRUE(mv->SetUp());
  EXPECT_EQ(mv->Quality, 1);
  EXPECT_EQ(mv->Scene, 0);
  // The first scene plays on the screen, its sounds on channels 1 to 4.
  EXPECT_EQ(g.SoundOn(1), "シアター声A1");
  EXPECT_EQ(g.SoundOn(2), "シアター声B1");
  EXPECT_EQ(g.SoundOn(3), "シアター効果1");
  EXPECT_EQ(g.SoundOn(4), "シアター環境1");
  const TScreenShot a = g.Shot();
  g.Frames(6);
  const TScreenShot b = g.Shot();
  EXPECT_GT(DifferingPixels(a, b, kScreenL, kScreenT, kScreenR, kScreenB), 1000) << "the scene does not move";
  EXPECT_EQ(g.Form().Window().ClientPixel(300, 200), b.Pixel(300, 200)) << "the window does not show the screen";
  // The scene movies lend their frames from off the screen.
  for (int s = 1; s <= 5; ++s) EXPECT_EQ(LayerOf(g, "本編動画" + std::to_string(s))->Frame, -1);
  EXPECT_EQ(LayerOf(g, "本編小窓動画1")->Frame, 0);
  EXPECT_EQ(LayerOf(g, "本編小窓動画2")->Frame, -1);

  // The pad follows the first scene's track: on at frame 30, off at 35.
  const size_t starts = effect.starts.size();
  const int stops = effect.stops;
  ASSERT_TRUE(g.FramesUntil([&] { return mv->SceneMovie()->CurrentFrame == 36; }, 200));
  EXPECT_EQ(effect.starts.size(), starts + 1);
  EXPECT_EQ(effect.stops, stops + 1);

  // The three qualities: the same moment of the same camera path looks
  // different at each, and the strip shows which.
  std::vector<TScreenShot> moments;
  for (int q = 0; q < 3 && !HasFatalFailure(); ++q) {
    while (mv->Quality != q) g.Click(kQualityX, kQualityY);
    moments.push_back(SameMoment(g, 40));
    EXPECT_EQ(LayerOf(g, "シアター画質")->Frame, q);
  }
  EXPECT_EQ(DifferingPixels(SameMoment(g, 40), moments[2], kScreenL, kScreenT, kScreenR, kScreenB), 0)
      << "the same moment twice at one quality";
  EXPECT_GT(DifferingPixels(moments[0], moments[1], kScreenL, kScreenT, kScreenR, kScreenB), 1000);
  EXPECT_GT(DifferingPixels(moments[1], moments[2], kScreenL, kScreenT, kScreenR, kScreenB), 1000);
  EXPECT_GT(DifferingPixels(moments[0], moments[2], kScreenL, kScreenT, kScreenR, kScreenB), 1000);

  // A step up of the voice: its fourth pip lights and both voice channels
  // play louder.
  EXPECT_EQ(LayerOf(g, "シアター音量V4")->Frame, -1);
  g.Click(kVoiceUpX, kVolumeY);
  g.Frame();
  EXPECT_EQ(mv->GetVolume(0), 4);
  EXPECT_EQ(LayerOf(g, "シアター音量V4")->Frame, 0);
  EXPECT_EQ(g.Form().GameSys()->GetChannel(1)->Buffer()->GetVolume(), -193);
  EXPECT_EQ(g.Form().GameSys()->GetChannel(2)->Buffer()->GetVolume(), -193);
  // Voice track 1 only, then both again: track 2 starts anew.
  g.Click(kVoiceTrackX[0], kVoiceTrackY);
  EXPECT_FALSE(mv->VoiceCh2On);
  EXPECT_EQ(g.Form().GameSys()->GetChannel(2)->GetStatus(), 0u);
  g.Click(kVoiceTrackX[2], kVoiceTrackY);
  EXPECT_TRUE(mv->VoiceCh2On);
  EXPECT_EQ(g.SoundOn(2), "シアター声B2");

  // The sub-window: dragged by its middle toward the top left it stops 8
  // pixels inside the screen; switched off and on again.
  TRGameImage* small = LayerOf(g, "本編小窓動画2");
  ASSERT_EQ(small->Frame, 0);
  g.MoveTo(small->X + 80, small->Y + 60);
  g.Button(TWindowEvent::TKind::MouseDown, small->X + 80, small->Y + 60);
  for (int32_t d = 40; d <= 600; d += 40) {
    g.MoveTo(small->X + 80 - d, small->Y + 60 - d);
    g.Frame();
  }
  g.Button(TWindowEvent::TKind::MouseUp, 20, 20);
  EXPECT_EQ(small->X, kScreenL + 8);
  EXPECT_EQ(small->Y, kScreenT + 8);
  EXPECT_EQ(LayerOf(g, "本編小窓動画5")->X, kScreenL + 8) << "the five sub-windows move together";
  g.Click(kSubWindowButtonX, kSubWindowButtonY);
  g.Frame();
  EXPECT_EQ(small->Frame, -1);
  g.Click(kSubWindowButtonX, kSubWindowButtonY);
  g.Frame();
  EXPECT_EQ(small->Frame, 0);

  // Ten seconds a scene: the next scene follows with its sounds.
  g.Click(CellX(2), CellY(0));
  EXPECT_EQ(mv->SceneTime, 10000);
  ASSERT_TRUE(g.FramesUntil([&] { return mv->Scene == 2; }, 500)) << "the scene timer does not move on";
  EXPECT_EQ(g.SoundOn(3), "シアター効果3");
  EXPECT_EQ(mv->SceneMovie()->CurrentFrame, 0);

  // Back to the title: the viewer goes, its sounds stop with it.
  g.Click(kBackX, kBackY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 200));
  EXPECT_EQ(g.Form().vrkMVSys(), nullptr);
  EXPECT_EQ(g.Form().GameSys()->GetChannel(3)->GetStatus(), 0u);
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;
  g.Close();
  TIniFile ini(g.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("Movie", "Quality", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Movie", "Voice", -1), 4);
  EXPECT_EQ(ini.ReadInteger("Movie", "SE", -1), 3);
}
