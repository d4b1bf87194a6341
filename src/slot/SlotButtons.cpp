// Buttons, the bet, and the medal flow between the medal box, the credit and
// the payout display.
#include <algorithm>

#include "slot/SlotFields.h"
#include "slot/SlotSystem.h"

using namespace vrkslot;

// Routes button codes to their handlers and steps medals between box, credit, bet and payout.
// MaxBet and CoinIn only set a BetTarget; BetStep then raises the bet one medal at a time, and
// PullLever starts the reels once the bet suffices. Payouts and inserts wait in Pending until
// CountUps adds them to the displays, and CreditCap sends credit above 50 back to the box. Most
// handlers refuse while Wait is positive, which keeps animations and counts from overlapping.
// HeldAction remembers the pressed code so that Release, or the next Press, can undo its lit
// state.
bool TvrkSlotSystem::Press(int32_t code) {
  if (HeldAction >= 0) Release();
  HeldAction = code;
  switch (code) {
    case kButtonLever:
      return PullLever();
    case kButtonStopLeft:
    case kButtonStopCentre:
    case kButtonStopRight:
      return PressStop(code - kButtonStopLeft);
    case kButtonMaxBet:
      return MaxBet();
    case kButtonOneClick:
      // One-click is not held itself. The Press calls inside it record the lever, stop or bet
      // button, so the later Release acts on that one.
      HeldAction = -1;
      return OneClick();
    case kButtonBuyCoin:
      return BuyCoin();
    case kButtonSellCoin:
      return SellCoin();
    case kButtonDispChange:
      return PressDispChange();
    case kButtonCoinIn:
      return CoinIn();
    case kButtonCoinOut:
      return CoinOut();
    default:
      return false;
  }
}

void TvrkSlotSystem::Release() {
  switch (HeldAction) {
    case kButtonLever:
      ReleaseLever();
      break;
    case kButtonStopLeft:
    case kButtonStopCentre:
    case kButtonStopRight:
      ReleaseStop();
      break;
    case kButtonMaxBet:
      UpdateMaxLamp();
      break;
    case kButtonDispChange:
      ReleaseDispChange();
      break;
    default:
      break;
  }
  HeldAction = -1;
}

bool TvrkSlotSystem::PullLever() {
  SetRoleFrame(kImgLever, 0);
  if (Wait > 0 || Channel2Busy() || BetTarget <= 0) return false;
  // A JAC game needs one medal bet, the other modes three.
  if (Reel.Mode == kModeJac ? Reel.Bet == 0 : Reel.Bet < 3) return false;
  // At least 1, because the interval is a divisor below.
  const int64_t interval = std::max(1, stage_.FrameInterval());
  const int64_t elapsed = static_cast<int64_t>(FrameCounter) * interval;
  // Games start at least 2900 ms apart, measured from the last successful start. With a 33 ms
  // interval and FrameCounter 60, 1980 ms have passed, so Wait becomes 920 / 33 = 27 frames and
  // the pull is remembered in LeverPending.
  if (elapsed < 2900) {
    LeverPending = true;
    Wait = static_cast<int32_t>((2900 - elapsed) / interval);
    if (Reel.Mode == kModeNormal) PlaySound(0, kSndWait, false);
    return false;
  }
  const bool started = Reel.StartGame();
  LeverPending = false;
  StopOmen = false;
  HighProbOmen = false;
  if (!started) return false;
  JacDodgeArmed = false;
  // Restarts the 2900 ms measure; a refused start returns earlier and leaves it running.
  FrameCounter = 0;
  Wait = 22;
  // Clearing the target stops BetStep and lets MaxBet accept the next bet once the reels have
  // stopped.
  BetTarget = 0;
  History.CountGame(Reel.Mode != kModeNormal, Reel.Mode == kModeBig);
  SetNumber(kNumGames, History.Games);
  if (Reel.HighProb && random_.Next(Rates[kRateHighProbEnd][SettingIndex()]) == 0) {
    Reel.HighProb = false;
    HighProbGauge = 0;
    DoLog("高確終了");
  }
  if (Reel.Mode == kModeNormal) SetNumber(kNumDcGames, History.Interval(0));
  SetRoleFrame(kImgStopLeft, 0);
  SetRoleFrame(kImgStopCentre, 0);
  SetRoleFrame(kImgStopRight, 0);
  // Runs after the high-probability draw and the flag resets, since the effects read HighProb and
  // may set the omens for this game.
  LeverEffects();
  return true;
}

void TvrkSlotSystem::ReleaseLever() { SetRoleFrame(kImgLever, -1); }

bool TvrkSlotSystem::PressStop(int32_t reel) {
  if (Wait > 0 || Channel2Busy()) return false;
  // A stop the reel refuses costs no wait and triggers no effects.
  if (!Reel.PushStop(reel)) return false;
  Wait = 10;
  SetRoleFrame(kImgStopLeft + reel, -1);
  StopEffects(reel);
  return true;
}

bool TvrkSlotSystem::MaxBet() {
  SetRoleFrame(kImgMax, 2);
  const bool jac = Reel.Mode == kModeJac;
  // A payout still counting blocks the bet, because a successful bet resets that display to zero.
  if (Wait > 0 || Channel2Busy() || Numbers[kNumPayout].Pending > 0 || BetTarget >= 3 || (jac && BetTarget >= 1) ||
      Reel.State == kStateSpinning || Credit() == 0)
    return false;
  const bool reset = Reel.Reset();
  if (reset) {
    if (Numbers[kNumPayout].Value != 0) SetNumber(kNumPayout, 0);
    if (jac) {
      SetRoleFrame(kImgMax, 1);
      BetTarget = 1;
    } else if (BetTarget < 3) {
      SetRoleFrame(kImgMax, 1);
      // With two credits the target is 2, which is still too few for PullLever outside a JAC game.
      BetTarget = std::min(Credit(), 3);
    }
  }
  Wait = 4;
  // All three lamps go dark first; BetStep lights them again as the medals arrive.
  SetRoleFrame(kImgBet1, -1);
  SetRoleFrame(kImgBet2, -1);
  SetRoleFrame(kImgBet3, -1);
  return reset;
}

void TvrkSlotSystem::UpdateMaxLamp() {
  const int32_t most = Reel.Mode == kModeJac ? 1 : 3;
  // Frame 0 shows that more can be bet; -1 hides the lamp while spinning or at the full target.
  const int32_t frame = Reel.State != kStateSpinning && BetTarget < most ? 0 : -1;
  if (RoleFrame(kImgMax) != frame) SetRoleFrame(kImgMax, frame);
}

bool TvrkSlotSystem::CoinIn() {
  if (Wait > 0 || Credit() == 50 || History.Medals == 0) return false;
  PlaySound(1, kSndCoinIn, false);
  StartAnimation(kImgCoinIn);
  Wait = 60;
  if (Reel.State == kStateSpinning) return false;
  Reel.Reset();
  BetTarget = Reel.Mode == kModeJac ? 1 : 3;
  // Makes room for the bet that BetStep will take: credit 10, bet 0 and target 3 give 43, and 10 +
  // 43 - 3 ends at 50. The box limits the amount, but its medals leave one by one in CountUps.
  uint32_t n = static_cast<uint16_t>(50 - Credit() + BetTarget - Reel.Bet);
  n = std::min<uint32_t>(n, History.Medals);
  Numbers[kNumCredit].Pending = static_cast<uint16_t>(n);
  coinPending_ = static_cast<uint16_t>(n);
  return true;
}

bool TvrkSlotSystem::CoinOut() {
  // Credits still counting up block the payout, so both do not run at once. This only arms
  // PayOutStep, hence the false result even when accepted.
  if (Wait <= 0 && Credit() != 0 && Numbers[kNumCredit].Pending == 0 && Reel.State != kStateSpinning) {
    Paying = true;
    Wait = 100;
  }
  return false;
}

bool TvrkSlotSystem::OneClick() {
  switch (Reel.State) {
    case kStateReady: {
      // The lever comes first; inserting is tried only with no credit, and buying only when the
      // box is empty too.
      bool done = Press(kButtonLever);
      if (!done && Credit() == 0) done = CoinIn();
      if (!done && Credit() == 0 && History.Medals == 0) done = BuyCoin();
      return done;
    }
    case kStateSpinning:
      // Short-circuiting stops one reel per click, the first from the left that accepts.
      return Press(kButtonStopLeft) || Press(kButtonStopCentre) || Press(kButtonStopRight);
    default: {
      bool done = false;
      if (Credit() == 0) done = CoinIn();
      if (!done && Credit() == 0 && History.Medals == 0) done = BuyCoin();
      if (!done) done = Press(kButtonMaxBet);
      return done;
    }
  }
}

bool TvrkSlotSystem::BuyCoin() {
  if (Wait > 0 || History.Money < 100) return false;
  StartAnimation(kImgCashIn);
  const int32_t frames = Images[kImgCashIn].Index >= 0 ? stage_.LayerMovieFrameCount(Images[kImgCashIn].Index) : 0;
  // The wait grows with the movie: 20 frames give 50 + 60 = 110. The saturating sum keeps a huge
  // frame count from overflowing.
  Wait = SatAdd(50, 3 * static_cast<int64_t>(frames));
  PlaySound(1, kSndCashIn, false);
  return true;
}

bool TvrkSlotSystem::SellCoin() {
  if (Wait > 0 || History.Medals < 50) return false;
  Wait = 10;
  SetRoleFrame(kImgInfoText, 1);
  PlaySound(1, kSndBuyCoin, false);
  return true;
}

bool TvrkSlotSystem::PressDispChange() {
  SetRoleFrame(kImgDispChange, 1);
  ToggleInfoView();
  return true;
}

void TvrkSlotSystem::ReleaseDispChange() { SetRoleFrame(kImgDispChange, 0); }

// Moves one medal per call from credit to box. The call that finds the credit empty ends the
// payout.
void TvrkSlotSystem::PayOutStep() {
  if (!Paying) return;
  if (Credit() > 0) {
    SetNumber(kNumCredit, Credit() - 1);
    SetMedals(History.Medals + 1);
    // The sound starts only on an idle channel, so a run of medals does not restart it at each
    // step.
    if (stage_.ChannelStatus(1) == 0) PlaySound(1, kSndCoinOut, false);
  } else {
    Paying = false;
  }
}

void TvrkSlotSystem::CountUps() {
  // Counting slows to every fourth frame while a payout is pending or a bet is filling, the same
  // beat BetStep uses.
  const bool onBeat = FrameCounter % 4 == 3;
  auto mayCount = [&] {
    const bool slowed = Numbers[kNumPayout].Pending > 0 || Reel.Bet < BetTarget;
    return !slowed || onBeat;
  };
  TvrkSlotNumber& credit = Numbers[kNumCredit];
  if (credit.Pending > 0 && mayCount()) {
    --credit.Pending;
    SetNumber(kNumCredit, credit.Value + 1);
    // Medals that the insert put in come out of the box, whatever the animation does.
    if (coinPending_ > 0) {
      --coinPending_;
      if (History.Medals > 0) SetMedals(History.Medals - 1);
    }
    TvrkSlotImage& insert = Images[kImgCoinIn];
    if (insert.Animating) {
      if (stage_.ChannelStatus(1) == 0) PlaySound(1, kSndCoinIn, false);
      if (credit.Pending == 0) {
        insert.Animating = false;
        SetRoleFrame(kImgCoinIn, -1);
      }
    }
  }
  TvrkSlotNumber& payout = Numbers[kNumPayout];
  if (payout.Pending > 0 && mayCount()) {
    --payout.Pending;
    SetNumber(kNumPayout, payout.Value + 1);
    History.AddPayout(1, InBonus);
    const int32_t won = InBonus ? History.BonusNet : payout.Value;
    if (Numbers[kNumWon].Value != won) SetNumber(kNumWon, won);
  }
}

void TvrkSlotSystem::CreditCap() {
  if (Credit() <= 50) return;
  // A credit of 53 returns 3 medals to the box.
  const uint16_t excess = static_cast<uint16_t>(Credit() - 50);
  SetNumber(kNumCredit, 50);
  SetMedals(History.Medals + excess);
  if (stage_.ChannelStatus(1) == 0) PlaySound(1, kSndCoinOut, false);
}

void TvrkSlotSystem::BetStep() {
  if (Reel.Bet >= BetTarget || FrameCounter % 4 != 3) return;
  const bool replay = Reel.AlignedKind == kKindReplay;
  if (!replay && Credit() <= 0) return;
  // The bet is placed before anything is charged, so a refused medal costs nothing.
  if (!Reel.BetOne()) return;
  if (Reel.Bet >= BetTarget) UpdateMaxLamp();
  if (!replay) {
    History.SubBet(1, Reel.Mode != kModeNormal);
    SetNumber(kNumCredit, Credit() - 1);
    SetNumber(kNumMedals, static_cast<int32_t>(History.Medals));
    SetNumber(kNumWon, History.BonusNet);
  }
  // A bet of 2 lights the first two lamps and hides the third.
  for (int i = 0; i < 3; ++i) SetRoleFrame(kImgBet1 + i, i < Reel.Bet ? 0 : -1);
  if (Reel.Mode == kModeNormal) PlaySound(0, kSndBet, false);
}
