// Scene playback: the camera walk, the automatic camera, the scene timer,
// the render into the screen picture and the gauge.
#include <gtest/gtest.h>

#include "runtime/RBitmap.h"
#include "viewer/MVRender.h"
#include "viewer/ViewerRig.h"

using namespace vrkmv;
using viewrig::TViewerRig;

namespace {

TRect R(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }

// A rig playing scene 1 with path 1 given by Camera (an "MVカメラ,1,..."
// tail) on the fixed camera 1.
void FixedCamera(TViewerRig& rig, const std::string& keys) {
  rig.Standard();
  rig.viewer->Command("MVカメラ,1" + keys);
  rig.viewer->ApplySetup();
  rig.viewer->Command("Camera1");
}

TEST(ViewerCamera, KeysAreShownForTheirFramesPlusOneAndBlendTowardTheNext) {
  TViewerRig rig;
  // Key 0 for 2 frames, key 1 for 0, key 2 for 1, key 3 invalid.
  FixedCamera(rig, ",0,0,64,48,2,16,12,48,36,0,8,8,40,32,1,1,1,1,-1,1");
  const TRect expected[] = {
      R(8, 6, 56, 42),    // key 0, half-way to key 1
      R(16, 12, 48, 36),  // key 0's last step already shows key 1
      R(16, 12, 48, 36),  // key 1 (0 frames): one step, unblended
      R(8, 8, 40, 32),    // key 2
      R(0, 0, 64, 48),    // key 2 blends toward key 0: no key 3
      R(0, 0, 64, 48),    // key 0 again
      R(8, 6, 56, 42),
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    rig.viewer->DoFrame();
    EXPECT_EQ(rig.viewer->CameraRect(), expected[i]) << "step " << i + 1;
  }
  EXPECT_EQ(rig.viewer->NextKey(), 1);
}

// A path always returns to key 0, even one with a negative coordinate.
TEST(ViewerCamera, NegativeCoordinatesStandForTheWholeMovie) {
  TViewerRig rig;
  FixedCamera(rig, ",-1,0,32,24,0,0,0,32,24,2");
  rig.viewer->DoFrame();
  EXPECT_EQ(rig.viewer->CameraRect(), R(0, 0, 32, 24));  // key 1
  rig.viewer->DoFrame();
  EXPECT_EQ(rig.viewer->CameraRect(), R(0, 0, 336, 252));  // half-way to key 0
  rig.Frames(2);
  EXPECT_EQ(rig.viewer->CameraRect(), R(0, 0, 640, 480));  // key 0
}

TEST(ViewerCamera, APathWithoutKeysShowsTheWholeMovie) {
  TViewerRig rig;
  FixedCamera(rig, "");
  for (int i = 0; i < 3; ++i) {
    rig.viewer->DoFrame();
    EXPECT_EQ(rig.viewer->CameraRect(), R(0, 0, 640, 480));
    EXPECT_EQ(rig.viewer->Key, 0);
    EXPECT_EQ(rig.viewer->Path, 0);
  }
  // The automatic camera leaves such a path at its next step.
  rig.viewer->Command("CameraA");
  rig.viewer->Path = 0;
  rig.viewer->DoFrame();
  EXPECT_NE(rig.viewer->Path, 0);
  EXPECT_EQ(rig.viewer->CameraRect(), R(0, 0, 64, 48));
}

TEST(ViewerCamera, AutomaticCameraTimesOutAtThe301stStep) {
  TViewerRig rig;
  rig.Standard();
  for (int p = 1; p <= 4; ++p) rig.viewer->Command("MVカメラ," + std::to_string(p) + ",0,0,64,48,1000");
  rig.viewer->ApplySetup();
  const int32_t path = rig.viewer->Path;
  rig.Frames(300);
  EXPECT_EQ(rig.viewer->AutoCount, 300);
  EXPECT_EQ(rig.viewer->Path, path);
  EXPECT_EQ(rig.viewer->Tick, 300);
  rig.Frames(1);
  EXPECT_EQ(rig.viewer->AutoCount, 0);
  EXPECT_NE(rig.viewer->Path, path);
  EXPECT_EQ(rig.viewer->Key, 0);
  EXPECT_EQ(rig.viewer->Tick, 1);
}

TEST(ViewerCamera, AutomaticCameraChangesPathAtKeyZeroWithoutResettingItsCount) {
  TViewerRig rig;
  rig.Standard();
  for (int p = 1; p <= 4; ++p)
    rig.viewer->Command("MVカメラ," + std::to_string(p) + "," + std::to_string(p) + ",0,64,48,0");
  rig.viewer->ApplySetup();
  int32_t path = rig.viewer->Path;
  for (int step = 1; step <= 10; ++step) {
    rig.viewer->DoFrame();
    EXPECT_NE(rig.viewer->Path, path) << step;
    path = rig.viewer->Path;
    EXPECT_EQ(rig.viewer->CameraRect().Left, path + 1);
    EXPECT_EQ(rig.viewer->AutoCount, step);
  }
}

TEST(ViewerCamera, NewPathAlwaysDiffers) {
  TViewerRig rig;
  for (int32_t from = 0; from < 4; ++from) {
    rig.viewer->Path = from;
    for (int i = 0; i < 50; ++i) {
      const int32_t to = rig.viewer->NewPath();
      EXPECT_NE(to, from);
      EXPECT_TRUE(to >= 0 && to < 4);
    }
  }
}

// With a 10 s scene and 33 ms frames the time is up at the 304th movie
// step; the scene changes at the first step from then that shows frame 0.
TEST(ViewerScene, ChangesAtTheFirstFirstFrameAfterTheSceneTime) {
  for (auto [frames, change] : {std::pair{8, 304}, std::pair{10, 310}}) {
    TViewerRig rig;
    rig.Standard({.SceneFrames = frames});
    TvrkMVSys& v = *rig.viewer;
    v.ApplySetup();
    v.Command("Timer10");
    rig.Frames(303);
    EXPECT_EQ(v.Elapsed, 9999);
    rig.Frames(change - 304);
    EXPECT_EQ(v.Scene, 0) << frames;
    rig.Frames(1);
    EXPECT_EQ(v.Scene, 1) << frames;
    EXPECT_EQ(v.Elapsed, 0);
    EXPECT_EQ(v.SceneMovie()->CurrentFrame, 0);
    EXPECT_EQ(rig.Playing(3), kEffect + 1);
    EXPECT_EQ(rig.Frame(kSubWindows + 1), 0);
    EXPECT_EQ(rig.Frame(kSubWindows), -1);
  }
}

TEST(ViewerScene, AfterTheFifthComesTheFirst) {
  TViewerRig rig;
  rig.Standard();
  rig.viewer->ApplySetup();
  rig.viewer->Command("Timer10");
  rig.viewer->Command("Enable5");
  rig.Frames(304);
  EXPECT_EQ(rig.viewer->Scene, 0);
  EXPECT_EQ(rig.Playing(1), kVoice1);
}

TEST(ViewerScene, AMovieThatDoesNotStepCountsNoTimeAndDrawsNothing) {
  TViewerRig rig;
  rig.Standard({.SceneFps = 10});  // 100 ms a frame: a step every third or fourth frame
  TvrkMVSys& v = *rig.viewer;
  int on = 0;
  v.OnVibrationOn = [&](TvrkMVSys& sender) {
    EXPECT_EQ(&sender, &v);
    ++on;
  };
  v.Command("MV振動,1,1");
  v.ApplySetup();
  const TColor before = v.ScreenPicture()->PixelColor(5, 5);
  rig.Frames(2);
  EXPECT_EQ(v.Elapsed, 0);
  EXPECT_EQ(v.ScreenPicture()->PixelColor(5, 5), before);
  EXPECT_EQ(on, 1);  // the track is read all the same
  rig.Frames(2);
  EXPECT_EQ(v.Elapsed, 33);
  EXPECT_EQ(v.SceneMovie()->CurrentFrame, 1);
}

TEST(ViewerScene, ElapsedStopsAtItsLimitOnAnEndlessTimer) {
  TViewerRig rig;
  rig.Standard();
  rig.viewer->ApplySetup();
  rig.viewer->Command("Timer8");
  rig.viewer->Elapsed = INT32_MAX - 40;
  rig.Frames(3);
  EXPECT_EQ(rig.viewer->Elapsed, INT32_MAX);
  EXPECT_EQ(rig.viewer->Scene, 0);
}

// The screen after a step holds what drawing in steps gives for the camera.
void ExpectScreenAsSteps(TViewerRig& rig, int32_t expectedScale) {
  TvrkMVSys& v = *rig.viewer;
  const TRBitmap& screen = *v.ScreenPicture();
  EXPECT_EQ(v.RenderScale(v.CameraRect()), expectedScale);
  TRBitmap expected, work;
  expected.Assign(screen);
  expected.SetImageFormat(-1, -1, -1);
  work.SetImageFormat(3 * screen.Width() + 1, 3 * screen.Height() + 1, -1);
  RenderCameraInSteps(*v.SceneMovie(), v.CameraRect(), expected, work, expectedScale);
  for (int32_t y = 0; y < screen.Height(); ++y)
    ASSERT_EQ(0, std::memcmp(screen.ScanLine(y), expected.ScanLine(y), 3 * size_t(screen.Width()))) << y;
}

TEST(ViewerRender, EachQualityDrawsTheCameraIntoTheScreen) {
  TViewerRig rig;
  FixedCamera(rig, ",0,0,64,48,0");
  TvrkMVSys& v = *rig.viewer;
  v.Quality = 0;
  rig.Layer(kScreen)->Dirty = false;
  v.DoFrame();
  EXPECT_TRUE(rig.Layer(kScreen)->Dirty);
  const int f = v.SceneMovie()->CurrentFrame;
  for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{17, 30}}) {
    rixtest::Rgb c = viewrig::SceneColour(0, f, x, y);
    EXPECT_EQ(v.ScreenPicture()->PixelColor(x, y), RGBToColor(c[0], c[1], c[2]));
  }
  // Quality 1: 200 % both ways draws directly, 193 % at twice the size.
  v.Quality = 1;
  v.Command("MVカメラ,1,16,12,48,36,0");
  v.DoFrame();
  EXPECT_EQ(v.CameraRect(), R(16, 12, 48, 36));
  ExpectScreenAsSteps(rig, 1);
  const int g = v.SceneMovie()->CurrentFrame;
  rixtest::Rgb c = viewrig::SceneColour(0, g, 16 + 21 / 2, 12 + 33 / 2);
  EXPECT_EQ(v.ScreenPicture()->PixelColor(21, 33), RGBToColor(c[0], c[1], c[2]));
  v.Command("MVカメラ,1,16,12,49,36,0");
  v.DoFrame();
  ExpectScreenAsSteps(rig, 2);
  v.Quality = 2;
  v.DoFrame();
  ExpectScreenAsSteps(rig, 3);
  // A camera without width draws nothing at any quality.
  v.Command("MVカメラ,1,16,12,16,36,0");
  const TColor kept = v.ScreenPicture()->PixelColor(9, 9);
  for (int32_t q : {0, 1, 2}) {
    v.Quality = q;
    v.DoFrame();
    EXPECT_EQ(v.ScreenPicture()->PixelColor(9, 9), kept) << q;
  }
}

// A render in steps reduces what the work picture holds where its stretch
// does not reach (a camera beyond the frame, a keyed movie), so the renders
// before it must leave there what the steps would have. A shadow screen and
// work picture follow every movie step in steps, through quality changes
// and a work picture that shrinks and grows again.
TEST(ViewerRender, RendersInStepsFindTheWorkPictureTheStepsWouldHaveLeft) {
  TViewerRig rig;
  FixedCamera(rig, ",0,0,60,48,0");
  TvrkMVSys& v = *rig.viewer;
  TRBitmap screen, work;
  auto follow = [&] {
    screen.Assign(*v.ScreenPicture());
    screen.SetImageFormat(-1, -1, -1);
    work.SetImageFormat(v.WorkBitmap->Width(), v.WorkBitmap->Height(), -1);
  };
  follow();
  auto keyed = [&v](bool on) { return [&v, on] { v.SceneMovie()->Transparent = on; }; };
  auto shrinkAndGrow = [&] {
    for (int32_t slot : {kGaugeFill, kScreen}) {
      v.Command("MV画像,スクリーン," + TViewerRig::ImageItem(slot));
      v.ApplySetup();
      follow();
    }
  };
  const char* inside = "0,0,60,48";   // 106 % of the 64 x 48 screen
  const char* beyond = "30,24,96,72";  // past the frame's right and bottom edges
  const struct {
    int32_t quality;
    const char* camera;
    int32_t scale;
    std::function<void()> before;
  } steps[] = {
      {2, beyond, 3, {}},
      {2, inside, 3, {}},  // one pass
      {2, beyond, 3, {}},  // in steps, over what that pass would have drawn
      {2, inside, 3, {}},
      {1, inside, 2, {}},  // a smaller stretch over a larger one
      {2, beyond, 3, {}},
      {2, inside, 3, {}},
      {2, inside, 3, keyed(true)},
      {1, inside, 2, keyed(false)},
      {1, beyond, 2, {}},
      {2, inside, 3, {}},
      {2, beyond, 3, shrinkAndGrow},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    v.Command(std::string("MVカメラ,1,") + steps[i].camera + ",0");
    v.Quality = steps[i].quality;
    if (steps[i].before) steps[i].before();
    v.DoFrame();
    ASSERT_EQ(v.RenderScale(v.CameraRect()), steps[i].scale) << i;
    RenderCameraInSteps(*v.SceneMovie(), v.CameraRect(), screen, work, steps[i].scale);
    for (int32_t y = 0; y < screen.Height(); ++y)
      ASSERT_EQ(0, std::memcmp(v.ScreenPicture()->ScanLine(y), screen.ScanLine(y), 3 * size_t(screen.Width())))
          << "step " << i << " row " << y;
  }
}

TEST(ViewerGauge, ShowsTheSceneSegmentAndItsProgress) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.Command("MVゲージ幅,10,20,30,20,20");
  v.ApplySetup();
  v.Command("Timer10");
  v.Command("Enable3");
  rig.Frames(250);  // 8250 of 10000 ms: 24 of 30 columns
  const TRBitmap& gauge = *v.GaugePicture();
  const TColor grey = RGBToColor(50, 50, 50), green = RGBToColor(0, 200, 0), red = RGBToColor(250, 0, 0);
  for (auto [x, c] : {std::pair{29, grey}, std::pair{30, red}, std::pair{53, red}, std::pair{54, green},
                      std::pair{59, green}, std::pair{60, grey}, std::pair{99, grey}})
    EXPECT_EQ(gauge.PixelColor(x, 9), c) << x;
  EXPECT_TRUE(rig.Layer(kGauge)->Dirty);
}

TEST(ViewerGauge, UnloadedPicturesAreNotDrawn) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  auto item = [&](int32_t slot) { return rig.list.GetItem(rig.list.IndexOf(TViewerRig::ImageItem(slot))); };
  // The segment source goes: its columns keep the all-off picture.
  item(kGaugeOn)->Unload();
  item(kGaugeFill)->Unload();
  v.DrawGauge();
  EXPECT_EQ(v.GaugePicture()->PixelColor(5, 5), RGBToColor(50, 50, 50));
  // Without the gauge, the screen and then the scene movie the step goes
  // on as far as it can, and never touches what is gone.
  item(kGauge)->Unload();
  EXPECT_EQ(v.GaugePicture(), nullptr);
  rig.Frames(2);
  item(kScreen)->Unload();
  rig.Frames(2);
  EXPECT_EQ(v.Elapsed, 4 * 33);
  item(kSceneMovies)->Unload();
  rig.Frames(2);
  EXPECT_EQ(v.Elapsed, 4 * 33);
  // Layers removed by the script: the slots name nothing any more.
  rig.hub.ClearLayers();
  rig.Frames(2);
  v.ApplySetup();
  v.Command("Enable2");
  EXPECT_EQ(v.SlotLayer(kScreen), nullptr);
}

}  // namespace

TEST(ViewerGauge, ARebuiltLayerListRedirectsNoDraw) {
  TViewerRig rig;
  rig.Standard();
  TvrkMVSys& v = *rig.viewer;
  v.ApplySetup();
  rig.Frames(3);
  // The script clears its layers and builds them again in the same order,
  // but for two pips' items, which now stand where the gauge and the screen
  // stood (and theirs where the pips stood).
  auto itemFor = [](int32_t slot) {
    switch (slot) {
      case kGauge: return TViewerRig::ImageItem(kVolumePips);
      case kScreen: return TViewerRig::ImageItem(kVolumePips + 1);
      case kVolumePips: return TViewerRig::ImageItem(kGauge);
      case kVolumePips + 1: return TViewerRig::ImageItem(kScreen);
      default: return TViewerRig::ImageItem(slot);
    }
  };
  rig.hub.ClearLayers();
  rig.hub.AddLayer("背景", 0, 0, 1, false);
  for (int32_t slot = 0; slot < kImageSlots; ++slot)
    if (*ImageSlotNames()[static_cast<size_t>(slot)]) rig.hub.AddLayer(itemFor(slot), 0, 0, 1, false);
  ASSERT_EQ(rig.hub.GetLayer(5)->Name, TViewerRig::ImageItem(kVolumePips + 1));
  // Every pixel of every picture, and every layer's frame.
  auto pixels = [&](int32_t slot) {
    std::vector<TColor> all;
    TRMDataListItem* item = rig.list.GetItem(rig.list.IndexOf(TViewerRig::ImageItem(slot)));
    if (!item->IsPicture || !item->Picture) return all;
    const TRBitmap& p = *item->Picture;
    for (int32_t y = 0; y < p.Height(); ++y)
      for (int32_t x = 0; x < p.Width(); ++x) all.push_back(p.PixelColor(x, y));
    return all;
  };
  std::vector<std::vector<TColor>> before;
  for (int32_t slot = 0; slot < kImageSlots; ++slot)
    before.push_back(*ImageSlotNames()[static_cast<size_t>(slot)] ? pixels(slot) : std::vector<TColor>{});
  // The layers where the four items changed places: 1 gauge, 5 screen,
  // 6 and 7 the first two voice pips.
  const int32_t swapped[] = {1, 5, 6, 7};
  std::vector<int32_t> frames;
  for (int32_t i : swapped) frames.push_back(rig.hub.GetLayer(i)->Frame);

  rig.Frames(3);
  v.Command("Enable2");
  v.Command("VVolD");
  v.Command("VVolD");  // level 1: pip 2 goes out
  rig.Frames(3);
  for (int32_t slot = 0; slot < kImageSlots; ++slot)
    if (*ImageSlotNames()[static_cast<size_t>(slot)])
      EXPECT_EQ(pixels(slot), before[static_cast<size_t>(slot)]) << TViewerRig::ImageItem(slot) << " was drawn into";
  for (size_t k = 0; k < std::size(swapped); ++k)
    EXPECT_EQ(rig.hub.GetLayer(swapped[k])->Frame, frames[k]) << "layer " << swapped[k];
  EXPECT_EQ(v.SlotLayer(kScreen), nullptr);
  EXPECT_EQ(v.ScreenPicture(), nullptr);
  EXPECT_EQ(v.GaugePicture(), nullptr);
  // The slots whose layers still show their items go on.
  EXPECT_NE(v.SceneMovie(), nullptr);
  // Defined again, the moved slots find their new layers and are drawn.
  v.Command("MV画像,スクリーン," + TViewerRig::ImageItem(kScreen));
  v.Command("MV画像,ゲージ," + TViewerRig::ImageItem(kGauge));
  EXPECT_EQ(v.SlotLayer(kScreen)->Name, TViewerRig::ImageItem(kScreen));
  rig.Frames(3);
  v.DrawGauge();
  EXPECT_NE(pixels(kScreen), before[kScreen]);
  EXPECT_NE(pixels(kGauge), before[kGauge]);
}
