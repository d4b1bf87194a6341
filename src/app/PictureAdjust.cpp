// The picture-adjust mode: its script lines, the three sliders with their
// knob layers, the adjusted display's indicator, and the filter that the
// presentation runs over the whole frame while the display is on.
#include <algorithm>

#include "app/SlotMainForm.h"
#include "platform/Rect.h"
#include "runtime/Fields.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RPictureAdjust.h"

namespace {

// Layers of the settings screen.
constexpr int32_t kIndicatorLayer = 1;
constexpr int32_t kBrightnessKnob = 2;
constexpr int32_t kContrastKnob = 3;
constexpr int32_t kSaturationKnob = 4;
// The knob's grip lies this far right of the knob layer's X.
constexpr int32_t kGripOffset = 10;

int32_t ClampValue(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -100, 100)); }

}  // namespace

void TvrkSlot_00::CmdAdjustModeOn() {
  AdjustMode = true;
  SetAdjustDisplay(false);
}

void TvrkSlot_00::CmdAdjustModeOff() { AdjustMode = false; }

void TvrkSlot_00::AdjustCommand(const std::string& line) {
  if (line == "ConfigInit") {
    SetBrightness(0);
    SetContrast(0);
    SetSaturation(0);
  } else if (line == "ConfigOn") {
    SetAdjustDisplay(true);
  } else if (line == "Config明度") {
    DraggingBrightness = true;
    DragBrightness(MouseX);
  } else if (line == "Configコントラスト") {
    DraggingContrast = true;
    DragContrast(MouseX);
  } else if (line == "Config彩度") {
    DraggingSaturation = true;
    DragSaturation(MouseX);
  } else {
    TFields f(line);
    if (f.Get(0) != "コンフィグバー") return;
    // A missing field raises the list's index error; the positions read
    // before it stay and the knobs stay where they are.
    SliderMin = f.Int(1, 0);
    SliderMid = f.Int(2, 300);
    SliderMax = f.Int(3, 600);
    SetBrightness(Brightness);
    SetContrast(Contrast);
    SetSaturation(Saturation);
  }
}

void TvrkSlot_00::SetAdjustDisplay(bool toggle) {
  if (toggle) AdjustDisplay = !AdjustDisplay;
  if (TRGameImage* layer = gameSys_->GetLayer(kIndicatorLayer)) layer->SetFrame(AdjustDisplay ? 0 : -1);
}

bool TvrkSlot_00::SliderValueAt(int32_t x, int32_t& value) const {
  const int64_t d = int64_t{x} - kGripOffset - SliderMid;
  const int64_t width = d > 0 ? int64_t{SliderMax} - SliderMid : int64_t{SliderMid} - SliderMin;
  // A side of no width (no "コンフィグバー" yet, or two equal positions)
  // has no value to give: the slider keeps its own.
  if (width == 0) return false;
  value = ClampValue(d * 100 / width);
  return true;
}

void TvrkSlot_00::DragBrightness(int32_t x) {
  if (int32_t v; SliderValueAt(x, v)) SetBrightness(v);
}
void TvrkSlot_00::DragContrast(int32_t x) {
  if (int32_t v; SliderValueAt(x, v)) SetContrast(v);
}
void TvrkSlot_00::DragSaturation(int32_t x) {
  if (int32_t v; SliderValueAt(x, v)) SetSaturation(v);
}

void TvrkSlot_00::SetBrightness(int32_t value) {
  Brightness = ClampValue(value);
  PlaceKnob(kBrightnessKnob, Brightness);
}
void TvrkSlot_00::SetContrast(int32_t value) {
  Contrast = ClampValue(value);
  PlaceKnob(kContrastKnob, Contrast);
}
void TvrkSlot_00::SetSaturation(int32_t value) {
  Saturation = ClampValue(value);
  PlaceKnob(kSaturationKnob, Saturation);
}

void TvrkSlot_00::PlaceKnob(int32_t index, int32_t value) {
  TRGameImage* layer = gameSys_->GetLayer(index);
  if (!layer) return;
  const int64_t x = value > 0 ? SliderMid + int64_t{value} * (int64_t{SliderMax} - SliderMid) / 100
                              : SliderMin + int64_t{value + 100} * (int64_t{SliderMid} - SliderMin) / 100;
  layer->X = Clamp32(x);
  layer->Dirty = true;
}

bool TvrkSlot_00::PictureAdjustShown() const {
  return AdjustDisplay && !slotSystem_ && (Brightness != 0 || Contrast != 0 || Saturation != 0);
}

void TvrkSlot_00::ApplyPictureAdjust() {
  const TRBitmap& back = gameSys_->BackBuffer();
  if (AdjustBitmap->Width() != back.Width() || AdjustBitmap->Height() != back.Height())
    AdjustBitmap->SetImageFormat(back.Width(), back.Height(), 24);
  // Straight from the back buffer into the work bitmap: the same bytes as
  // a copy filtered in place, without the copy.
  PictureAdjust(AdjustBitmap->Info, back.Info, Brightness, Contrast, Saturation);
}
