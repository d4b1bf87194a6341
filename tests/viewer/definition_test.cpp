// Definition lines, command words, selections and the set-up.
#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "viewer/ViewerRig.h"

using namespace vrkmv;
using viewrig::TViewerRig;

namespace {

TEST(ViewerCreate, StartsWithTheDefaultSettingsAndNoSlots) {
  TViewerRig rig;
  TvrkMVSys& v = *rig.viewer;
  EXPECT_EQ(v.Quality, 1);
  EXPECT_EQ(v.Camera, 4);
  EXPECT_EQ(v.TimerIndex, 1);
  EXPECT_EQ(v.SceneTime, 20000);
  EXPECT_EQ(v.Volumes, (std::array<int32_t, 3>{3, 3, 3}));
  EXPECT_TRUE(v.SubWindowOn && v.VoiceCh1On && v.VoiceCh2On);
  EXPECT_FALSE(v.Dragging);
  // The indexes are path, value within a key, and key, each from 0: this is the fifth value of the
  // last key of path 3.
  EXPECT_EQ(v.CameraPaths[2][4][7], 0);  // zeros until a path is defined
  EXPECT_EQ(v.GaugeWidths[4], 0);
  for (const auto& s : v.Images) EXPECT_EQ(s.Layer, -1);
  for (const auto& s : v.Wavs) EXPECT_EQ(s.Index, -1);
  EXPECT_FALSE(v.SetUp());
}

// A key is five values, and a key the line does not fill completely must stay undefined instead of
// being half set.
TEST(ViewerCommand, CameraLineDefinesOnlyCompleteKeys) {
  TViewerRig rig;
  TvrkMVSys& v = *rig.viewer;
  // 16 fields: key 0 needs 7, key 1 needs 12; "x" takes the default -1.
  v.Command("MVカメラ,2,1,2,3,4,5,6,x,8,9,10,11,12,13,14");
  // Path 2 of the line is index 1 here. Key 0 takes the values 1 to 5 and key 1 takes 6, x, 8, 9
  // and 10.
  EXPECT_EQ(v.CameraPaths[1][0][0], 1);
  EXPECT_EQ(v.CameraPaths[1][4][0], 5);
  EXPECT_EQ(v.CameraPaths[1][1][1], -1);
  EXPECT_EQ(v.CameraPaths[1][4][1], 10);
  // Key 2 would need 17 fields, one more than the line has, so the values 11 to 14 are dropped and
  // the keys from 2 on read -1.
  for (int k = 2; k < 8; ++k)
    for (int r = 0; r < 5; ++r) EXPECT_EQ(v.CameraPaths[1][r][k], -1);
  // A new line for the path starts from nothing.
  v.Command("MVカメラ,2");
  // An undefined key of a path that has had a line is -1, unlike the zeros of a path that never
  // had one.
  EXPECT_EQ(v.CameraPaths[1][0][0], -1);
  // Paths outside 1..4 and a path field that is no number change nothing.
  for (const char* line : {"MVカメラ,5,1,1,1,1,1", "MVカメラ,0,1,1,1,1,1", "MVカメラ,x,1,1,1,1,1",
                           "MVカメラ,-2147483648,1,1,1,1,1"}) {
    v.Command(line);
    // Path 1 is the one watched, because a bad path field that fell back to 1 would show up there.
    // The lowest int32 is among the lines since taking 1 off it for an index would overflow.
    EXPECT_EQ(v.CameraPaths[0][0][0], 0) << line;
  }
  EXPECT_THROW(v.Command("MVカメラ"), EListError);
}

TEST(ViewerCommand, GaugeWidthsTakeDefaultsAndNeedAllFields) {
  TViewerRig rig;
  TvrkMVSys& v = *rig.viewer;
  v.Command("MVゲージ幅,20,x,20,20,20");
  EXPECT_EQ(v.GaugeWidths, (std::array<int32_t, 5>{20, 16, 20, 20, 20}));
  // Spaces separate the fields as well as commas; the 9, 10 and 11 checked at the end come from
  // this line.
  v.Command("MVゲージ幅 7 8 9 10 11");
  try {
    v.Command("MVゲージ幅,30,31");
    FAIL() << "no index error";
  } catch (const EListError& e) {
    // Field 0 is the word, 1 and 2 are the widths 30 and 31, so the first missing field is 3.
    EXPECT_EQ(e.Index(), 3);
  }
  // The widths are stored one by one as they are read: the two before the error stay changed, the
  // other three keep their former values.
  EXPECT_EQ(v.GaugeWidths, (std::array<int32_t, 5>{30, 31, 9, 10, 11}));
}

TEST(ViewerCommand, VibrationLineSetsItsFramesOfOneScene) {
  TViewerRig rig;
  TvrkMVSys& v = *rig.viewer;
  // The track starts all on, so that a frame the line leaves out can be told from one it switches
  // off.
  v.VibrationTrack[1].fill(1);
  v.Command("MV振動,2,0,1,1");
  EXPECT_EQ(v.VibrationTrack[1][0], 0);
  EXPECT_EQ(v.VibrationTrack[1][1], 1);
  EXPECT_EQ(v.VibrationTrack[1][3], 1);  // kept
  v.Command("MV振動,2,0,00,x,\"0\"");  // only exactly "0" is off
  EXPECT_EQ(v.VibrationTrack[1][0], 0);
  EXPECT_EQ(v.VibrationTrack[1][1], 1);
  EXPECT_EQ(v.VibrationTrack[1][2], 1);
  // Frame 3 was still 1 from the fill, so the 0 here shows that the quotes are taken off before
  // the comparison.
  EXPECT_EQ(v.VibrationTrack[1][3], 0);
  // Scene 7 and scene 0 change nothing; more than 60 values stop at 60.
  auto before = v.VibrationTrack;
  v.Command("MV振動,7,1,1,1");
  v.Command("MV振動,0,1,1,1");
  EXPECT_EQ(v.VibrationTrack, before);
  std::string line = "MV振動,5";
  for (int i = 0; i < 70; ++i) line += ",1";
  v.Command(line);
  // Index 59 is the last frame of scene 5's track; the ten values after it must not be written
  // anywhere.
  EXPECT_EQ(v.VibrationTrack[4][59], 1);
  v.Command("MV振動,x,1");  // the scene's default is 1
  EXPECT_EQ(v.VibrationTrack[0][0], 1);
  EXPECT_THROW(v.Command("MV振動"), EListError);
}

TEST(ViewerCommand, ImageAndSoundLinesBindSlotsByName) {
  TViewerRig rig;
  rig.Put("a.bmp", viewrig::BmpBytes(8, 8, [](int32_t, int32_t) { return clWhite; }));
  rig.Put("tone.wav", viewrig::WavBytes());
  // The order of these lines gives the list indexes used below: 0 and 1 for the pictures, 2 for
  // the sound.
  rig.LoadList({"画像,背景,a.bmp", "画像,品質,a.bmp", "音声,声,tone.wav"});
  TvrkMVSys& v = *rig.viewer;
  // A layer must show the item before the line names it.
  v.Command("MV画像,画質,品質");
  // The name is kept even though no layer was found, so only the layer index tells whether the
  // slot is bound.
  EXPECT_EQ(v.Images[kQualityLamp].Name, "品質");
  EXPECT_EQ(v.Images[kQualityLamp].Layer, -1);
  rig.hub.AddLayer("背景", 0, 0, 1, false);
  rig.hub.AddLayer("品質", 0, 0, 1, false);
  rig.hub.AddLayer("品質", 9, 9, 1, false);
  v.Command("MV画像,画質,品質");
  // Layers 1 and 2 both show the item, and the lower index wins.
  EXPECT_EQ(v.Images[kQualityLamp].Layer, 1);  // the first showing it
  // Sounds are found in the list and loaded at once.
  v.Command("MV音声,効果音3,声");
  EXPECT_EQ(v.Wavs[kEffect + 2].Index, 2);
  EXPECT_TRUE(rig.list.GetItem(2)->Loaded);
  // Unknown slot names, and the unnamed slots, are ignored.
  v.Command("MV画像,画質X,品質");
  v.Command("MV画像,\"\",品質");
  v.Command("MV音声,\"\",声");
  EXPECT_EQ(v.Images[5].Layer, -1);
  EXPECT_EQ(v.Wavs[0].Index, -1);
  // An unlisted sound: no index, and the list's own check reports it.
  TMessageBoxRecorder boxes;
  v.Command("MV音声,環境音1,無い");
  EXPECT_EQ(v.Wavs[kAmbient].Index, -1);
  EXPECT_EQ(v.Wavs[kAmbient].Name, "無い");
  // ASSERT and not EXPECT, because the next line reads the first box and must not run when there
  // is none.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "DOZ");
  EXPECT_THROW(v.Command("MV画像,画質"), EListError);
  EXPECT_THROW(v.Command("MV音声"), EListError);
}

TEST(ViewerCommand, WordsMatchOnlyTheWholeLine) {
  TViewerRig rig;
  TvrkMVSys& v = *rig.viewer;
  for (const char* line : {"Timer8 ", "timer8", "Timer8,1", "Timer", "", "  ", "MVカメラX,1", "何か"}) {
    v.Command(line);
    EXPECT_EQ(v.TimerIndex, 1) << line;
  }
  // The exact word does move the index, so the lines above failed to match and were not merely
  // without effect.
  v.Command("Timer8");
  EXPECT_EQ(v.TimerIndex, 4);
  EXPECT_EQ(v.CommandWords().size(), 26u);
}

// Each word with what it selects.
TEST(ViewerCommand, EveryWordRunsItsSelection) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  struct {
    const char* word;
    std::function<int32_t()> value;
    int32_t expected;
  } cases[] = {
      {"Enable2", [&] { return v.Scene; }, 1},
      {"Enable5", [&] { return v.Scene; }, 4},
      {"Enable1", [&] { return v.Scene; }, 0},
      {"Camera3", [&] { return v.Camera * 10 + v.Path; }, 22},
      {"Camera1", [&] { return v.Camera * 10 + v.Path; }, 0},
      {"Timer10", [&] { return v.SceneTime; }, 10000},
      {"Timer30", [&] { return v.SceneTime; }, 30000},
      {"Timer60", [&] { return v.SceneTime; }, 60000},
      {"Timer20", [&] { return v.SceneTime; }, 20000},
      {"VVolD", [&] { return v.Volumes[0]; }, 2},
      {"VVolU", [&] { return v.Volumes[0]; }, 3},
      {"SVolU", [&] { return v.Volumes[1]; }, 4},
      {"BVolD", [&] { return v.Volumes[2]; }, 2},
      {"BVolU", [&] { return v.Volumes[2]; }, 3},
      {"SVolD", [&] { return v.Volumes[1]; }, 3},
      {"VoiceCh2", [&] { return v.VoiceCh1On * 10 + v.VoiceCh2On; }, 1},
      {"VoiceCh1", [&] { return v.VoiceCh1On * 10 + v.VoiceCh2On; }, 10},
      {"VoiceChAll", [&] { return v.VoiceCh1On * 10 + v.VoiceCh2On; }, 11},
      {"SubWinVis", [&] { return int32_t{v.SubWindowOn}; }, 0},
      {"SubWinVis", [&] { return int32_t{v.SubWindowOn}; }, 1},
      {"QualityChange", [&] { return v.Quality; }, 2},
  };
  // The cases share one viewer and run in order, so each expected value builds on the ones before:
  // VVolD takes 3 to 2 and VVolU brings it back to 3, and the second SubWinVis undoes the first.
  // Two settings are packed into one number, so Camera3 gives 2 * 10 + 2 = 22.
  for (const auto& c : cases) {
    v.Command(c.word);
    EXPECT_EQ(c.value(), c.expected) << c.word;
  }
}

TEST(ViewerSelect, SceneRestartsOnlyWhenItChanges) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  v.Command("Enable3");
  rig.Frames(5);
  // A frame adds 33 ms, so five make 165. Choosing the same scene again must leave both this time
  // and the movie's position alone.
  EXPECT_EQ(v.Elapsed, 5 * 33);
  v.Command("Enable3");
  EXPECT_EQ(v.Elapsed, 5 * 33);
  EXPECT_EQ(v.SlotMovie(kSceneMovies + 2)->CurrentFrame, 5);
  v.Command("Enable4");
  EXPECT_EQ(v.Elapsed, 0);
  EXPECT_EQ(v.SlotMovie(kSceneMovies + 3)->CurrentFrame, 0);
  // Enable4 is scene index 3, so channel 1 must now play the fourth voice and channel 4 the fourth
  // ambient sound.
  EXPECT_EQ(rig.Playing(1), kVoice1 + 3);
  EXPECT_EQ(rig.Playing(4), kAmbient + 3);
  EXPECT_EQ(rig.Frame(kSubWindows + 3), 0);
  EXPECT_EQ(rig.Frame(kSubWindows + 2), -1);
}

TEST(ViewerSelect, CameraMovesItsIndicatorAndTheAutomaticOneDrawsAPath) {
  TViewerRig rig(99);
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  EXPECT_EQ(rig.Frame(kCameraLamps + 4), 0);
  // The generator's seed changes with every draw, so an equal seed after the command proves that
  // none was made.
  const uint32_t seed = rig.random.GetSeed();
  v.Command("CameraA");  // already automatic: nothing, not even a draw
  EXPECT_EQ(seed, rig.random.GetSeed());
  v.Command("Camera2");
  EXPECT_EQ(rig.Frame(kCameraLamps + 4), -1);
  EXPECT_EQ(rig.Frame(kCameraLamps + 1), 0);
  EXPECT_EQ(v.Path, 1);
  rig.Frames(2);
  // A second generator started from the same seed gives the same next number, which predicts the
  // path without a fixed value in the test. The copy is made right before the command, so draws in
  // the two frames above do not disturb it.
  TRandom copy(rig.random.GetSeed());
  v.Command("CameraA");
  EXPECT_EQ(v.Path, copy.Next(4));
  EXPECT_EQ(v.Key, 0);
  EXPECT_EQ(v.Tick, 0);
  EXPECT_EQ(v.AutoCount, 0);
}

TEST(ViewerSelect, EndlessTimerFillsTheGaugeSegment) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  v.Command("Enable2");
  v.Command("Timer8");
  EXPECT_EQ(v.SceneTime, -1);
  EXPECT_EQ(rig.Frame(kTimerLamps + 4), 0);
  EXPECT_EQ(rig.Frame(kTimerLamps + 1), -1);
  const TRBitmap& gauge = *v.GaugePicture();
  // With widths of 20, scene index 1 owns the columns 20 to 39. The pixels on both sides of each
  // border are read: 19 and 40 keep the grey of the empty gauge, 20 and 39 have the red of the
  // fill.
  EXPECT_EQ(gauge.PixelColor(19, 5), RGBToColor(50, 50, 50));
  EXPECT_EQ(gauge.PixelColor(20, 5), RGBToColor(250, 0, 0));
  EXPECT_EQ(gauge.PixelColor(39, 9), RGBToColor(250, 0, 0));
  EXPECT_EQ(gauge.PixelColor(40, 5), RGBToColor(50, 50, 50));
}

TEST(ViewerSelect, QualityChangeCyclesAndShowsItsFrame) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  EXPECT_EQ(rig.Frame(kQualityLamp), 1);
  for (int32_t q : {2, 0, 1}) {
    // Cleared each time, so that the flag found set below can only come from this command.
    rig.Layer(kQualityLamp)->Dirty = false;
    v.Command("QualityChange");
    EXPECT_EQ(v.Quality, q);
    EXPECT_EQ(rig.Frame(kQualityLamp), q);
    EXPECT_TRUE(rig.Layer(kQualityLamp)->Dirty);
  }
}

TEST(ViewerSetup, ShowsTheIndicatorsAndStartsTheScene) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  // The levels are set before the set-up, which must then show and apply them: bank 0 ends at 0,
  // bank 1 at 4 and bank 2 at 5, the limits being 0 and 5.
  v.SetVolume(1, 4);
  v.SetVolume(2, 9);  // clamped
  v.SetVolume(0, -3);
  EXPECT_EQ(v.GetVolume(2), 5);
  EXPECT_EQ(v.GetVolume(0), 0);
  v.ApplySetup();
  EXPECT_TRUE(v.SetUp());
  // Scene movies stay hidden; the lamps of the settings show.
  for (int s = 0; s < kScenes; ++s) EXPECT_EQ(rig.Frame(kSceneMovies + s), -1);
  EXPECT_EQ(rig.Frame(kTimerLamps + 1), 0);
  EXPECT_EQ(rig.Frame(kTimerLamps + 0), -1);
  EXPECT_EQ(rig.Frame(kSubWindowLamp), 0);
  EXPECT_EQ(rig.Frame(kVoiceAllLamp), 0);
  EXPECT_EQ(rig.Frame(kVoice1Lamp), -1);
  EXPECT_EQ(rig.Frame(kGauge), 0);
  EXPECT_EQ(rig.Frame(kScreen), 0);
  EXPECT_EQ(rig.Frame(kSubWindows), 0);
  EXPECT_EQ(rig.Frame(kSubWindows + 1), -1);
  // Pips up to each level.
  for (int pip = 0; pip < 5; ++pip) {
    // Each bank has five pips in a row: none lit for level 0, the first four for level 4, all five
    // for level 5.
    EXPECT_EQ(rig.Frame(kVolumePips + pip), -1);
    EXPECT_EQ(rig.Frame(kVolumePips + 5 + pip), pip < 4 ? 0 : -1);
    EXPECT_EQ(rig.Frame(kVolumePips + 10 + pip), 0);
  }
  EXPECT_EQ(v.WorkBitmap->Width(), 3 * 64 + 1);
  EXPECT_EQ(v.WorkBitmap->Height(), 3 * 48 + 1);
  EXPECT_EQ(v.WorkBitmap->Info.BitCount, 24u);
  // Four looping sounds at their banks' levels.
  EXPECT_EQ(rig.Playing(1), kVoice1);
  EXPECT_EQ(rig.Playing(2), kVoice2);
  EXPECT_EQ(rig.Playing(3), kEffect);
  EXPECT_EQ(rig.Playing(4), kAmbient);
  EXPECT_EQ(rig.Status(1), 5u);
  // Channels 1 and 2 follow the voice bank, 3 the effects, 4 the ambience. The values fit
  // hundredths of a decibel: level 4 of 5 is 20 * log10(0.8) = -1.938 dB, cut to -193, while level
  // 5 gives 0 and level 0 the silent -10000.
  EXPECT_EQ(rig.Volume(1), -10000);
  EXPECT_EQ(rig.Volume(2), -10000);
  EXPECT_EQ(rig.Volume(3), -193);
  EXPECT_EQ(rig.Volume(4), 0);
}

TEST(ViewerSetup, RepeatedWhileTheSceneRunsKeepsItAndShowsTheIndicatorsAgain) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  v.Command("SubWinVis");
  v.Command("VoiceCh1");
  rig.Frames(3);
  v.ApplySetup();
  EXPECT_EQ(v.SceneMovie()->CurrentFrame, 3);  // not restarted
  // Both lamps are shown again although the sub-window is off and only one voice track is chosen;
  // the checks after them show that the settings themselves did not change.
  EXPECT_EQ(rig.Frame(kSubWindowLamp), 0);
  EXPECT_EQ(rig.Frame(kVoiceAllLamp), 0);
  EXPECT_EQ(rig.Frame(kSubWindows), -1);  // the sub-window stays hidden
  EXPECT_EQ(rig.Playing(1), kVoice1);
  EXPECT_EQ(rig.Playing(2), -1);  // only track 1
}

TEST(ViewerSetup, WithoutRequiredSlotsNothingBreaks) {
  TViewerRig rig;
  rig.Standard({.Bind = false});
  TvrkMVSys& v = *rig.viewer;
  int events = 0;
  // Both events feed one counter, and the tracks of scenes 0 and 1 are all on, so the first frame
  // that really played would be noticed.
  v.OnVibrationOn = v.OnVibrationOff = [&](TvrkMVSys&) { ++events; };
  v.VibrationTrack[0].fill(1);
  v.VibrationTrack[1].fill(1);
  rig.Frames(3);  // before the set-up: nothing
  v.ApplySetup();
  rig.Frames(3);  // no scene movie: nothing either
  v.Command("Timer10");
  v.Command("Enable2");
  v.Command("SubWinVis");
  v.Command("VoiceChAll");
  v.BeginDrag(120, 70);
  v.DragTo(0, 0);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(v.Elapsed, 0);
  EXPECT_EQ(v.WorkBitmap->Width(), 0);
  // Only the scene movie bound: it plays, with nothing to draw into.
  v.Command("MV画像,本編2," + TViewerRig::ImageItem(kSceneMovies + 1));
  v.ApplySetup();
  rig.Frames(3);
  // The scene is still index 1 from the Enable2 above, which took effect as a setting although no
  // movie was bound then.
  EXPECT_EQ(v.SceneMovie()->CurrentFrame, 3);
  // Three frames in a row are on, yet only one event comes: a run reports its start, not each
  // frame.
  EXPECT_EQ(events, 1);
}

TEST(ViewerSetup, ClearSlotsUnbindsButKeepsTheSettings) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.Command("MV振動,1,1,1");
  v.ApplySetup();
  v.Command("Camera2");
  v.Command("QualityChange");
  v.ClearSlots();
  EXPECT_FALSE(v.SetUp());
  EXPECT_EQ(v.Images[kScreen].Layer, -1);
  EXPECT_EQ(v.Images[kScreen].Name, "");
  EXPECT_EQ(v.Wavs[kVoice1].Index, -1);
  // The vibration track goes with the slots, while the camera, quality, gauge widths and camera
  // paths checked below stay.
  EXPECT_EQ(v.VibrationTrack[0][0], 0);
  EXPECT_EQ(v.Camera, 1);
  EXPECT_EQ(v.Quality, 2);
  EXPECT_EQ(v.GaugeWidths[0], 20);
  // The first key covers the whole 64 x 48 screen, so its third value, the right edge, is (64 +
  // 64) / 2 = 64.
  EXPECT_EQ(v.CameraPaths[0][2][0], 64);
  // The movie is reached through the list, since the cleared slots no longer lead to it.
  const int32_t frame = rig.list.GetItem(rig.list.IndexOf(TViewerRig::ImageItem(kSceneMovies)))->Movie->CurrentFrame;
  rig.Frames(4);  // cleared: the step does nothing
  EXPECT_EQ(rig.list.GetItem(rig.list.IndexOf(TViewerRig::ImageItem(kSceneMovies)))->Movie->CurrentFrame, frame);
}

}  // namespace
