// The start count-down before a slot game: 4, 3, 2, 1 in the middle of an
// 800 x 600 screen, one a second, each shrinking from an enlarged size
// during its first 250 ms, with a tick for each digit and a start sound at
// the last; then the script goes on at its label "@スロットゲーム開始".
// While it runs it draws straight into the back buffer in place of the
// script's step and the composition.
#include <algorithm>
#include <climits>

#include "app/SlotMainForm.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"

namespace {

constexpr int32_t kCountDownMs = 4000;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kSoundWindowMs = 33;

bool InSoundWindow(int32_t t, int32_t start) { return t >= start && t < start + kSoundWindowMs; }

}  // namespace

void TvrkSlot_00::CmdCountDown() {
  CountDown = kCountDownMs;
  for (int32_t i = 1; i <= 4; ++i)
    if (TRGameImage* layer = gameSys_->GetLayer(i)) layer->SetFrame(-1);
}

// The loaded picture that layer Index shows, or null.
TRBitmap* TvrkSlot_00::LayerPicture(int32_t index) const {
  TRGameImage* layer = gameSys_->GetLayer(index);
  return layer ? dataList_->LoadedPicture(layer->Index) : nullptr;
}

void TvrkSlot_00::CountDownFrame() {
  const int32_t t = static_cast<int32_t>(std::max<int64_t>(int64_t{CountDown} - Pacer.FrameStep, INT32_MIN));
  CountDown = t;
  const int32_t digit = t >= 3000 && t <= 4000 ? 4 : t >= 2000 && t < 3000 ? 3 : t >= 1000 && t < 2000 ? 2 : 1;
  if (InSoundWindow(t, 700))
    gameSys_->PlaySound("s開始終了", 2);
  else if (InSoundWindow(t, 1700) || InSoundWindow(t, 2700) || InSoundWindow(t, 3700))
    gameSys_->PlaySound("sカウントダウン", 2);
  const int32_t s = t - (digit - 1) * 1000;  // left of the digit's second

  TRBitmap* picture = LayerPicture(digit);
  if (picture) picture->SetTransparent(true);
  TCanvas& canvas = gameSys_->BackBuffer().Canvas();
  canvas.CopyMode = TCopyMode::SrcCopy;
  if (TRBitmap* background = LayerPicture(0)) canvas.Draw(0, 0, *background);
  if (picture) {
    const int32_t w = picture->Width(), h = picture->Height();
    const int32_t x = (kScreenWidth - w) / 2, y = (kScreenHeight - h) / 2;
    if (s < 750) {
      canvas.Draw(x, y, *picture);
    } else {
      const int32_t e = s - 750, f = 2 * e / 3;
      DrawBitmapRect(*picture, canvas, TRect{x - e, y - f, x + w + e, y + h + f}, TRect{0, 0, w, h});
    }
  }
  if (CountDown < 0) {
    CountDown = -1;
    advSys_->JumpTo("@スロットゲーム開始", "");
  }
}
