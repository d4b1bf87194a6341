// The player's input: mouse, wheel and keys routed to the script engine, the
// slot machine and the edit boxes; scrolling; the full-screen switch.
#include "app/SlotMainForm.h"
#include "devices/display/Pelnor.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"
#include "slot/SlotSystem.h"
#include "viewer/MVSys.h"

void TvrkSlot_00::HandleEvent(const TWindowEvent& e) {
  using K = TWindowEvent::TKind;
  switch (e.Kind) {
    case K::KeyDown:
    case K::KeyUp:
    case K::TextInput:
    case K::TextEditing:
      if (EditBoxKey(e)) return;
      if (e.Kind == K::KeyDown) FormKeyDown(e.Key);
      if (e.Kind == K::KeyUp) FormKeyUp(e.Key);
      break;
    case K::MouseDown:
      // A click on a shown edit box goes to the box: it takes the focus, and
      // the left button places the caret and may begin a selection.
      if (TEditBox* box = EditBoxAt(e.X, e.Y)) {
        FocusEdit(*box);
        if (e.Button == TMouseButton::Left) box->MouseDown(*editFont_, e.X, e.Shift);
        DrawEditBoxes();
        window_->Flush();
        return;
      }
      FormMouseDown(e.Button, e.X, e.Y);
      break;
    case K::MouseUp:
    case K::MouseMove:
      if (EditBoxMouse(e)) return;
      if (e.Kind == K::MouseUp) FormMouseUp(e.Button, e.X, e.Y);
      if (e.Kind == K::MouseMove) FormMouseMove(e.X, e.Y);
      break;
    case K::WheelDown: FormMouseWheelDown(); break;
    case K::WheelUp: FormMouseWheelUp(); break;
    case K::Paint: FormPaint(); break;
    case K::SysCommand: WMSysCommand(e.Command); break;
    case K::Close:
      closeRequested_ = true;
      app_.Terminate();
      break;
    case K::None: break;
  }
}

TEditBox* TvrkSlot_00::FocusedEdit() {
  if (EditName.Focused()) return &EditName;
  if (EditMail.Focused()) return &EditMail;
  return nullptr;
}

TEditBox* TvrkSlot_00::EditBoxAt(int32_t x, int32_t y) {
  for (TEditBox* box : {&EditName, &EditMail})
    if (box->Visible() && box->Contains(x, y)) return box;
  return nullptr;
}

void TvrkSlot_00::FocusEdit(TEditBox& box) {
  EditName.SetFocused(&box == &EditName);
  EditMail.SetFocused(&box == &EditMail);
  window_->StartTextInput(box.Left(), box.Top(), box.Width(), box.Height());
}

// While an edit box has the focus every key goes to it only.
bool TvrkSlot_00::EditBoxKey(const TWindowEvent& e) {
  TEditBox* box = FocusedEdit();
  if (!box) return false;
  using K = TWindowEvent::TKind;
  if (e.Kind == K::TextInput) box->InsertText(e.Text);
  if (e.Kind == K::TextEditing) box->SetComposition(e.Text);
  if (e.Kind == K::KeyDown) {
    if (e.Key == vk::Tab) {
      // Tab and Shift+Tab step through the tab order (EditName, EditMail);
      // with two boxes either reaches the other.
      TEditBox* other = box == &EditName ? &EditMail : &EditName;
      if (other->Visible()) FocusEdit(*other);
    } else {
      box->KeyDown(e.Key, e.Shift, e.Control);
    }
  }
  DrawEditBoxes();
  window_->Flush();
  return true;
}

// Mouse moves and releases over a shown edit box go to the box only, as do
// all of them while a box's selection follows the mouse.
bool TvrkSlot_00::EditBoxMouse(const TWindowEvent& e) {
  for (TEditBox* box : {&EditName, &EditMail}) {
    if (!box->Dragging()) continue;
    if (e.Kind == TWindowEvent::TKind::MouseMove) box->MouseMove(*editFont_, e.X);
    else box->MouseUp();
    DrawEditBoxes();
    window_->Flush();
    return true;
  }
  return EditBoxAt(e.X, e.Y) != nullptr;
}

void TvrkSlot_00::FormMouseDown(TMouseButton button, int32_t x, int32_t y) {
  if (button == TMouseButton::Left) advSys_->Click(x, y);
  MouseX = x;
  MouseY = y;
  if (button == TMouseButton::Left && mvSys_) mvSys_->BeginDrag(x, y);
}

void TvrkSlot_00::FormMouseUp(TMouseButton, int32_t x, int32_t y) {
  MouseX = x;
  MouseY = y;
  advSys_->MouseUp();
  if (slotSystem_) slotSystem_->Release();
  if (mvSys_) mvSys_->EndDrag();
  DraggingBrightness = DraggingContrast = DraggingSaturation = false;
}

void TvrkSlot_00::FormMouseMove(int32_t x, int32_t y) {
  MouseX = x;
  MouseY = y;
  if (AdjustMode) {
    if (DraggingBrightness) DragBrightness(x);
    if (DraggingContrast) DragContrast(x);
    if (DraggingSaturation) DragSaturation(x);
  }
}

void TvrkSlot_00::FormMouseWheelDown() { ScrollBy(slotSystem_ ? -16 : -40); }
void TvrkSlot_00::FormMouseWheelUp() { ScrollBy(slotSystem_ ? 16 : 40); }

bool TvrkSlot_00::SpacePressesLever(int32_t reelState, int32_t credit) {
  return reelState != vrkslot::kStateStopped && (credit != 0 || reelState == vrkslot::kStateSpinning);
}

void TvrkSlot_00::FormKeyDown(uint16_t key) {
  if (!slotSystem_) {
    switch (key) {
      case vk::Return: advSys_->Click(MouseX, MouseY); break;
      case vk::Escape: ConfirmQuit(); break;
      case vk::Up: ScrollBy(8); break;
      case vk::Down: ScrollBy(-8); break;
      case vk::F5: ToggleFullScreen(); break;
      default: break;
    }
    return;
  }
  TvrkSlotSystem& slot = *slotSystem_;
  switch (key) {
    case vk::Space:
      if (SpacePressesLever(slot.Reel.State, slot.Credit()))
        slot.Press(0);
      else
        slot.OneClick();
      break;
    case vk::Return: slot.OneClick(); break;
    case 'V': slot.PressStop(0); break;
    case 'B': slot.PressStop(1); break;
    case 'N': slot.PressStop(2); break;
    case vk::Up: ScrollBy(8); break;
    case vk::Down: ScrollBy(-8); break;
    case vk::F4:
    case vk::F12: slot.ToggleInfoView(); break;
    case vk::F5: ToggleFullScreen(); break;
    default: break;
  }
}

void TvrkSlot_00::FormKeyUp(uint16_t key) {
  if (!slotSystem_) return;
  switch (key) {
    case vk::Space:
    case vk::Return: slotSystem_->Release(); break;
    case 'V':
    case 'B':
    case 'N': slotSystem_->ReleaseStop(); break;
    default: break;
  }
}

void TvrkSlot_00::ScrollBy(int32_t delta) {
  TRGameImage* layer = gameSys_->GetLayer(0);
  if (!layer) return;
  TRMDataListItem* item = layer->Item();
  if (!item || !item->Loaded || item->IsMovie || !item->Picture) return;
  int32_t range = static_cast<int32_t>(static_cast<int64_t>(item->Picture->Height()) * gameSys_->ScaleY / 100) -
                  gameSys_->BackBuffer().Height();
  if (range < 0) range = 0;
  int32_t y = gameSys_->OffsetY + delta;
  if (y > 0) y = 0;
  if (y < -range) y = -range;
  gameSys_->OffsetY = y;
  layer->Dirty = true;
}

void TvrkSlot_00::WMSysCommand(uint32_t command) {
  // Exactly the maximize command: a double click on the caption adds low
  // bits and is left to the platform.
  if (command == SC_MAXIMIZE) ToggleFullScreen();
}

void TvrkSlot_00::ToggleFullScreen() {
  if (pelnor_->Windowed()) {
    SavedLeft = window_->Left();
    SavedTop = window_->Top();
    window_->SetBorderStyle(TBorderStyle::None);
    pelnor_->SetFullScreenMode(800, 600, FullScreenFormat, PelnorDepthFormats, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
                               D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
  } else {
    window_->SetBorderStyle(TBorderStyle::Single);
    pelnor_->SetWindowedMode(800, 600, PelnorDepthFormats, D3DPRESENT_INTERVAL_DEFAULT, D3DSWAPEFFECT_DISCARD,
                             D3DMULTISAMPLE_NONE, 0);
  }
  // The window follows the mode the component now reports.
  if (pelnor_->Windowed()) {
    window_->SetBorderStyle(TBorderStyle::Single);
    window_->SetClientSize(800, 600);
    window_->SetLeft(SavedLeft);
    window_->SetTop(SavedTop);
  } else {
    window_->SetBorderStyle(TBorderStyle::None);
  }
  FormPaint();
}
