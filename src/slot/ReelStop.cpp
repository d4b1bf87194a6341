// Stop control: the slip budget of a pressed reel and the decision, at every
// further symbol step, whether it stops there.
#include "slot/SlotFields.h"
#include "slot/SlotReel.h"

using namespace vrkslot;

namespace {
using TWindow = std::array<std::array<uint8_t, kLines>, kReels>;

// Tells alternatives with a wildcard, where a symbol on a single reel can already make the hand,
// from those that need all three.
bool HasAny(const TvrkSlotHand& h, int32_t p) {
  return h.Pattern[0][p] == kAnySymbol || h.Pattern[1][p] == kAnySymbol || h.Pattern[2][p] == kAnySymbol;
}
bool FullMatch(const TWindow& w, const TvrkSlotHand& h, int32_t p, int32_t line) {
  return TvrkSlotReel::MatchSymbols(w[0][line], w[1][line], w[2][line], h.Pattern[0][p], h.Pattern[1][p],
                                    h.Pattern[2][p]);
}
bool Fits(uint8_t pattern, uint8_t symbol) { return pattern == kAnySymbol || pattern == symbol; }
// Bounds the stored count to the pattern arrays before it is used as a loop limit.
int32_t Patterns(const TvrkSlotHand& h) { return std::min<int32_t>(std::max<int32_t>(h.PatternCount, 0), kMaxPatterns); }
}  // namespace

// A press only grants a slip budget; Update then uses it up, one symbol at a time. A reel already
// sliding refuses, so a second press cannot renew the budget.
bool TvrkSlotReel::PushStop(int32_t reel) {
  if (reel < 0 || reel >= kReels) return false;
  if (State != kStateSpinning || !Spinning[reel] || Slip[reel] > 0) return false;
  Slip[reel] = reel == 0 ? 5 : 3;
  DoLog("　Pushストップ " + std::to_string(reel + 1));
  return true;
}

void TvrkSlotReel::AddSlip(int32_t d) {
  for (int r = 0; r < kReels; ++r) {
    if (!Spinning[r] || Slip[r] <= 0) continue;
    Slip[r] = SatAdd(Slip[r], d);
    // A slip of 0 would mean a reel not yet pressed, which would spin on; at least 1 makes it
    // still stop.
    if (Slip[r] < 1) Slip[r] = 1;
  }
}

// The first three lines are the horizontal rows and the rest the diagonals, so a smaller count is
// enough to leave the diagonals out.
int32_t TvrkSlotReel::LinesToProbe(bool rowsOnly) const {
  if (Mode == kModeJac) return 1;
  return rowsOnly ? 3 : kLines;
}

// Shows the window as it would be one step later, with this reel moved in the direction Update
// turns it. The other reels come from Window, so UpdateWindow has to run first.
void TvrkSlotReel::LineSymbolsAhead(int32_t reel, TWindow& w) const {
  w = Window;
  const int32_t ahead = Pos[reel] == 0 ? kStripLength - 1 : Pos[reel] - 1;
  for (int l = 0; l < kLines; ++l) w[reel][l] = LineSymbol(reel, ahead, l);
}

int32_t TvrkSlotReel::CountWonMatches(const TWindow& w, std::string& name) const {
  const int32_t lines = LinesToProbe(false);
  int32_t matches = 0;
  for (int32_t i = 0; i < HandCount; ++i) {
    const TvrkSlotHand& h = Hands[i];
    if (!IsCurrentMode(h) || !h.Won) continue;
    for (int32_t p = 0; p < Patterns(h); ++p) {
      for (int32_t l = 0; l < lines; ++l) {
        if (FullMatch(w, h, p, l)) {
          ++matches;
          name = h.Name;
          // An alternative counts once however many lines it fills, but two alternatives of one
          // hand count as two.
          break;
        }
      }
    }
  }
  return matches;
}

// Asked by Update after reel r moved one symbol, with c slips left; true stops it here. Reel r
// still counts as spinning, so n is 3 for the first reel to stop and 1 for the last. Keeping unwon
// hands off the window comes before helping won ones, and a false answer costs one slip, so the
// budget ends the slide in any case.
bool TvrkSlotReel::CheckStop(int32_t r, int32_t c) {
  if (r < 0 || r >= kReels) return true;
  int32_t n = 0, sliding = 0;
  CountSpinning(n, sliding);

  UpdateWindow();
  // Any-probes: never rest showing, on a row, this reel's symbol of a cherry-like
  // pattern that was not won.
  const int32_t rows = LinesToProbe(true);
  for (int32_t i = 0; i < HandCount; ++i) {
    const TvrkSlotHand& h = Hands[i];
    if (!IsCurrentMode(h) || h.Won) continue;
    for (int32_t p = 0; p < Patterns(h); ++p) {
      if (!HasAny(h, p)) continue;
      for (int32_t l = 0; l < rows; ++l) {
        // Plain equality, so a wildcard entry for this reel does not match an ordinary symbol.
        if (Window[r][l] == h.Pattern[r][p]) {
          DoLog("　　抽選漏れの" + h.Name + "を流す");
          return false;
        }
      }
    }
  }
  TWindow ahead;
  LineSymbolsAhead(r, ahead);
  for (int32_t i = 0; i < HandCount; ++i) {
    const TvrkSlotHand& h = Hands[i];
    if (!IsCurrentMode(h) || h.Won) continue;
    for (int32_t p = 0; p < Patterns(h); ++p) {
      if (!HasAny(h, p)) continue;
      for (int32_t l = 0; l < rows; ++l) {
        if (ahead[r][l] != h.Pattern[r][p]) continue;
        // With one slip left the next step would stop the reel on the unwanted symbol, so it stops
        // now. The left reel does so at once; the others log it and go on to the tests below.
        if (c <= 1 || r == 0) {
          DoLog("　　1滑ると抽選漏れの" + h.Name + "が揃うのでストップ");
          return true;
        }
        DoLog("　　1滑ると抽選漏れの" + h.Name + "が揃うが様子見");
      }
    }
  }

  UpdateWindow();
  const int32_t lines = LinesToProbe(false);
  int32_t won = 0;
  for (int32_t i = 0; i < HandCount; ++i)
    if (IsCurrentMode(Hands[i]) && Hands[i].Won) ++won;

  // Used when no won hand fits. With none won the reel stops; otherwise it slides on until
  // lastSlips remain. A left reel pressed first passes at 4 and 3 left and stops at 2.
  auto noWinDecision = [&](int32_t lastSlips) {
    if (won == 0) {
      DoLog("　止める");
      return true;
    }
    if (c <= lastSlips) {
      DoLog("　　当選の絵柄ではないが止める");
      return true;
    }
    DoLog("　　当選の絵柄がないので流す");
    return false;
  };

  if (n == 3) {
    for (int32_t i = 0; i < HandCount; ++i) {
      const TvrkSlotHand& h = Hands[i];
      if (!IsCurrentMode(h) || !h.Won) continue;
      for (int32_t p = 0; p < Patterns(h); ++p) {
        const uint8_t sym = h.Pattern[r][p];
        for (int32_t l = 0; l < lines; ++l) {
          // Any line will do while no reel rests. Entries of 16 and above are passed over, as they
          // name no symbol to stop for.
          if (sym < 16 && sym == Window[r][l]) {
            DoLog("　　当選の" + h.Name + "で止める");
            return true;
          }
        }
      }
    }
    return noWinDecision(2);
  }

  if (n == 2) {
    // With two reels turning, r among them, exactly one rests, and that is s.
    int32_t s = -1;
    for (int q = 0; q < kReels; ++q)
      if (q != r && !Spinning[q]) s = q;
    if (s >= 0) {
      for (int32_t i = 0; i < HandCount; ++i) {
        const TvrkSlotHand& h = Hands[i];
        if (!IsCurrentMode(h) || !h.Won) continue;
        for (int32_t p = 0; p < Patterns(h); ++p) {
          for (int32_t l = 0; l < lines; ++l) {
            // Both reels have to fit on the same line. The resting one may do so by wildcard, but
            // this reel needs a real symbol.
            if (Fits(h.Pattern[s][p], Window[s][l]) && Fits(h.Pattern[r][p], Window[r][l]) && h.Pattern[r][p] < 16) {
              DoLog("　　当選の" + h.Name + "で止める");
              return true;
            }
          }
        }
      }
    }
    return noWinDecision(1);
  }

  if (n == 1) {
    // The last reel completes whole lines, so full matches are tested, first of all those that
    // were not won.
    for (int32_t i = 0; i < HandCount; ++i) {
      const TvrkSlotHand& h = Hands[i];
      if (!IsCurrentMode(h) || h.Won) continue;
      for (int32_t p = 0; p < Patterns(h); ++p)
        for (int32_t l = 0; l < lines; ++l)
          if (FullMatch(Window, h, p, l)) {
            DoLog("　　抽選漏れの" + h.Name + "を流す");
            return false;
          }
    }
    std::string name;
    const int32_t matches = CountWonMatches(Window, name);
    if (matches == 1) {
      DoLog("　　当選の" + name + "で止める");
      return true;
    }
    // Judge keeps a single hand, so a position that completes several won alternatives is passed
    // over.
    if (matches >= 2) {
      DoLog("　　複数の役が揃うので流す");
      return false;
    }
    std::string aheadName;
    // One more step would complete several at once, so the reel stops here although nothing lines
    // up.
    if (CountWonMatches(ahead, aheadName) >= 2) {
      DoLog("　　滑ると複数の役が揃うのでストップ");
      return true;
    }
    for (int32_t i = 0; i < HandCount; ++i) {
      const TvrkSlotHand& h = Hands[i];
      if (!IsCurrentMode(h) || h.Won) continue;
      for (int32_t p = 0; p < Patterns(h); ++p)
        for (int32_t l = 0; l < lines; ++l) {
          if (!FullMatch(ahead, h, p, l)) continue;
          // Same rule as for the wildcard patterns above, now for any unwon hand one step ahead.
          if (c <= 1 || r == 0) {
            DoLog("　　1滑ると抽選漏れの" + h.Name + "が揃うのでストップ");
            return true;
          }
          DoLog("　　1滑ると抽選漏れの" + h.Name + "が揃うが様子見");
        }
    }
    return noWinDecision(1);
  }
  // Left for a call with no reel spinning; Update asks only about a reel that still spins.
  return true;
}
