// Volume banks, the voice-track choice, the sub-window and its drag, and
// the vibration track.
#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "viewer/ViewerRig.h"

using namespace vrkmv;
using viewrig::TViewerRig;

namespace {

TEST(ViewerVolume, LevelsBecomeAttenuations) {
  const int32_t expected[] = {-10000, -1397, -795, -443, -193, 0};
  for (int32_t level = 0; level <= 5; ++level) EXPECT_EQ(LevelToVolume(level), expected[level]);
}

TEST(ViewerVolume, OneLevelAPressWithinItsLimits) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  // From 3: the effect bank down hides its third pip and sets channel 3.
  v.Command("SVolD");
  EXPECT_EQ(v.Volumes[1], 2);
  EXPECT_EQ(rig.Frame(kVolumePips + 5 + 2), -1);
  EXPECT_EQ(rig.Frame(kVolumePips + 5 + 1), 0);
  EXPECT_EQ(rig.Volume(3), -795);
  // The voice bank drives both voice channels.
  v.Command("VVolU");
  EXPECT_EQ(rig.Frame(kVolumePips + 3), 0);
  EXPECT_EQ(rig.Volume(1), -193);
  EXPECT_EQ(rig.Volume(2), -193);
  EXPECT_EQ(rig.Volume(4), -443);  // untouched
  v.Command("VVolU");
  rig.Layer(kVolumePips + 4)->Dirty = false;
  v.Command("VVolU");  // at 5: nothing
  EXPECT_EQ(v.Volumes[0], 5);
  EXPECT_FALSE(rig.Layer(kVolumePips + 4)->Dirty);
  for (int i = 0; i < 4; ++i) v.Command("BVolD");
  EXPECT_EQ(v.Volumes[2], 0);
  EXPECT_EQ(rig.Volume(4), -10000);
  for (int pip = 0; pip < 5; ++pip) EXPECT_EQ(rig.Frame(kVolumePips + 10 + pip), -1);
  // Only the sign counts; no bank outside 0..2.
  v.ChangeVolume(1, 7);
  EXPECT_EQ(v.Volumes[1], 3);
  v.ChangeVolume(3, 1);
  v.ChangeVolume(-1, -1);
  v.ChangeVolume(1, 0);
  EXPECT_EQ(v.Volumes, (std::array<int32_t, 3>{5, 3, 0}));
}

TEST(ViewerVoice, ChoosesTheTracksAndTheirIndicator) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  v.Command("VoiceCh1");
  EXPECT_EQ(rig.Playing(1), kVoice1);
  EXPECT_EQ(rig.Playing(2), -1);
  EXPECT_EQ(rig.Frame(kVoice1Lamp), 0);
  EXPECT_EQ(rig.Frame(kVoice2Lamp), -1);
  EXPECT_EQ(rig.Frame(kVoiceAllLamp), -1);
  // Asked again: nothing restarts.
  auto buffer1 = rig.Channel(1)->Buffer();
  v.Command("VoiceCh1");
  EXPECT_EQ(rig.Channel(1)->Buffer(), buffer1);
  // Both: track 2 starts from its beginning at the voice level; track 1 goes on.
  v.Command("Enable2");
  buffer1 = rig.Channel(1)->Buffer();
  v.Command("VVolD");
  v.Command("VoiceChAll");
  EXPECT_EQ(rig.Playing(2), kVoice2 + 1);
  EXPECT_EQ(rig.Volume(2), -795);
  EXPECT_EQ(rig.Channel(1)->Buffer(), buffer1);
  EXPECT_EQ(rig.Frame(kVoiceAllLamp), 0);
  EXPECT_EQ(rig.Frame(kVoice1Lamp), -1);
  v.Command("VoiceCh2");
  EXPECT_EQ(rig.Playing(1), -1);
  EXPECT_EQ(rig.Frame(kVoice2Lamp), 0);
  EXPECT_EQ(rig.Frame(kVoiceAllLamp), -1);
}

TEST(ViewerVoice, NeedsTheSecondTrackAndTheBothIndicator) {
  for (const char* unbind : {"MV音声,声Ch2_1,無い", "MV画像,声All,無い"}) {
    TViewerRig rig;
    rig.Standard();
    TvrkMVSys& v = *rig.viewer;
    {
      TMessageBoxRecorder boxes;  // the list reports the unlisted name
      v.Command(unbind);
    }
    v.ApplySetup();
    v.Command("VoiceCh1");
    EXPECT_TRUE(v.VoiceCh2On) << unbind;
    EXPECT_EQ(rig.Playing(1), kVoice1);
  }
}

TEST(ViewerSubWindow, HidesAndShowsAgainFromTheStart) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  TRIXMovie* sub = v.SlotMovie(kSubWindows);
  sub->Advance(100);
  sub->Advance(100);
  ASSERT_EQ(sub->CurrentFrame, 2);
  v.Command("SubWinVis");
  EXPECT_FALSE(v.SubWindowOn);
  EXPECT_EQ(rig.Frame(kSubWindows), -1);
  EXPECT_EQ(rig.Frame(kSubWindowLamp), -1);
  v.Command("SubWinVis");
  EXPECT_EQ(rig.Frame(kSubWindows), 0);
  EXPECT_TRUE(rig.Layer(kSubWindows)->Visible);
  EXPECT_EQ(rig.Frame(kSubWindowLamp), 0);
  EXPECT_EQ(sub->CurrentFrame, 0);
  for (int s = 1; s < kScenes; ++s) EXPECT_EQ(rig.Frame(kSubWindows + s), -1);
}

// The sub-windows are 32 x 24 at (110, 60); the screen 64 x 48 at (100, 50).
TEST(ViewerDrag, StartsOnlyInsideTheInnerArea) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  v.BeginDrag(118, 72);  // exactly X0 + 8
  EXPECT_FALSE(v.Dragging);
  v.BeginDrag(119, 72);
  EXPECT_TRUE(v.Dragging);
  v.BeginDrag(133, 75);  // X0 + W - 8 - 1, Y0 + H - 8 - 1
  EXPECT_TRUE(v.Dragging);
  v.BeginDrag(134, 75);  // a press outside ends the drag
  EXPECT_FALSE(v.Dragging);
  v.BeginDrag(125, 68);
  EXPECT_FALSE(v.Dragging);  // Y0 + 8
  v.Command("SubWinVis");
  v.BeginDrag(125, 72);
  EXPECT_FALSE(v.Dragging);  // nothing to drag while hidden
}

TEST(ViewerDrag, KeepsTheSubWindowsInsideTheScreen) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  auto at = [&](int s) { return std::pair{rig.Layer(kSubWindows + s)->X, rig.Layer(kSubWindows + s)->Y}; };
  v.BeginDrag(120, 70);
  v.DragTo(123, 71);
  EXPECT_EQ(at(0), (std::pair{113, 61}));
  for (int s = 1; s < kScenes; ++s) EXPECT_EQ(at(s), at(0));  // the five together
  v.DragTo(0, 0);  // far up and left: 8 inside
  EXPECT_EQ(at(4), (std::pair{108, 58}));
  v.DragTo(900, 900);  // far down and right
  EXPECT_EQ(at(0), (std::pair{100 + 64 - 32 - 8, 50 + 48 - 24 - 8}));
  v.EndDrag();
  v.DragTo(0, 0);
  EXPECT_EQ(at(0), (std::pair{124, 66}));
  // Too large for the screen: the right and bottom limits win.
  rig.Layer(kSubWindows)->Width = 80;
  v.BeginDrag(124 + 20, 66 + 10);
  v.DragTo(0, 0);
  EXPECT_EQ(at(0).first, 100 + 64 - 80 - 8);
  // A tall screen: the sub-window's bottom stays 8 above line 500.
  v.EndDrag();
  rig.Layer(kScreen)->FrameHeight = 2000;
  rig.Layer(kSubWindows)->FrameHeight = 100;
  v.BeginDrag(at(0).first + 20, at(0).second + 20);
  v.DragTo(0, 100000);
  EXPECT_EQ(at(0).second, 392);
  v.DragTo(INT32_MIN, INT32_MAX);  // no overflow
  EXPECT_EQ(at(0).second, 392);
}

struct TVibrationLog {
  std::vector<std::pair<char, int32_t>> events;  // '+' on, '-' off, with the frame
  void Attach(TvrkMVSys& v) {
    v.OnVibrationOn = [this](TvrkMVSys& s) { events.emplace_back('+', s.SceneMovie()->CurrentFrame); };
    v.OnVibrationOff = [this](TvrkMVSys& s) { events.emplace_back('-', s.SceneMovie()->CurrentFrame); };
  }
};

TEST(ViewerVibration, FollowsTheTrackOncePerLoop) {
  TViewerRig rig;
  rig.Standard({.SceneFrames = 16, .SceneFps = 10});  // a step every third or fourth frame
  TvrkMVSys& v = *rig.viewer;
  TVibrationLog log;
  log.Attach(v);
  v.Command("MV振動,1,1,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0");
  v.ApplySetup();
  v.DoFrame();
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0], (std::pair{'+', 0}));  // frame 0 on show
  for (int i = 0; i < 1000 && (v.SceneMovie()->CurrentFrame != 0 || log.events.size() < 3); ++i) v.DoFrame();
  EXPECT_EQ(log.events, (std::vector<std::pair<char, int32_t>>{{'+', 0}, {'-', 10}, {'+', 0}}));
}

TEST(ViewerVibration, FramesBeyondTheTrackReadOff) {
  TViewerRig rig;
  rig.Standard({.SceneFrames = 64});
  TvrkMVSys& v = *rig.viewer;
  TVibrationLog log;
  log.Attach(v);
  std::string line = "MV振動,1";
  for (int i = 0; i < 60; ++i) line += ",1";
  v.Command(line);
  v.ApplySetup();
  rig.Frames(64);
  EXPECT_EQ(log.events, (std::vector<std::pair<char, int32_t>>{{'+', 1}, {'-', 60}, {'+', 0}}));
}

TEST(ViewerVibration, ASceneChangeRaisesOnlyAChange) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  TVibrationLog log;
  log.Attach(v);
  v.Command("MV振動,1,1,1,1,1,1,1,1,1");
  v.Command("MV振動,2,1,0");
  v.ApplySetup();
  v.Command("Timer10");
  rig.Frames(304);  // the scene changes at its last step, onto a frame that vibrates too
  EXPECT_EQ(v.Scene, 1);
  EXPECT_EQ(log.events.size(), 1u);
  rig.Frames(1);
  EXPECT_EQ(log.events.back(), (std::pair{'-', 1}));
}

}  // namespace
