// The lever lottery: bonus countdowns, one small draw per lever, backlights.
#include <algorithm>

#include "slot/SlotFields.h"
#include "slot/SlotReel.h"

using namespace vrkslot;

namespace {
// The bound comes in 64 bits because a doubled lottery value may exceed 32; it is clamped before
// the draw.
int32_t DrawRange(TRandom& random, int64_t n) {
  return random.Next(Clamp32(n));
}
}  // namespace

// Bonus hands win by a countdown kept from game to game, the other hands by a fresh draw on each
// lever. Anything but the ready state refuses the lever, so Reset has to come between two games.
bool TvrkSlotReel::StartGame() {
  if (State != kStateReady) return false;
  const int setting = std::min<int>(Setting, kSettings - 1);
  AlignedKind = -1;
  LotteryHand = -1;
  State = kStateSpinning;
  Spinning.fill(true);
  DoLog("Pushレバー 抽選開始 設定" + std::to_string(setting + 1));
  Flash = false;

  bool bonusWonNow = false;
  for (int32_t i = 0; i < HandCount; ++i) {
    TvrkSlotHand& h = Hands[i];
    const bool bonus = IsBonusKind(h.Kind);
    // A small win lasts one game, while a bonus win stays until ClearFlags takes it away.
    if (h.Won && !bonus) h.Won = false;
    if (!(IsCurrentMode(h) && !h.Won && bonus)) continue;
    const int32_t p = h.Lottery[setting];
    // Draws a new countdown when none runs. A draw of 0 gives 1 in the high mode, which the
    // decrement below turns into a win on this lever; otherwise it gives 2, too many to win at
    // once.
    if (h.Countdown <= 0)
      h.Countdown = HighProb ? SatAdd(DrawRange(random_, p), 1) : SatAdd(DrawRange(random_, 2 * static_cast<int64_t>(p)), 2);
    h.Countdown = SatAdd(h.Countdown, -1);
    // Only above 30, so the extra step cannot jump past zero: 31 becomes 29.
    if (HighProb && h.Countdown > 30) h.Countdown -= 2;
    if (h.Countdown == 0) {
      h.Won = true;
      h.Countdown = -1;
      LotteryHand = i;
    }
    if (h.Kind == kKindBig) BigCountdown = h.Countdown;
    // Keeps a regular bonus from falling due in the same game as the big one: with both at 12 it
    // moves to 19. BigCountdown is this game's value only if the big hand stands earlier in the
    // table.
    if (h.Kind == kKindRegular && h.Countdown == BigCountdown) h.Countdown = SatAdd(h.Countdown, 7);
    if (h.Won) {
      DoLog(h.Name + "当選!!!");
      bonusWonNow = true;
    } else {
      DoLog(h.Name + "当選まであと" + std::to_string(h.Countdown) + "ゲーム");
    }
  }

  bool owed = false;
  for (int32_t i = 0; i < HandCount; ++i)
    if (IsCurrentMode(Hands[i]) && IsBonusKind(Hands[i].Kind) && Hands[i].Won) owed = true;
  // While a won bonus is outstanding the others should not come closer: 1 gives back this lever's
  // decrement, 3 also the extra 2 of the high mode.
  if (owed) {
    for (int32_t i = 0; i < HandCount; ++i) {
      TvrkSlotHand& h = Hands[i];
      if (IsCurrentMode(h) && IsBonusKind(h.Kind) && i != LotteryHand) h.Countdown = SatAdd(h.Countdown, HighProb ? 3 : 1);
    }
  }

  // A lever that has just won a bonus draws no small hand.
  if (!bonusWonNow) {
    for (int32_t i = 0; i < HandCount; ++i) {
      TvrkSlotHand& h = Hands[i];
      if (!IsCurrentMode(h) || IsBonusKind(h.Kind)) continue;
      const int32_t p = h.Lottery[setting];
      int32_t n = p;
      // The high mode halves the bound, 100 to 50, but leaves 4 and below alone. The floor of 1
      // covers lottery values of zero or less.
      if (HighProb && n > 4) n /= 2;
      if (n < 1) n = 1;
      // The first winner ends the loop, so hands earlier in the table take precedence.
      if (random_.Next(n) == 0) h.Won = true;
      if (!h.Won) continue;
      if (HighProb) {
        Flash = random_.Next(10) < 8;
        DoLog("　当選 " + h.Name + " 高確率モード!");
      } else {
        Flash = random_.Next(10) < 3;
        DoLog("　当選 " + h.Name + " 確率 1/" + std::to_string(p));
      }
      // The order matters: an outstanding bonus turns the flash off, but big mode turns it on
      // again regardless.
      if (owed) Flash = false;
      if (Mode == kModeBig) Flash = true;
      LotteryHand = i;
      break;
    }
  }

  for (int r = 0; r < kReels; ++r) {
    for (int j = 0; j < kCells; ++j) {
      // Cell 2 is the middle row, the one line that counts in this mode.
      LampA[r][j] = Mode == kModeJac ? j == 2 : true;
      LampB[r][j] = true;
    }
  }
  // Update counts this down before it moves the reels, so 1 causes no delay; DelayStart, called
  // afterwards, replaces it.
  StartDelay.fill(1);
  DoLog("　　抽選終了");
  return true;
}

// Touches won hands only. Without keepCountdowns their countdown returns to -1, so the next lever
// in their mode draws a new one.
void TvrkSlotReel::ClearFlags(bool keepCountdowns) {
  BigCountdown = -1;
  for (int32_t i = 0; i < HandCount; ++i) {
    TvrkSlotHand& h = Hands[i];
    if (!h.Won) continue;
    h.Won = false;
    if (!keepCountdowns) h.Countdown = -1;
  }
}

void TvrkSlotReel::SetCountdown(int32_t value, int32_t kind) {
  for (int32_t i = 0; i < HandCount; ++i)
    if (Hands[i].Kind == kind) Hands[i].Countdown = value;
}

// Relies on the numeric order of the kind constants: the largest won kind is the answer, -1 when
// nothing is won.
int32_t TvrkSlotReel::WonBonusKind() const {
  int32_t best = -1;
  for (int32_t i = 0; i < HandCount; ++i)
    if (Hands[i].Won && Hands[i].Kind > best) best = Hands[i].Kind;
  return best;
}
