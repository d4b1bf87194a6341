/*
 * Checks the layer hub by letting it draw small pictures, strips and movies into its back buffer
 * and comparing that pixel by pixel with a picture painted by hand. The fixture writes the media
 * into a folder, loads a list over them and hands the hub that list and a sound component on a
 * fake device. Drawing tests mostly add layers, call Settle to clear the flags and blank the
 * buffer, change something, render, and then check DirtyRect and the pixels. Sound tests read the
 * channel status instead. The list's loaded flags and ages are shared, so plays and loads change
 * what later checks in the same test see.
 */
#include <gtest/gtest.h>

#include "devices/sound/Kesra.h"
#include "devices/sound/KesraWave.h"
#include "platform/MessageBox.h"
#include "runtime/RGameSys.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"
#include "runtime/media_files.h"
#include "runtime/rix_builder.h"

using namespace media_test;

namespace {

// Differs from every colour the media here contain, so a pixel that still has it was not drawn
// since the buffer was last filled.
constexpr TColor kSentinel = RGBToColor(1, 2, 3);
constexpr TColor kRed = RGBToColor(255, 0, 0);
constexpr TColor kGreen = RGBToColor(0, 255, 0);
constexpr TColor kBlue = RGBToColor(0, 0, 255);
constexpr TColor kKey = RGBToColor(255, 0, 255);

// Within the 40 x 30 screen every pixel gets its own colour, at most (156, 116, 100), so a
// background copied from the wrong place is noticed.
TColor Background(int32_t x, int32_t y) { return RGBToColor(x * 4, y * 4, 100); }

// The expected picture, painted rectangle by rectangle.
class TGolden {
 public:
  TGolden(int32_t w, int32_t h, TColor fill) : w_(w), h_(h), px_(size_t(w) * h, fill) {}
  // The rectangle is clipped to the picture, and fn receives picture coordinates, not ones
  // relative to the rectangle. Where fn returns clInvalid, the pixel painted earlier stays, which
  // is how the tests express transparency.
  void Fill(const TRect& r, const TPixelFn& fn) {
    for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, h_); ++y)
      for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, w_); ++x) {
        TColor c = fn(x, y);
        if (c != clInvalid) px_[size_t(y) * w_ + x] = c;
      }
  }
  void Fill(const TRect& r, TColor c) { Fill(r, Solid(c)); }
  // Empty when every pixel matches, else the first difference.
  std::string Diff(const TBitmap& actual) const {
    if (actual.Width() != w_ || actual.Height() != h_) return "size differs";
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x)
        if (actual.PixelColor(x, y) != px_[size_t(y) * w_ + x]) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "pixel (%d, %d): %06X, expected %06X", x, y, actual.PixelColor(x, y),
                        px_[size_t(y) * w_ + x]);
          return buf;
        }
    return "";
  }

 private:
  int32_t w_, h_;
  std::vector<TColor> px_;
};

struct TSound {
  TSound() {
    auto dev = std::make_unique<TKesraFakeDevice>();
    // Taken before the move, since dev is empty afterwards. The component owns the device, so this
    // pointer is good only as long as kesra lives.
    device = dev.get();
    kesra = std::make_unique<TKesra>(nullptr, std::move(dev));
    kesra->SetDebugOption({});
    kesra->Loaded();
  }
  TKesraFakeDevice* device;
  std::unique_ptr<TKesra> kesra;
};

class GameSys : public ::testing::Test {
 protected:
  static constexpr int32_t W = 40, H = 30;

  // The files must exist before the layers and sounds ask for them. Loading the list from the same
  // folder is what makes its relative file names resolve to them.
  void SetUp() override {
    dir.PutBmp("data/bg.bmp", W, H, Background);
    dir.PutBmp("data/red.bmp", 10, 10, Solid(kRed));
    dir.PutBmp("data/green.bmp", 10, 10, Solid(kGreen));
    dir.PutBmp("data/blue.bmp", 10, 10, Solid(kBlue));
    // Three frames of 4 x 3: red, green, blue rows; the key in the bottom-left
    // pixel of the last frame and in the centre of every frame.
    dir.PutBmp("data/strip.bmp", 4, 9, [](int32_t x, int32_t y) {
      if (x == 0 && y == 8) return kKey;
      if (x == 1 && y % 3 == 1) return kKey;
      return y < 3 ? kRed : y < 6 ? kGreen : kBlue;
    });
    // 800 one-byte samples at 8000 a second last 0.1 seconds. The list names beep.wav, but only
    // this raw twin exists.
    dir.Put("data/beep.rwd", RwdBytes(1, 8000, 8, std::vector<uint8_t>(800, 0xC0)));
    // A 16 x 8 movie at 30 frames a second, two blocks a frame: the left one
    // magenta (the top-left pixel, so the key), the right red, green, blue.
    using namespace rixtest;
    std::vector<Frame> frames;
    for (Rgb c : {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}}) frames.push_back({Fill({255, 0, 255}), Fill(c)});
    dir.Put("data/mv.rix", Build(16, 8, 30, frames));
    dir.PutText("data/list.txt",
                "Pic,bg,bg.bmp\nPic,red,red.bmp\nPic,green,green.bmp\nPic,blue,blue.bmp\nPic,strip,strip.bmp\n"
                "Wav,beep,beep.wav\nPic,missing,none.bmp\nMov,mv,mv.rix\n");
    list.LoadFromFile(dir.Path("data/list.txt"));
    hub.SetScreenSize(W, H);
  }

  TRBitmap& Back() { return hub.BackBuffer(); }
  void FillBack(TColor c) {
    Back().Canvas().BrushColor = c;
    Back().Canvas().FillRect({0, 0, W, H});
  }
  // Renders once and paints the back buffer with the sentinel, so what the
  // next Render draws shows against it.
  void Settle() {
    // Drawing clears the Dirty flag of the layers drawn. Without this first render, every newly
    // added layer would still be drawn by the one under test.
    hub.Render();
    FillBack(kSentinel);
  }
  // The name must be in the list: IndexOf gives -1 for others, GetItem then returns null, and that
  // is dereferenced here.
  TRMDataListItem& Item(const std::string& name) { return *list.GetItem(list.IndexOf(name)); }

  // Members are built from top to bottom and destroyed in reverse. The recorder is in place before
  // anything can show a box, and the hub goes before the list and the sound component it points
  // to.
  TMessageBoxRecorder boxes;
  TMediaFolder dir;
  TSound sound;
  TRMDataList list{sound.kesra.get()};
  TRGameSys hub{&list, sound.kesra.get()};
};

}  // namespace

// Right and bottom lie outside a rectangle, so shared edges do not overlap. A rectangle with no
// positive width or height counts as empty: it overlaps nothing, even when it lies inside the
// other, and adds nothing to a union. Two empty ones give NoRect, whatever their coordinates.
TEST(GameSysRects, OverlapAndUnion) {
  struct Case {
    TRect a, b;
    bool overlap;
    TRect uni;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 20, 10}},  // touching edges
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {0, 0, 10, 20}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {0, 0, 30, 30}},
      {NoRect, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, NoRect, false, {1, 2, 3, 4}},
      {NoRect, NoRect, false, NoRect},
      {{5, 5, 5, 9}, {0, 0, 10, 10}, false, {0, 0, 10, 10}},  // zero width counts as empty
      {{5, 5, 2, 9}, {6, 6, 4, 4}, false, NoRect},
      {{-10, -10, 1, 1}, {0, 0, 5, 5}, true, {-10, -10, 5, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap) << c.a.Left << "," << c.b.Left;
    EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap);
    EXPECT_EQ(UnionRects(c.a, c.b), c.uni) << c.a.Left << "," << c.b.Left;
  }
}

// A hub with no screen size, layers or sound component must still render without error and leave
// DirtyRect empty.
TEST_F(GameSys, CreatedEmpty) {
  TRGameSys fresh(&list, nullptr);
  EXPECT_EQ(fresh.LayerCount(), 0);
  EXPECT_EQ(fresh.DirtyRect, NoRect);
  EXPECT_EQ(fresh.FrameInterval, 33);
  EXPECT_EQ(fresh.ScaleX, 100);
  EXPECT_EQ(fresh.ScaleY, 100);
  EXPECT_EQ(fresh.OffsetY, 0);
  EXPECT_EQ(fresh.BackBuffer().Width(), 0);
  fresh.Render();
  EXPECT_EQ(fresh.DirtyRect, NoRect);
  EXPECT_EQ(fresh.GetLayer(0), nullptr);
}

TEST_F(GameSys, AddLayerLoadsTheItemAndSizesTheLayer) {
  // The arguments after the name are X, Y, the number of frames and the fixed flag. The strip is 9
  // pixels high, so 3 frames make each one 3 high.
  hub.AddLayer("strip", 5, 6, 3, false);
  TRGameImage* l = hub.GetLayer(0);
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(Item("strip").Loaded);
  EXPECT_EQ(l->Index, list.IndexOf("strip"));
  EXPECT_EQ(l->X, 5);
  EXPECT_EQ(l->Y, 6);
  EXPECT_EQ(l->Width, 4);
  EXPECT_EQ(l->FrameHeight, 3);
  EXPECT_EQ(l->FrameCount, 3);
  EXPECT_EQ(l->Frame, 0);
  EXPECT_TRUE(l->Visible && l->Dirty);
  EXPECT_FALSE(l->Transparent || l->Fixed);
  // A layer over a loaded item does not age the list.
  hub.AddLayer("strip", 0, 0, 1, true);
  // A second load request for the same item would have made this 1, so AddLayer does not ask again
  // for what is loaded.
  EXPECT_EQ(Item("strip").Age, 0);
  EXPECT_EQ(hub.GetLayer(1)->FrameHeight, 9);
  // A frame count below one is shown as one frame, not divided by.
  hub.AddLayer("red", 0, 0, 0, true);
  EXPECT_EQ(hub.GetLayer(2)->FrameHeight, 10);
}

TEST_F(GameSys, FirstRenderComposesBottomToTop) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("red", 10, 10, 1, false);
  hub.AddLayer("green", 15, 15, 1, false);
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, (TRect{0, 0, W, H}));
  TGolden want(W, H, kSentinel);
  want.Fill({0, 0, W, H}, Background);
  want.Fill({10, 10, 20, 20}, kRed);
  // Green was added last and so wins the square from 15 to 20 that it shares with red.
  want.Fill({15, 15, 25, 25}, kGreen);
  EXPECT_EQ(want.Diff(Back()), "");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(hub.GetLayer(i)->Dirty);
}

// Everything was drawn by Settle, so this render must leave every sentinel pixel alone and reset
// DirtyRect from the whole screen to nothing.
TEST_F(GameSys, NothingDirtyDrawsNothing) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("red", 10, 10, 1, false);
  Settle();
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, NoRect);
  EXPECT_EQ(TGolden(W, H, kSentinel).Diff(Back()), "");
}

TEST_F(GameSys, DirtyLayerRedrawsOnlyTheLayersAboveThatOverlap) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("red", 10, 10, 1, false);    // 1: dirty
  hub.AddLayer("green", 15, 15, 1, false);  // 2: overlaps 1
  hub.AddLayer("blue", 25, 10, 1, false);   // 3: touches the redrawn area's right edge only
  hub.AddLayer("blue", 0, 26, 1, false);    // 4: far away
  Settle();
  hub.GetLayer(1)->Dirty = true;
  hub.Render();
  // The area starts as red's 10 to 20 and grows to 25 when the overlapping green is drawn again.
  // Layer 3 begins at x = 25, which lies just outside, and the background below is not touched.
  EXPECT_EQ(hub.DirtyRect, (TRect{10, 10, 25, 25}));
  TGolden want(W, H, kSentinel);
  want.Fill({10, 10, 20, 20}, kRed);
  want.Fill({15, 15, 25, 25}, kGreen);
  EXPECT_EQ(want.Diff(Back()), "");
}

// Redrawing spreads upwards only. The background lies under the changed layer, yet the sentinel
// around red shows that it was not drawn again.
TEST_F(GameSys, LayerIsNeverRedrawnBecauseOneAboveChanged) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("red", 10, 10, 1, false);
  Settle();
  hub.GetLayer(1)->Dirty = true;
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, (TRect{10, 10, 20, 20}));
  TGolden want(W, H, kSentinel);
  want.Fill({10, 10, 20, 20}, kRed);
  EXPECT_EQ(want.Diff(Back()), "");
}

TEST_F(GameSys, InvisibleDirtyLayerIsSkippedAndStaysDirty) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("red", 10, 10, 1, false);
  Settle();
  TRGameImage* red = hub.GetLayer(1);
  red->Visible = false;
  red->Dirty = true;
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, NoRect);
  // The flag outlives the skipped render, so making the layer visible is enough for the next one
  // to draw it.
  EXPECT_TRUE(red->Dirty);
  red->Visible = true;
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, (TRect{10, 10, 20, 20}));
}

TEST_F(GameSys, SetFrameAndStrips) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("strip", 2, 3, 3, true);
  Settle();
  TRGameImage* s = hub.GetLayer(1);
  s->SetFrame(0);  // the frame shown: nothing changes
  EXPECT_FALSE(s->Dirty);
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, NoRect);
  s->SetFrame(2);
  EXPECT_TRUE(s->Dirty && s->Visible);
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, (TRect{2, 3, 6, 6}));
  TGolden want(W, H, kSentinel);
  // Frame 2 is rows 6 to 8 of the strip. Its key pixels (1, 7) and (0, 8) land at (3, 4) and (2,
  // 5), and they are drawn like any others because the layer is not transparent.
  want.Fill({2, 3, 6, 6}, [](int32_t x, int32_t y) { return x == 3 && y == 4 ? kKey : y == 5 && x == 2 ? kKey : kBlue; });
  EXPECT_EQ(want.Diff(Back()), "");
}

TEST_F(GameSys, TransparentLayerLeavesOutTheStripsBottomLeftColour) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("strip", 2, 3, 3, true);
  hub.GetLayer(1)->Transparent = true;
  hub.Render();
  TGolden want(W, H, kSentinel);
  want.Fill({0, 0, W, H}, Background);
  // Frame 0: red, with the key (from the last row of the whole strip) left out.
  want.Fill({2, 3, 6, 6}, [](int32_t x, int32_t y) { return x == 3 && y == 4 ? clInvalid : kRed; });
  EXPECT_EQ(want.Diff(Back()), "");
  EXPECT_TRUE(Item("strip").Picture->Transparent());  // the flag stays on the picture
  // A changed keyed frame is drawn over what the buffer holds.
  FillBack(kSentinel);
  hub.GetLayer(1)->SetFrame(1);
  hub.Render();
  // The keyed pixel at (3, 4) keeps the sentinel: a change of frame does not bring the background
  // back under a transparent layer.
  TGolden over(W, H, kSentinel);
  over.Fill({2, 3, 6, 6}, [](int32_t x, int32_t y) { return x == 3 && y == 4 ? clInvalid : kGreen; });
  EXPECT_EQ(over.Diff(Back()), "");
}

TEST_F(GameSys, HiddenLayerIsRestoredFromLayerZeroOnce) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("red", 0, 0, 1, true);
  hub.AddLayer("blue", 8, 4, 1, false);   // 2: to be hidden
  hub.AddLayer("green", 14, 10, 1, false);  // 3: above, overlapping it
  Settle();
  TRGameImage* blue = hub.GetLayer(2);
  blue->SetFrame(-1);
  hub.Render();
  EXPECT_FALSE(blue->Visible);
  // The hidden layer covered 8, 4 to 18, 14. Green overlaps that and is drawn again, which widens
  // the area to 24, 20.
  EXPECT_EQ(hub.DirtyRect, (TRect{8, 4, 24, 20}));
  TGolden want(W, H, kSentinel);
  want.Fill({8, 4, 18, 14}, Background);  // layer 0's picture, not the red layer between
  want.Fill({14, 10, 24, 20}, kGreen);
  EXPECT_EQ(want.Diff(Back()), "");
  FillBack(kSentinel);
  // The restore happens once. A second one would paint the background over the fresh sentinel.
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, NoRect);
  EXPECT_EQ(TGolden(W, H, kSentinel).Diff(Back()), "");
  // Shown again by a frame.
  blue->SetFrame(0);
  hub.Render();
  EXPECT_TRUE(blue->Visible);
  EXPECT_EQ(hub.DirtyRect, (TRect{8, 4, 24, 20}));
}

// Hiding layer 0 is treated differently: its Visible flag stays set, while layer 1 loses its own.
// Layer 0 is a sound here, so there are no pixels to restore from and the buffer keeps the
// sentinel.
TEST_F(GameSys, HiddenLayerZeroAndRestoreWithoutPictureDrawNothing) {
  hub.AddLayer("beep", 0, 0, 1, false);  // layer 0 is no picture
  hub.AddLayer("red", 5, 5, 1, false);
  Settle();
  hub.GetLayer(0)->SetFrame(-1);
  hub.GetLayer(1)->SetFrame(-1);
  hub.Render();
  EXPECT_TRUE(hub.GetLayer(0)->Visible);
  EXPECT_FALSE(hub.GetLayer(1)->Visible);
  EXPECT_EQ(TGolden(W, H, kSentinel).Diff(Back()), "");
}

TEST_F(GameSys, OffsetAndScaleApplyToLayersThatAreNotFixed) {
  TRGameSys tall(&list, nullptr);
  tall.SetScreenSize(20, 320);
  tall.AddLayer("red", 0, 300, 1, false);
  tall.AddLayer("blue", 10, 300, 1, true);
  tall.OffsetY = -100;
  tall.Render();
  // The scrolled red moves from y = 300 to 200 while the fixed blue stays at 300, so the union
  // runs from 200 to 310.
  EXPECT_EQ(tall.DirtyRect, (TRect{0, 200, 20, 310}));
  EXPECT_EQ(tall.BackBuffer().PixelColor(0, 200), kRed);
  EXPECT_EQ(tall.BackBuffer().PixelColor(9, 209), kRed);
  EXPECT_EQ(tall.BackBuffer().PixelColor(10, 300), kBlue);
  // This point lies inside DirtyRect, but no layer covers it. The union is a report of what
  // changed and is not itself painted.
  EXPECT_EQ(tall.BackBuffer().PixelColor(0, 300), clBlack);

  hub.AddLayer("bg", 0, 0, 1, true);
  hub.AddLayer("strip", 3, 2, 3, false);
  // Scales are percentages. The strip's 4 x 3 frame becomes 8 x 9, so it covers 7, 6 to 15, 15,
  // and the offset is added after scaling. The fixed background ignores all three settings.
  hub.ScaleX = 200;
  hub.ScaleY = 300;
  hub.OffsetX = 1;
  hub.Render();
  TGolden want(W, H, kSentinel);
  want.Fill({0, 0, W, H}, Background);
  // Left 3 * 2 + 1, top 2 * 3; each pixel of the strip's frame 0 doubled across, tripled down.
  want.Fill({7, 6, 15, 15}, [](int32_t x, int32_t y) { return (x - 7) / 2 == 1 && (y - 6) / 3 == 1 ? kKey : kRed; });
  EXPECT_EQ(want.Diff(Back()), "");
}

TEST_F(GameSys, LayersOverUnloadedOrUnlistedItemsDrawNothing) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("red", 10, 10, 1, false);
  hub.AddLayer("nosuchname", 0, 0, 1, false);
  // An unknown name still takes a layer slot, with index -1 and no item, so the numbers of later
  // layers do not shift.
  EXPECT_EQ(hub.GetLayer(2)->Index, -1);
  EXPECT_EQ(hub.GetLayer(2)->Item(), nullptr);
  Settle();
  Item("red").Unload();
  hub.GetLayer(1)->Dirty = true;
  hub.GetLayer(2)->Dirty = true;
  hub.Render();
  EXPECT_EQ(TGolden(W, H, kSentinel).Diff(Back()), "");
  // A background that is gone restores nothing either.
  Item("bg").Unload();
  hub.GetLayer(1)->SetFrame(-1);
  hub.Render();
  EXPECT_EQ(TGolden(W, H, kSentinel).Diff(Back()), "");
  // Loaded again, it draws again.
  Item("red").Load();
  // The layer finds its item again after the reload, with no new AddLayer needed.
  hub.GetLayer(1)->SetFrame(0);
  hub.Render();
  EXPECT_EQ(Back().PixelColor(15, 15), kRed);
  // Drawing looks items up quietly. Index -1 and unloaded items must not bring up the box that
  // GetItem shows for a bad index.
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(GameSys, LayerTableLimitsNamesAndClearing) {
  // The table holds 128 layers and the last two calls are ignored without an error. Layers 7 and 9
  // share a name to show that a lookup returns the first, and that case matters.
  for (int i = 0; i < 130; ++i) hub.AddLayer(i == 7 || i == 9 ? "green" : "red", i, 0, 1, true);
  EXPECT_EQ(hub.LayerCount(), 128);
  EXPECT_EQ(hub.GetLayer(127)->X, 127);
  EXPECT_EQ(hub.GetLayer(128), nullptr);
  EXPECT_EQ(hub.IndexOfLayer("green"), 7);
  EXPECT_EQ(hub.IndexOfLayer("red"), 0);
  EXPECT_EQ(hub.IndexOfLayer("Green"), -1);
  hub.Render();
  hub.SetScreenSize(W, H);
  EXPECT_TRUE(hub.GetLayer(50)->Dirty);
  // The last layer starts at 127 and is 10 wide, hence 137, although the screen is only 40 wide.
  EXPECT_EQ(hub.DirtyRect, (TRect{0, 0, 137, 10}));  // not clipped, kept by SetScreenSize
  hub.ClearLayers();
  EXPECT_EQ(hub.LayerCount(), 0);
  EXPECT_EQ(hub.IndexOfLayer("red"), -1);
}

TEST_F(GameSys, SoundsStartAndStopOnChannels) {
  hub.PlaySound("beep", 0);
  hub.PlaySoundLoop("beep", 1);
  // A status of 1 is a single play, 5 a loop and 0 a stopped channel.
  EXPECT_EQ(hub.GetChannel(0)->GetStatus(), 1u);
  EXPECT_EQ(hub.GetChannel(1)->GetStatus(), 5u);
  EXPECT_TRUE(Item("beep").Loaded);
  // A request for a loaded item sets its age to 0 and then ages every loaded item by one, itself
  // included.
  EXPECT_EQ(Item("beep").Age, 1);  // requested twice
  // Two channels, two independent plays: the one-shot ends, the loop goes on.
  sound.device->Render(sound.device->OutputRate());
  EXPECT_EQ(hub.GetChannel(0)->GetStatus(), 0u);
  EXPECT_EQ(hub.GetChannel(1)->GetStatus(), 5u);
  hub.StopSound(1);
  EXPECT_EQ(hub.GetChannel(1)->GetStatus(), 0u);
  // Each play is a load request.
  Item("red").Load();
  EXPECT_EQ(Item("beep").Age, 2);
  // The calls by index take the channel first, while those by name take it last.
  hub.PlaySoundIndex(2, list.IndexOf("beep"));
  EXPECT_EQ(hub.GetChannel(2)->GetStatus(), 1u);
  EXPECT_EQ(Item("beep").Age, 1);
  EXPECT_EQ(Item("red").Age, 1);
  hub.PlaySoundIndexLoop(3, list.IndexOf("beep"));
  EXPECT_EQ(hub.GetChannel(3)->GetStatus(), 5u);
  EXPECT_EQ(hub.GetChannel(8), nullptr);
}

// Each case first starts a loop on channel 1, so status 0 proves that the failed play stopped it.
// A wrong name or kind is silent, but a bad index shows one box. The picture must not get loaded
// on the way.
TEST_F(GameSys, PlayingWhatIsNoSoundStopsTheChannel) {
  struct Case {
    const char* what;
    std::function<void()> play;
    size_t boxes;
  } cases[] = {
      {"picture", [&] { hub.PlaySound("red", 1); }, 0},
      {"unlisted", [&] { hub.PlaySoundLoop("nothing", 1); }, 0},
      {"picture index", [&] { hub.PlaySoundIndex(1, list.IndexOf("red")); }, 0},
      {"index past the list", [&] { hub.PlaySoundIndexLoop(1, list.Count()); }, 1},
      {"negative index", [&] { hub.PlaySoundIndex(1, -1); }, 1},
  };
  for (const auto& c : cases) {
    boxes.Clear();
    hub.PlaySoundLoop("beep", 1);
    ASSERT_EQ(hub.GetChannel(1)->GetStatus(), 5u);
    c.play();
    EXPECT_EQ(hub.GetChannel(1)->GetStatus(), 0u) << c.what;
    EXPECT_EQ(boxes.Boxes().size(), c.boxes) << c.what;
    EXPECT_FALSE(Item("red").Loaded) << c.what;
  }
  // The boxes are cleared at the start of a case, not at its end, so the one from the last case is
  // still there.
  EXPECT_EQ(boxes.Boxes().back().caption, "DOZ");
}

// Without a sound component there are no channels at all. With one, an item that has no wave data
// still counts as loaded, and playing it silences what the channel was playing before.
TEST_F(GameSys, SoundWithoutComponentOrBufferIsSilent) {
  TRGameSys mute(&list, nullptr);
  mute.PlaySound("beep", 0);
  EXPECT_EQ(mute.GetChannel(0), nullptr);
  // A sound item whose files are missing leaves the channel without a buffer.
  dir.PutText("data/list2.txt", "Wav,ghost,ghost.wav\n");
  list.LoadFromFile(dir.Path("data/list2.txt"));
  hub.PlaySoundLoop("beep", 4);
  hub.PlaySound("ghost", 4);
  EXPECT_EQ(hub.GetChannel(4)->GetStatus(), 0u);
  EXPECT_TRUE(Item("ghost").Loaded);
}

TEST_F(GameSys, MovieLayersAdvanceByTheFrameInterval) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("mv", 4, 5, 1, false);
  TRGameImage* mv = hub.GetLayer(1);
  EXPECT_EQ(mv->Width, 16);
  EXPECT_EQ(mv->FrameHeight, 8);
  // The movie belongs to the list item, so its current frame can be watched here while the hub
  // moves it on.
  TRIXMovie& movie = *Item("mv").Movie;
  hub.Render();
  TGolden want(W, H, kSentinel);
  want.Fill({0, 0, W, H}, Background);
  want.Fill({4, 5, 12, 13}, kKey);
  want.Fill({12, 5, 20, 13}, kRed);
  EXPECT_EQ(want.Diff(Back()), "");
  // 30 frames a second is 33 ms a frame: the second 33 ms step moves on,
  // and from then on every one.
  FillBack(kSentinel);
  hub.Render();
  EXPECT_EQ(movie.CurrentFrame, 1);
  EXPECT_EQ(hub.DirtyRect, (TRect{4, 5, 20, 13}));
  TGolden next(W, H, kSentinel);
  next.Fill({4, 5, 12, 13}, kKey);
  next.Fill({12, 5, 20, 13}, kGreen);
  EXPECT_EQ(next.Diff(Back()), "");
  hub.Render();
  EXPECT_EQ(movie.CurrentFrame, 2);
  // Frame 2 is the last of three, so the next step goes back to the first.
  hub.Render();
  EXPECT_EQ(movie.CurrentFrame, 0);
  // A movie that does not move on is not redrawn.
  hub.FrameInterval = 0;
  hub.Render();
  EXPECT_EQ(movie.CurrentFrame, 0);
  EXPECT_EQ(hub.DirtyRect, NoRect);
}

// The left block has the colour of the movie's top-left pixel and is left out, so the background
// drawn in the same render shows there.
TEST_F(GameSys, TransparentMovieKeysItsTopLeftColour) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("mv", 4, 5, 1, false);
  hub.GetLayer(1)->Transparent = true;
  hub.Render();
  TGolden want(W, H, kSentinel);
  want.Fill({0, 0, W, H}, Background);
  want.Fill({12, 5, 20, 13}, kRed);
  EXPECT_EQ(want.Diff(Back()), "");
  EXPECT_TRUE(Item("mv").Movie->Transparent);  // stays set for other users
}

TEST_F(GameSys, HiddenMovieLayerDoesNotAdvance) {
  hub.AddLayer("mv", 0, 0, 1, true);  // layer 0 hidden stays visible but is never drawn
  hub.GetLayer(0)->SetFrame(-1);
  // Each step is now much longer than the 33 ms of one frame. The frame still stays at 0 through
  // three renders, so time passed while hidden does not count.
  hub.FrameInterval = 1000;
  for (int i = 0; i < 3; ++i) hub.Render();
  EXPECT_EQ(Item("mv").Movie->CurrentFrame, 0);
  EXPECT_TRUE(hub.GetLayer(0)->Visible);
  hub.GetLayer(0)->SetFrame(0);
  hub.Render();
  EXPECT_EQ(Item("mv").Movie->CurrentFrame, 1);
}

// Releasing the items leaves the layers in place, and dirty layers without data draw nothing.
// After a reload the same layer works again: x = 12 is its left edge 4 plus the 8 pixels of the
// magenta block.
TEST_F(GameSys, LayerOverAnUnloadedMovieIsHarmless) {
  hub.AddLayer("bg", 0, 0, 1, false);
  hub.AddLayer("mv", 4, 5, 1, false);
  Settle();
  list.ReleaseMemory(0);  // everything goes, the movie and the background too
  hub.GetLayer(1)->Dirty = true;
  hub.GetLayer(0)->Dirty = true;
  hub.Render();
  EXPECT_EQ(TGolden(W, H, kSentinel).Diff(Back()), "");
  Item("mv").Load();
  hub.GetLayer(1)->Dirty = true;
  hub.Render();
  EXPECT_EQ(Back().PixelColor(12, 5), kRed);
}

TEST_F(GameSys, LayerOverAMovieWithoutFramesRaisesTheRewindErrorAndIsNotAdded) {
  dir.Put("data/empty.rix", rixtest::Build(16, 8, 30, {}));
  dir.PutText("data/list2.txt", "Mov,empty,empty.rix\n");
  list.LoadFromFile(dir.Path("data/list2.txt"));
  // Loading such a movie raises nothing. The error comes when AddLayer rewinds it to a first frame
  // that does not exist.
  Item("empty").Load();
  ASSERT_TRUE(Item("empty").Loaded);
  ASSERT_EQ(Item("empty").Movie->FrameCount, 0);
  hub.AddLayer("bg", 0, 0, 1, false);
  try {
    hub.AddLayer("empty", 4, 5, 1, false);
    FAIL() << "no error";
  } catch (const EInvalidRix& e) {
    EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えました");
  }
  // The failed call must leave no half-made entry behind: the next layer gets index 1.
  EXPECT_EQ(hub.LayerCount(), 1);
  hub.AddLayer("red", 0, 0, 1, false);
  EXPECT_EQ(hub.LayerCount(), 2);
  EXPECT_EQ(hub.GetLayer(1)->Name, "red");
}

TEST_F(GameSys, HiddenLayerRestoresFromItsOwnPositionIntoItsScrolledPlace) {
  hub.AddLayer("bg", 0, 0, 1, true);
  hub.AddLayer("blue", 8, 10, 1, false);
  hub.OffsetY = -4;
  Settle();
  hub.GetLayer(1)->SetFrame(-1);
  hub.Render();
  EXPECT_EQ(hub.DirtyRect, (TRect{8, 6, 18, 16}));
  // Layer 0's pixels under the layer's own rectangle, without the offset.
  TGolden want(W, H, kSentinel);
  // The layer sits at y = 10 and is shown at 6. The pixels for screen row 6 come from background
  // row 10, hence y + 4.
  want.Fill({8, 6, 18, 16}, [](int32_t x, int32_t y) { return Background(x, y + 4); });
  EXPECT_EQ(want.Diff(Back()), "");
}
