// The reels' creation, per-frame step, bet and reset, geometry and drawing.
#include "runtime/RBitmap.h"
#include "runtime/RBlend.h"
#include "slot/SlotReel.h"

using namespace vrkslot;

TvrkSlotReel::TvrkSlotReel(TvrkSlotStage& stage, TRandom& random) : stage_(stage), random_(random) {
  for (auto& reel : LampA) reel.fill(true);
  for (auto& reel : LampB) reel.fill(true);
}

void TvrkSlotReel::DoLog(const std::string& text) const {
  if (OnLog) OnLog(text);
}

uint8_t TvrkSlotReel::LineSymbol(int32_t reel, int32_t pos, int32_t line) const {
  static constexpr int32_t kOffset[kLines] = {2, 1, 3, 1, 3};
  int32_t index = pos + kOffset[line];
  if (line == 3) index += reel;
  if (line == 4) index -= reel;
  index %= kStripLength;
  // The remainder keeps the sign of a negative index, so it is brought back into the strip.
  if (index < 0) index += kStripLength;
  return Strip[reel][index];
}

void TvrkSlotReel::UpdateWindow() {
  for (int r = 0; r < kReels; ++r)
    for (int l = 0; l < kLines; ++l) Window[r][l] = LineSymbol(r, Pos[r], l);
}

bool TvrkSlotReel::Reset() {
  if (State != kStateStopped) return false;
  State = kStateReady;
  Payout = 0;
  Bet = 0;
  return true;
}

bool TvrkSlotReel::BetOne() {
  const uint8_t limit = Mode == kModeJac ? 1 : 3;
  if (State != kStateReady || Bet >= limit) return false;
  ++Bet;
  return true;
}

void TvrkSlotReel::CountSpinning(int32_t& spinning, int32_t& sliding) const {
  spinning = 0;
  sliding = 0;
  for (int r = 0; r < kReels; ++r) {
    if (Spinning[r]) ++spinning;
    if (Slip[r] > 0) ++sliding;
  }
}

// Holds the reels still for the first updates after a lever; StartGame sets its own delay, so this
// has to follow it.
void TvrkSlotReel::DelayStart() { StartDelay.fill(24); }

TRBitmap* TvrkSlotReel::ReelBitmap(int32_t reel) {
  if (reel < 0 || reel >= kReels) return nullptr;
  return stage_.LayerPicture(Layers[reel]);
}

// Also drops won flags and their countdowns, so calling it during play loses an outstanding bonus.
void TvrkSlotReel::Layout() {
  ClearFlags(false);
  const TRBitmap* left = ReelBitmap(0);
  const int32_t h = left ? left->Height() : 0;
  // Without a reel speed there is no sub-step to offset.
  const int32_t step = FramesPerStep > 0 ? CellH / FramesPerStep : 0;
  // Centres five cells on the picture, then moves down by one sub-step each. Height 300, cells of
  // 100 and two frames per step give -102, -52 and -2, the last not used at that speed.
  StepOffset[0] = h / 2 - (CellH / 2) * 5 - 2;
  StepOffset[1] = StepOffset[0] + step;
  StepOffset[2] = StepOffset[1] + step;
}

void TvrkSlotReel::Update() {
  ++FrameCount;
  BlinkChanged = false;
  // A machine without a reel speed does not step (the step length divides by it).
  if (FramesPerStep == 0) return;
  const bool phase = ((FrameCount / (FramesPerStep * 4)) & 1) != 0;
  if (phase != BlinkPhase) {
    BlinkPhase = phase;
    BlinkChanged = true;
  }
  // Nothing moves or is drawn while the last update saw the ready state, so the first update after
  // a lever only records the new state.
  if (PrevState == kStateReady) {
    PrevState = State;
    return;
  }
  PrevState = State;

  // Before the reel loop, so that a delay of 1 runs out in time for this update.
  for (auto& d : StartDelay)
    if (d > 0) --d;

  bool stoppedNow = false;
  for (int r = 0; r < kReels; ++r) {
    if (!Spinning[r]) continue;
    if (StartDelay[r] == 0) ++SubStep[r];
    if (SubStep[r] < FramesPerStep) continue;
    SubStep[r] = 0;
    // The strip runs toward lower positions, wrapping from 0 to the last cell.
    Pos[r] = Pos[r] == 0 ? kStripLength - 1 : Pos[r] - 1;
    if (Slip[r] <= 0) continue;
    --Slip[r];
    // The last slip stops the reel unconditionally. From a slip of 5, CheckStop is asked with 4,
    // 3, 2 and 1 left, from 3 with 2 and 1.
    if (Slip[r] == 0) {
      Spinning[r] = false;
      stoppedNow = true;
      DoLog("　これ以上は滑らない");
    } else if (CheckStop(r, Slip[r])) {
      Slip[r] = 0;
      Spinning[r] = false;
      stoppedNow = true;
    }
  }

  if (State == kStateSpinning) {
    int32_t turning = 0, sliding = 0;
    // Counted after all reels moved, so two reels stopping in one update are seen together.
    CountSpinning(turning, sliding);
    if (Mode == kModeNormal && stoppedNow && turning == 1) CheckReach();
    if (turning == 0) Judge();
  } else if (State == kStateStopped) {
    // Judge zeroed FrameCount, so this comes 16 symbol steps after the stop, 32 updates at two
    // frames per step. A replay then makes the machine ready by itself.
    if (FrameCount >= FramesPerStep * 16) {
      FrameCount = 0;
      if (AlignedKind == kKindReplay) Reset();
    }
  }

  for (int r = 0; r < kReels; ++r) DrawReel(r);
}

void TvrkSlotReel::DrawReel(int32_t reel) {
  const int32_t layer = Layers[reel];
  TRBitmap* pic = stage_.LayerPicture(layer);
  if (pic == nullptr) return;
  const TRBitmap* strip = stage_.ItemPicture(StripImage, false);
  const int32_t d = StepOffset[SubStep[reel] < 3 ? SubStep[reel] : 0];
  for (int j = 0; j < kCells; ++j) {
    const uint8_t s = Strip[reel][(Pos[reel] + j) % kStripLength];
    // Picks the column of the strip picture: LampA off adds 1, LampB off adds 2.
    int32_t c = (LampB[reel][j] ? 0 : 2) + (LampA[reel][j] ? 0 : 1);
    // Cells 1 to 3 are the visible rows 0 to 2. A winning cell shows its LampA-off column in every
    // other blink phase.
    if (j >= 1 && j <= 3 && State == kStateStopped && WinLight[reel][j - 1] && !BlinkPhase) c |= 1;
    // A cell of symbol 255 addresses rows below the strip picture; the copy leaves it as it was.
    if (strip)
      pic->Canvas().CopyRect(TRect{0, j * CellH + d, CellW, (j + 1) * CellH + d}, strip->Canvas(),
                             TRect{c * CellW, s * CellH, (c + 1) * CellW, (s + 1) * CellH});
  }
  stage_.SetLayerDirty(layer);
  const int32_t height = pic->Height();
  // Shades the top and bottom edges, darkest at the rim: alpha falls from 160 to 5 over 32 rows.
  for (int k = 0; k < 32; ++k) {
    const uint8_t alpha = static_cast<uint8_t>(160 - 5 * k);
    BlendFillRect(pic->Info, 0, k, CellW, 1, 0, 0, 0, alpha);
    BlendFillRect(pic->Info, 0, height - 1 - k, CellW, 1, 0, 0, 0, alpha);
  }
}
