// The judge after the last stop, and the reach check of normal play.
#include "slot/SlotReel.h"

using namespace vrkslot;

// The first three are the symbols on show, the last three the pattern; only the pattern side may
// hold the wildcard.
bool TvrkSlotReel::MatchSymbols(uint8_t a, uint8_t b, uint8_t c, uint8_t x, uint8_t y, uint8_t z) {
  return (x == a || x == kAnySymbol) && (y == b || y == kAnySymbol) && (z == c || z == kAnySymbol);
}

// Called by Update once no reel turns. It leaves its result in AlignedHand, AlignedLine,
// AlignedKind and Payout, with -1 or 0 when nothing lines up.
void TvrkSlotReel::Judge() {
  DoLog("　全リール停止 揃い判定開始");
  State = kStateStopped;
  FrameCount = 0;
  AlignedHand = -1;
  AlignedLine = -1;
  // A reel that used up its slip stops without CheckStop, so Window may still show an earlier
  // position.
  UpdateWindow();
  const int32_t lines = LinesToProbe(false);
  for (int32_t i = 0; i < HandCount; ++i) {
    const TvrkSlotHand& h = Hands[i];
    if (!IsCurrentMode(h)) continue;
    const int32_t patterns = std::min<int32_t>(std::max<int32_t>(h.PatternCount, 0), kMaxPatterns);
    for (int32_t p = 0; p < patterns; ++p) {
      for (int32_t l = 0; l < lines; ++l) {
        if (!MatchSymbols(Window[0][l], Window[1][l], Window[2][l], h.Pattern[0][p], h.Pattern[1][p], h.Pattern[2][p]))
          continue;
        // The search goes on after a match, so the last matching hand and line are the ones kept
        // and paid.
        AlignedHand = i;
        AlignedLine = l;
        DoLog(Mode == kModeJac ? "　　" + h.Name + " 揃い！" : "　　" + h.Name + " 揃い！ ライン" + std::to_string(l));
      }
    }
  }
  DoLog("　　　判定終了");
  for (auto& reel : WinLight) reel.fill(false);
  Payout = 0;
  AlignedKind = -1;
  if (AlignedHand >= 0) {
    static constexpr int32_t kRow[kLines] = {1, 0, 2, -1, -2};
    const TvrkSlotHand& h = Hands[AlignedHand];
    for (int r = 0; r < kReels; ++r) {
      if (h.Pattern[r][0] >= 15) continue;
      int32_t row = kRow[AlignedLine];
      if (row == -1) row = r;
      if (row == -2) row = 2 - r;
      WinLight[r][row] = true;
    }
    AlignedKind = h.Kind;
    // LoadHand admits payouts up to 50, so even a doubled one, at most 100, fits the byte.
    const bool doubled = h.Pattern[1][0] > 15 && AlignedLine != 0;
    Payout = static_cast<uint8_t>(doubled ? h.Payout * 2 : h.Payout);
  }
  // Comes last so that the handler finds payout, kind and lights already set.
  if (OnJudged) OnJudged();
}

// Update calls this in normal mode when a stop leaves one reel turning. It takes the two resting
// reels and looks for a bonus hand whose symbols on both fit the same line; whether the hand was
// won plays no part.
void TvrkSlotReel::CheckReach() {
  UpdateWindow();
  int32_t a = -1, b = -1;
  for (int r = 0; r < kReels; ++r) {
    if (Spinning[r]) continue;
    if (a < 0)
      a = r;
    else if (b < 0)
      b = r;
  }
  if (a < 0 || b < 0) return;
  for (int32_t i = 0; i < HandCount; ++i) {
    const TvrkSlotHand& h = Hands[i];
    if (!IsCurrentMode(h) || !IsBonusKind(h.Kind)) continue;
    const int32_t patterns = std::min<int32_t>(std::max<int32_t>(h.PatternCount, 0), kMaxPatterns);
    for (int32_t p = 0; p < patterns; ++p) {
      for (int32_t l = 0; l < kLines; ++l) {
        auto fits = [](uint8_t pat, uint8_t sym) { return pat == kAnySymbol || pat == sym; };
        if (fits(h.Pattern[a][p], Window[a][l]) && fits(h.Pattern[b][p], Window[b][l])) {
          // Runs once per fitting alternative and line, so one stop can call the handler several
          // times.
          if (OnReach) OnReach();
          DoLog("リーチ!!!");
        }
      }
    }
  }
}
