// Mouse, wheel and key routing, the edit boxes, scrolling and the
// full-screen switch.
#include "AppFixture.h"
#include "devices/display/Pelnor.h"
#include "runtime/RGameSys.h"
#include "slot/SlotSystem.h"

namespace {

using K = TWindowEvent::TKind;

// Only the kind and the key are set; the other fields keep the defaults of TWindowEvent, so Shift,
// Control and Repeat must be set on the result where a test needs them. The events go straight
// into HandleEvent, so what they change can be checked on the next line. Only what is worked out
// in a frame, such as the cursor, needs a Frame() in between.
TWindowEvent Ev(K kind, uint16_t key = 0) {
  TWindowEvent e;
  e.Kind = kind;
  e.Key = key;
  return e;
}
// Typed characters come as one TextInput event holding the whole string, apart from the KeyDown
// events. That is why the tests send words through here but Back, Tab and Ctrl+C as keys.
TWindowEvent Text(const std::string& t) {
  TWindowEvent e;
  e.Kind = K::TextInput;
  e.Text = t;
  return e;
}

// The rule depends on both values only when the reels are ready: credit 3 pulls the lever, credit
// 0 does not. Spinning reels give true even with credit 0, and stopped reels give false even with
// credit 3. The function is static, so no form is started here.
TEST(SpaceKey, LeverOnlyWhenTheReelsAreNotStoppedAndCreditOrSpin) {
  struct {
    int32_t state, credit;
    bool lever;
  } cases[] = {{vrkslot::kStateReady, 3, true},    {vrkslot::kStateReady, 0, false},
               {vrkslot::kStateSpinning, 0, true}, {vrkslot::kStateSpinning, 3, true},
               {vrkslot::kStateStopped, 3, false}, {vrkslot::kStateStopped, 0, false}};
  for (auto c : cases) EXPECT_EQ(TvrkSlot_00::SpacePressesLever(c.state, c.credit), c.lever) << c.state << "/" << c.credit;
}

// The right press has to come first. A left press leaves Reg1 at 7, after which a click point
// wrongly run by the right button would no longer show. Both buttons store the position.
TEST_F(AppTest, LeftClickRunsTheClickPointBeforeTakingThePosition) {
  ASSERT_TRUE(Start());
  Frame();
  form_->HandleEvent(MouseEvent(K::MouseDown, 20, 30, TMouseButton::Right));
  EXPECT_EQ(Value("Reg1"), 0) << "a right click runs no click point";
  EXPECT_EQ(form_->MouseX, 20);
  EXPECT_EQ(form_->MouseY, 30);
  form_->HandleEvent(MouseEvent(K::MouseDown, 40, 50, TMouseButton::Left));
  EXPECT_EQ(Value("Reg1"), 7);
  EXPECT_EQ(form_->MouseX, 40);
  form_->HandleEvent(MouseEvent(K::MouseMove, 41, 52, TMouseButton::Left));
  EXPECT_EQ(form_->MouseY, 52);
  // The drag flag is set by hand and the release names the right button, so the flag can only fall
  // if the release handler ignores which button it was.
  form_->DraggingContrast = true;
  form_->HandleEvent(MouseEvent(K::MouseUp, 42, 53, TMouseButton::Right));
  EXPECT_EQ(form_->MouseX, 42);
  EXPECT_FALSE(form_->DraggingContrast) << "any button release ends the slider drags";
}

// A move only stores the position; the cursor is chosen in the next frame from the position stored
// then. So the hand is still there after the move to 600, 100 and goes with the Frame() that
// follows. The press at the end confirms that the spot with the default cursor has no click point.
TEST_F(AppTest, HoverOverAClickPointShowsTheHand) {
  ASSERT_TRUE(Start());
  form_->HandleEvent(MouseEvent(K::MouseMove, 100, 100, TMouseButton::Left));
  Frame();
  EXPECT_EQ(form_->Window().CursorKind(), TCursorKind::Custom1);
  form_->HandleEvent(MouseEvent(K::MouseMove, 600, 100, TMouseButton::Left));
  EXPECT_EQ(form_->Window().CursorKind(), TCursorKind::Custom1) << "the cursor follows in the frame";
  Frame();
  EXPECT_EQ(form_->Window().CursorKind(), TCursorKind::Default);
  form_->HandleEvent(MouseEvent(K::MouseDown, 600, 100, TMouseButton::Left));
  EXPECT_EQ(Value("Reg1"), 0) << "no click point there";
}

// The mouse is moved to 300, 300 first because Enter clicks at the stored position. The key-up is
// sent before the key-down for the same reason as in the click test: once Reg1 is 7, a second run
// would not be seen.
TEST_F(AppTest, KeysWithoutAMachine) {
  ASSERT_TRUE(Start());
  Frame();
  form_->HandleEvent(MouseEvent(K::MouseMove, 300, 300, TMouseButton::Left));
  form_->HandleEvent(Ev(K::KeyUp, vk::Return));
  EXPECT_EQ(Value("Reg1"), 0) << "key-ups do nothing without a machine";
  form_->HandleEvent(Ev(K::KeyDown, vk::Return));
  EXPECT_EQ(Value("Reg1"), 7) << "Enter clicks at the mouse position";
  // Escape asks whether to end the game. The answer No keeps the form running for the scroll keys
  // and F5 below.
  boxes_.SetAnswer(TMsgResult::No);
  form_->HandleEvent(Ev(K::KeyDown, vk::Escape));
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "終了しますか?");
  form_->HandleEvent(Ev(K::KeyDown, vk::Down));
  EXPECT_EQ(form_->GameSys()->OffsetY, -8);
  TWindowEvent repeat = Ev(K::KeyDown, vk::Down);
  repeat.Repeat = true;
  form_->HandleEvent(repeat);
  EXPECT_EQ(form_->GameSys()->OffsetY, -16) << "a repeated key-down counts like the first";
  form_->HandleEvent(Ev(K::KeyDown, vk::Up));
  EXPECT_EQ(form_->GameSys()->OffsetY, -8);
  form_->HandleEvent(Ev(K::KeyDown, vk::F5));
  EXPECT_FALSE(form_->Windowed());
}

// With a machine the same keys take other routes: Escape asks nothing and Enter leaves Reg1 at 0.
// Down still scrolls by 8, so the wheel's 16 on top of it gives -24.
TEST_F(AppTest, KeysWithAMachine) {
  ASSERT_TRUE(Start());
  Frame();
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  form_->HandleEvent(Ev(K::KeyDown, vk::Escape));
  EXPECT_TRUE(boxes_.Boxes().empty()) << "Escape does nothing while a machine exists";
  form_->HandleEvent(Ev(K::KeyDown, vk::Down));
  EXPECT_EQ(form_->GameSys()->OffsetY, -8);
  form_->HandleEvent(Ev(K::WheelDown));
  EXPECT_EQ(form_->GameSys()->OffsetY, -24) << "the wheel moves 16 with a machine";
  form_->HandleEvent(Ev(K::KeyDown, vk::Return));
  EXPECT_EQ(Value("Reg1"), 0) << "Enter goes to the machine, not to the click points";
  // Space with no credit on stopped reels is the one-click play: medals come in.
  TvrkSlotSystem& machine = *form_->vrkSlotSystem();
  // With the pending credit at 0, an amount above 0 after the key can only have come from Space.
  // The key-up must follow, since the machine keeps the pressed button in HeldAction until the
  // release sets it back to -1.
  machine.Numbers[vrkslot::kNumCredit].Pending = 0;
  machine.Wait = 0;
  form_->HandleEvent(Ev(K::KeyDown, vk::Space));
  form_->HandleEvent(Ev(K::KeyUp, vk::Space));
  EXPECT_GT(machine.Numbers[vrkslot::kNumCredit].Pending, 0) << "Space inserted medals";
  EXPECT_EQ(machine.HeldAction, -1) << "the key release let the button go";
  // F4 and F12 switch between the payout table and the data counter.
  Line("レイヤー追加,短い背景,0,0,1");
  Line("レイヤー追加,マップ,0,0,1");
  // These two lines tell the machine which layers are its payout table and its data counter, and
  // F4 and F12 then act on those layers.
  Line("スロット画像,配役表,短い背景");
  Line("スロット画像,データカウンタ,マップ");
  TRGameImage* table = form_->GameSys()->GetLayer(form_->GameSys()->IndexOfLayer("短い背景"));
  TRGameImage* counter = form_->GameSys()->GetLayer(form_->GameSys()->IndexOfLayer("マップ"));
  ASSERT_TRUE(table && counter);
  // Frame -1 hides a layer and 0 shows its first picture. The table is hidden beforehand so that
  // its 0 after F4 is the key's doing. Each key shows its own layer and hides the other one.
  table->SetFrame(-1);
  form_->HandleEvent(Ev(K::KeyDown, vk::F4));
  EXPECT_EQ(table->Frame, 0);
  EXPECT_EQ(counter->Frame, -1);
  form_->HandleEvent(Ev(K::KeyUp, vk::F4));
  form_->HandleEvent(Ev(K::KeyDown, vk::F12));
  EXPECT_EQ(table->Frame, -1);
  EXPECT_EQ(counter->Frame, 0);
  form_->HandleEvent(Ev(K::KeyDown, vk::F5));
  EXPECT_FALSE(form_->Windowed());
}

// The offset runs from 600 - 1000 = -400 to 0. Without a machine one wheel step is 40, so twelve
// steps down would reach -480 and are held at -400. One step up gives -360, and twelve more would
// reach 120 but stop at 0.
TEST_F(AppTest, ScrollingStaysInsideTheBackground) {
  ASSERT_TRUE(Start());
  Frame();
  for (int i = 0; i < 12; ++i) form_->HandleEvent(Ev(K::WheelDown));
  EXPECT_EQ(form_->GameSys()->OffsetY, -400) << "1000 rows on a 600-row screen";
  // No frame has run since the scrolling, so the redraw mark it put on layer 0 is still standing.
  EXPECT_TRUE(form_->GameSys()->GetLayer(0)->Dirty);
  form_->HandleEvent(Ev(K::WheelUp));
  EXPECT_EQ(form_->GameSys()->OffsetY, -360);
  for (int i = 0; i < 12; ++i) form_->HandleEvent(Ev(K::WheelUp));
  EXPECT_EQ(form_->GameSys()->OffsetY, 0);
  // At 50 percent the 1000 rows take up 500, and 600 - 500 would be a positive lower limit. A
  // background shorter than the screen must therefore stay at 0 instead of being pushed down by
  // 100.
  form_->GameSys()->ScaleY = 50;  // 500 rows on show: shorter than the screen
  form_->ScrollBy(-8);
  EXPECT_EQ(form_->GameSys()->OffsetY, 0);
}

// The scroll limit comes from the height of layer 0's picture, which can be absent in two ways:
// first the layer exists but its picture does not, then ClearLayers removes the layer itself.
// ScrollBy has to check for both before it reads a height.
TEST_F(AppTest, ScrollingWithoutABackgroundPictureDoesNothing) {
  WriteScript({"画面サイズ,800,600", "レイヤー追加,無い絵,0,0,1", "待機,-1"});
  ASSERT_TRUE(Start());
  form_->ScrollBy(-40);
  EXPECT_EQ(form_->GameSys()->OffsetY, 0);
  form_->GameSys()->ClearLayers();
  form_->ScrollBy(-40);
  EXPECT_EQ(form_->GameSys()->OffsetY, 0);
}

// While a box has the focus it takes every key sent here, even those it has no use for: Escape
// opens no question and Down leaves the offset at 0. Back removes one whole character, not one
// byte of its UTF-8 form. Hiding the boxes gives the keys back to the form.
TEST_F(AppTest, EditBoxesTakeTheKeysWhileFocused) {
  ASSERT_TRUE(Start());
  Frame();
  Line("入力開始");
  EXPECT_TRUE(form_->EditName.Visible());
  EXPECT_TRUE(form_->EditMail.Visible());
  EXPECT_TRUE(form_->EditName.Focused());
  form_->HandleEvent(Text("ピヴァ"));
  form_->HandleEvent(Ev(K::KeyDown, vk::Back));
  form_->HandleEvent(Ev(K::KeyDown, vk::Escape));
  form_->HandleEvent(Ev(K::KeyDown, vk::Down));
  EXPECT_TRUE(boxes_.Boxes().empty()) << "Escape went to the box";
  EXPECT_EQ(form_->GameSys()->OffsetY, 0);
  EXPECT_EQ(form_->EditName.Text(), "ピヴ");
  form_->HandleEvent(Ev(K::KeyDown, vk::Tab));
  EXPECT_TRUE(form_->EditMail.Focused());
  form_->HandleEvent(Text("a@b.jp"));
  EXPECT_EQ(form_->EditMail.Text(), "a@b.jp");
  // A click on a box focuses it; a click elsewhere goes to the form.
  form_->HandleEvent(MouseEvent(K::MouseDown, 280, 295, TMouseButton::Left));
  EXPECT_TRUE(form_->EditName.Focused());
  EXPECT_EQ(Value("Reg1"), 0);
  // The boxes are painted in the frame, so one must run before the pixel is read. The point 540,
  // 300 lies well to the right of the short text and shows the box's ground, not a letter.
  Frame();
  EXPECT_EQ(form_->Window().ClientPixel(540, 300), 0x262853u) << "the box is drawn in its colour";
  Line("入力終了");
  EXPECT_FALSE(form_->EditName.Visible());
  EXPECT_EQ(form_->Window().ClientPixel(540, 300), 0x0000C8u) << "the picture under it shows again";
  form_->HandleEvent(Ev(K::KeyDown, vk::Down));
  EXPECT_EQ(form_->GameSys()->OffsetY, -8) << "keys reach the form again";
  EXPECT_EQ(form_->EditName.Text(), "ピヴ") << "the text stays for the ranking";
}

// Keys with Shift and Ctrl, and the mouse over the boxes, as the player
// uses single-line boxes: Shift+Tab, a drag that selects, copy and paste,
// and moves and releases that stay with the box.
TEST_F(AppTest, EditBoxesSelectCopyPasteAndKeepTheMouse) {
  // The machine is started only to notice events that slip past the boxes: a release that reached
  // the form would clear its HeldAction.
  ASSERT_TRUE(Start());
  Frame();
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  TvrkSlotSystem& machine = *form_->vrkSlotSystem();
  Line("入力開始");
  form_->HandleEvent(Text("name"));
  auto key = [&](uint16_t k, bool shift, bool control) {
    TWindowEvent e = Ev(K::KeyDown, k);
    e.Shift = shift;
    e.Control = control;
    form_->HandleEvent(e);
  };
  // There are two boxes, so Shift+Tab from the first wraps round to the second, and once more
  // leads back.
  key(vk::Tab, true, false);
  EXPECT_TRUE(form_->EditMail.Focused()) << "Shift+Tab";
  key(vk::Tab, true, false);
  EXPECT_TRUE(form_->EditName.Focused());
  // A drag from the box's left edge past its text selects all of it.
  form_->HandleEvent(MouseEvent(K::MouseDown, 277, 295, TMouseButton::Left));
  EXPECT_EQ(form_->EditName.Caret(), 0u);
  // The press inside the box ties the mouse to it until the release, so this move extends the
  // selection although it is far outside. MouseX still being 0 proves that the form never saw it.
  form_->HandleEvent(MouseEvent(K::MouseMove, 700, 100, TMouseButton::Left));  // outside: still the box's
  EXPECT_EQ(form_->MouseX, 0) << "the move went to the form";
  form_->HandleEvent(MouseEvent(K::MouseUp, 700, 100, TMouseButton::Left));
  EXPECT_EQ(form_->EditName.SelText(), "name");
  // The plain Tab between copy and paste changes the box. The mail box is still empty, so after
  // the paste it holds exactly the copied name.
  key('C', false, true);
  key(vk::Tab, false, false);
  key('V', false, true);
  EXPECT_EQ(form_->EditMail.Text(), "name");
  // A machine button held elsewhere: moves and releases over a box do not reach it.
  machine.HeldAction = vrkslot::kButtonMaxBet;
  form_->HandleEvent(MouseEvent(K::MouseMove, 300, 330, TMouseButton::Left));
  form_->HandleEvent(MouseEvent(K::MouseUp, 300, 330, TMouseButton::Left));
  EXPECT_EQ(machine.HeldAction, vrkslot::kButtonMaxBet);
  EXPECT_EQ(form_->MouseX, 0);
  form_->HandleEvent(MouseEvent(K::MouseMove, 100, 100, TMouseButton::Left));
  form_->HandleEvent(MouseEvent(K::MouseUp, 100, 100, TMouseButton::Left));
  EXPECT_EQ(machine.HeldAction, -1) << "away from the boxes the form lets it go";
  EXPECT_EQ(form_->MouseX, 100);
}

// The form compares the whole command value, so SC_MAXIMIZE with a low bit added does not switch.
// The position is saved on entering full screen and put back on leaving it, and the two registers
// follow the mode for the script.
TEST_F(AppTest, FullScreenSwitchKeepsTheWindowedPosition) {
  ASSERT_TRUE(Start());
  form_->Window().SetLeft(70);
  form_->Window().SetTop(80);
  form_->WMSysCommand(SC_MAXIMIZE | 2);
  EXPECT_TRUE(form_->Windowed()) << "not exactly the maximize command";
  form_->HandleEvent([] {
    TWindowEvent e;
    e.Kind = K::SysCommand;
    e.Command = SC_MAXIMIZE;
    return e;
  }());
  EXPECT_FALSE(form_->Windowed());
  ASSERT_FALSE(display_.creates.empty());
  EXPECT_EQ(display_.creates.back().params.BackBufferFormat, D3DFMT_A8R8G8B8);
  EXPECT_EQ(display_.creates.back().params.BackBufferWidth, 800u);
  EXPECT_TRUE(display_.fullScreenHeld);
  EXPECT_EQ(form_->Window().BorderStyle(), TBorderStyle::None);
  EXPECT_EQ(form_->SavedLeft, 70);
  EXPECT_EQ(form_->SavedTop, 80);
  EXPECT_EQ(Value("RegFullScreen"), 1);
  EXPECT_EQ(Value("RegWindow"), 0);
  Line("スクリーン切替");
  EXPECT_TRUE(form_->Windowed());
  EXPECT_EQ(form_->Window().BorderStyle(), TBorderStyle::Single);
  EXPECT_EQ(form_->Window().Left(), 70);
  EXPECT_EQ(form_->Window().Top(), 80);
  EXPECT_EQ(form_->Window().ClientWidth(), 800);
  // Again from another place: the return takes the place of the latest entry.
  form_->Window().SetLeft(90);
  form_->Window().SetTop(95);
  form_->ToggleFullScreen();
  form_->ToggleFullScreen();
  EXPECT_EQ(form_->Window().Left(), 90);
  EXPECT_EQ(form_->Window().Top(), 95);
  // Closing in full screen writes the place saved on entering it.
  form_->ToggleFullScreen();
  ASSERT_FALSE(form_->Windowed());
  // The left edge is moved while in full screen, so writing the current position would give X = 0
  // instead of the saved 90. The default -9 would show that the key was not written at all.
  form_->Window().SetLeft(0);
  Stop();
  TIniFile ini(folder_.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("Window", "X", -9), 90);
  EXPECT_EQ(ini.ReadInteger("Window", "Y", -9), 95);
}

// After the refusal the form is in full-screen mode with no device, and it has to live through
// that state. Because Windowed() already reports false, the next toggle asks for a window again,
// which succeeds and brings the device back.
TEST_F(AppTest, RefusedFullScreenLeavesTheWindowAsTheComponentSays) {
  display_.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}};  // no 800 x 600 mode: the device is refused
  ASSERT_TRUE(Start());
  EXPECT_EQ(form_->FullScreenFormat, 0);
  form_->ToggleFullScreen();
  // The component reports the mode of the request it could not make.
  EXPECT_FALSE(form_->Windowed());
  EXPECT_EQ(form_->Pelnor()->Device(), nullptr);
  EXPECT_EQ(form_->Window().BorderStyle(), TBorderStyle::None);
  form_->ToggleFullScreen();
  EXPECT_TRUE(form_->Windowed());
  EXPECT_NE(form_->Pelnor()->Device(), nullptr);
  EXPECT_EQ(form_->Window().BorderStyle(), TBorderStyle::Single);
}

}  // namespace
