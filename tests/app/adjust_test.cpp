// The picture-adjust mode: its lines, the sliders and their knobs, the
// display's indicator and the filtered presentation.
#include "AppFixture.h"
#include "runtime/RBitmap.h"

namespace {

using K = TWindowEvent::TKind;

// The fixed y of 580 lies far below the knobs, because a drag is started by a script line and not
// by pressing on a knob.
TWindowEvent Mouse(K kind, int32_t x) { return MouseEvent(kind, x, 580); }

class AdjustTest : public AppTest {
 protected:
  // The base constructor has already written its own data list; this one replaces it, so the
  // base's click map and short picture stay on disk but cannot be named by a script here.
  AdjustTest() {
    folder_.WriteText("data/datalist.txt", {"画像,背景,pic\\bg.bmp", "画像,つまみ,pic\\knob.bmp"});
    folder_.WritePicture("data/pic/knob.bmp", 20, 20, RGBToColor(255, 255, 0));
  }
  // Layer 1: the display's indicator; 2, 3, 4: the knobs.
  void StartScreen() {
    ASSERT_TRUE(Start({"画面サイズ,800,600", "レイヤー追加,背景,0,0,1", "レイヤー追加,つまみ,0,0,1",
                       "レイヤー追加,つまみ,0,30,1", "レイヤー追加,つまみ,0,60,1", "レイヤー追加,つまみ,0,90,1",
                       "@待ち", "待機,-1", "ジャンプ,@待ち"}));
    // Draws the first picture, which the presentation test reads from the window before it changes
    // anything.
    Frame();
  }
  void Move(int32_t x) { form_->HandleEvent(Mouse(K::MouseMove, x)); }
  int32_t KnobX(int32_t layer) { return form_->GameSys()->GetLayer(layer)->X; }
  int32_t Indicator() { return form_->GameSys()->GetLayer(1)->Frame; }
};

// Each slider goes through the same cycle: moves before its line do nothing, moves after it set
// value and knob, and a release freezes both. The knob's left edge belongs 10 pixels left of the
// mouse, half the width of the 20-pixel picture, which is why x = 310 stands for the middle
// position 300.
TEST_F(AdjustTest, SlidersFollowTheMouseUntilAButtonIsReleased) {
  StartScreen();
  Line("コンフィグモード開始");
  Line("コンフィグバー,left,middle,right");  // no numbers: 0, 300, 600
  EXPECT_EQ(form_->SliderMin, 0);
  EXPECT_EQ(form_->SliderMid, 300);
  EXPECT_EQ(form_->SliderMax, 600);
  struct {
    const char* word;
    int32_t TvrkSlot_00::*value;
    int32_t layer;
  } sliders[] = {{"Config明度", &TvrkSlot_00::Brightness, 2},
                 {"Configコントラスト", &TvrkSlot_00::Contrast, 3},
                 {"Config彩度", &TvrkSlot_00::Saturation, 4}};
  for (const auto& s : sliders) {
    SCOPED_TRACE(s.word);
    Move(310);
    EXPECT_EQ(form_.get()->*s.value, 0) << "no drag before the line";
    Line(s.word);
    EXPECT_EQ(form_.get()->*s.value, 0);
    EXPECT_EQ(KnobX(s.layer), 300);
    // With the bar at 0, 300, 600, x = 460 puts the knob at 450, halfway up the right side, so the
    // value is 50. The last row shows the rounding: 161 gives 151, which is -49.67 and is cut to
    // -49, and the knob is then placed from the value, at 300 - 147 = 153. Positions beyond the
    // bar stop at its ends.
    struct {
      int32_t x, value, knob;
    } moves[] = {{610, 100, 600}, {10, -100, 0}, {460, 50, 450}, {160, -50, 150}, {900, 100, 600}, {-400, -100, 0},
                 {161, -49, 153}};
    for (auto m : moves) {
      Move(m.x);
      EXPECT_EQ(form_.get()->*s.value, m.value) << m.x;
      EXPECT_EQ(KnobX(s.layer), m.knob) << m.x;
      EXPECT_TRUE(form_->GameSys()->GetLayer(s.layer)->Dirty);
    }
    // The button state is not looked at before this: the drag was begun by the line, and only the
    // release event ends it.
    form_->HandleEvent(Mouse(K::MouseUp, 161));
    Move(610);
    EXPECT_EQ(form_.get()->*s.value, -49) << "released";
  }
  // The mode off: a drag line starts nothing and moves drag nothing.
  Line("Config明度");
  Move(460);
  EXPECT_EQ(form_->Brightness, 50);
  // Leaving the mode stops the running drag without a release, so the next move must leave the 50
  // alone.
  Line("コンフィグモード終了");
  Move(610);
  EXPECT_EQ(form_->Brightness, 50);
  form_->HandleEvent(Mouse(K::MouseUp, 610));
  Line("Config明度");
  EXPECT_FALSE(form_->DraggingBrightness);
  // "ConfigInit" puts every value back to 0 and the knobs in the middle.
  Line("コンフィグモード開始");
  Line("ConfigInit");
  for (const auto& s : sliders) {
    EXPECT_EQ(form_.get()->*s.value, 0);
    EXPECT_EQ(KnobX(s.layer), 300);
  }
}

// The value is a share of the distance between the middle and one end, so a side of width 0 has no
// value to offer and the old one must stand instead of a division by zero.
TEST_F(AdjustTest, ASideWithoutWidthKeepsTheValue) {
  StartScreen();
  Line("コンフィグモード開始");
  form_->SetContrast(40);
  EXPECT_EQ(KnobX(3), 0) << "all three positions 0 before any bar line";
  Move(500);
  Line("Configコントラスト");
  Move(100);
  EXPECT_EQ(form_->Contrast, 40);
  form_->HandleEvent(Mouse(K::MouseUp, 100));
  // Equal left and middle: the left side keeps the value, the right works.
  Line("コンフィグバー,100,100,300");
  // The bar line places the knobs from the values already held: 40 percent of the way from 100 to
  // 300 is 180.
  EXPECT_EQ(KnobX(3), 180);
  Line("Configコントラスト");
  Move(50);
  EXPECT_EQ(form_->Contrast, 40);
  Move(210);
  EXPECT_EQ(form_->Contrast, 50);
  EXPECT_EQ(KnobX(3), 200);
  // Extreme positions neither overflow nor leave -100..100.
  Line("コンフィグバー,-2147483648,2147483647,-2147483648");
  // The drag from above is still running. The distance from left to middle is 4294967295 here, and
  // 10 less than the first x falls below the 32-bit range, so plain int32_t arithmetic would
  // overflow.
  for (int32_t x : {-2147483647, 0, 2147483647}) {
    Move(x);
    EXPECT_GE(form_->Contrast, -100);
    EXPECT_LE(form_->Contrast, 100);
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// The three positions are stored one by one as their fields are read, so an incomplete line leaves
// the earlier ones changed. The knobs are placed only after the third.
TEST_F(AdjustTest, BarLineWithoutItsFieldsStopsAtTheFirstMissingOne) {
  StartScreen();
  Line("コンフィグモード開始");
  Line("コンフィグバー,5,6");
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  // Field 0 is the command word, so with two numbers given the first missing index is 3.
  EXPECT_EQ(boxes_.Boxes()[0].text, "リストのインデックスが範囲を超えています (3)");
  EXPECT_EQ(form_->SliderMin, 5);
  EXPECT_EQ(form_->SliderMid, 6);
  EXPECT_EQ(form_->SliderMax, 0);
  EXPECT_EQ(KnobX(2), 0) << "the knobs were not placed";
  // Other lines are no picture-adjust lines and change nothing.
  for (const char* line : {"コンフィグバー2,1,2,3", "configon", "ConfigOn "}) Line(line);
  EXPECT_EQ(form_->SliderMin, 5);
  EXPECT_FALSE(form_->AdjustDisplay);
  EXPECT_EQ(boxes_.Boxes().size(), 1u);
}

// The indicator layer shows frame 0 while the display is on and is hidden with frame -1 while it
// is off. Entering the mode only brings it in line with the switch; each ConfigOn line flips both.
TEST_F(AdjustTest, DisplaySwitchAndItsIndicator) {
  StartScreen();
  Line("ConfigOn");
  EXPECT_FALSE(form_->AdjustDisplay) << "outside the mode the line goes nowhere";
  EXPECT_EQ(Indicator(), 0);
  Line("コンフィグモード開始");
  EXPECT_TRUE(form_->AdjustMode);
  EXPECT_EQ(Indicator(), -1) << "shown as the display stands, not toggled";
  Line("ConfigOn");
  EXPECT_TRUE(form_->AdjustDisplay);
  EXPECT_EQ(Indicator(), 0);
  Line("ConfigOn");
  EXPECT_FALSE(form_->AdjustDisplay);
  EXPECT_EQ(Indicator(), -1);
  Line("ConfigOn");
  Line("コンフィグモード終了");
  EXPECT_FALSE(form_->AdjustMode);
  EXPECT_TRUE(form_->AdjustDisplay) << "the display stays on after the mode";
  Line("コンフィグモード開始");
  EXPECT_TRUE(form_->AdjustDisplay);
  EXPECT_EQ(Indicator(), 0);
}

TEST_F(AdjustTest, PresentationFiltersTheWholeFrameWhileTheDisplayIsOn) {
  StartScreen();
  // Window pixels read as 0xRRGGBB. Brightness 100 adds 100 to each channel: (0, 0, 200) becomes
  // (100, 100, 255), blue being capped at 255.
  constexpr uint32_t kBlue = 0x0000C8, kLighter = 0x6464FF;  // (0, 0, 200) and 100 brighter
  EXPECT_EQ(form_->Window().ClientPixel(400, 300), kBlue);
  Line("コンフィグモード開始");
  Line("ConfigOn");
  Frame();
  EXPECT_EQ(form_->Window().ClientPixel(400, 300), kBlue) << "every value 0: unfiltered";
  EXPECT_FALSE(form_->PictureAdjustShown());
  form_->SetBrightness(100);
  EXPECT_TRUE(form_->PictureAdjustShown());
  Frame();
  // The whole frame, not only what changed (the brightness knob).
  EXPECT_EQ(form_->Window().ClientPixel(400, 300), kLighter);
  EXPECT_EQ(form_->Window().ClientPixel(799, 599), kLighter);
  EXPECT_EQ(form_->AdjustBitmap->Width(), 800);
  EXPECT_EQ(form_->AdjustBitmap->Height(), 600);
  // The filter works on a copy. If it wrote into the back buffer, unchanged areas would grow
  // brighter with each frame.
  EXPECT_EQ(form_->GameSys()->BackBuffer().PixelColor(400, 300), RGBToColor(0, 0, 200)) << "the back buffer stays";
  Frame();
  EXPECT_EQ(form_->Window().ClientPixel(400, 300), kLighter) << "in every frame";
  // Off again: the whole window returns to the unfiltered frame at once,
  // though nothing changed in the back buffer there.
  Line("ConfigOn");
  Frame();
  EXPECT_EQ(form_->Window().ClientPixel(400, 300), kBlue);
  // A slot machine turns the filter off.
  Line("ConfigOn");
  // Brightness is still 100, so switching the display on is enough to bring the filter back, and
  // the next line has something to turn off.
  EXPECT_TRUE(form_->PictureAdjustShown());
  Line("スロットシステム起動");
  EXPECT_FALSE(form_->PictureAdjustShown());
}

}  // namespace
