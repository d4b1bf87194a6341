// What the machine does after every judge: replays in a row, the
// high-probability gauge, win lamps, the payout count, the winning sound and
// the moves between normal play, BB games and JAC games.
#include <algorithm>

#include "slot/SlotSystem.h"

using namespace vrkslot;

// Settles a finished game in a fixed order: gauge and animations, payout counts, the running
// bonus, then whatever the aligned hand starts. The mode is copied first because ending a bonus
// changes Reel.Mode midway, and the later steps need both the old and the new value. Medals are
// only queued here; CountUps moves them onto the displays. EndOfBonus returns the reels to normal
// play, and EndDrawB may end the high-probability state beforehand.
void TvrkSlotSystem::ReelJudged() {
  const int32_t mode = Reel.Mode;
  const int32_t kind = Reel.AlignedKind;
  const int32_t payout = Reel.Payout;

  if (kind == kKindReplay) {
    ++ReplayRun;
    if (ReplayRun >= 4) Reel.SetCountdown(1, kKindBig);
    HighProbGauge = std::max(0, HighProbGauge - 1);
  } else {
    ReplayRun = 0;
  }
  // Smaller payouts fill the gauge faster: two 2-medal wins and one 4-medal win give 9 + 9 + 4 =
  // 22, enough for the threshold of 20 below.
  if (kind == kKindSmall && mode == kModeNormal) HighProbGauge += payout == 2 ? 9 : payout == 4 ? 4 : 1;
  if (HighProbGauge >= 20) Reel.HighProb = true;
  DoLog("高確ゲージ:" + std::to_string(HighProbGauge));

  if (kind == kKindSmall || kind == kKindReplay) {
    StartAnimation(kImgDeco3);
    StartAnimation(kImgDeco4);
    if (mode == kModeNormal) StartAnimation(kImgDeco1);
    StartAnimation(kind == kKindReplay ? kImgGirl4 : kImgGirl3);
  } else if (kind >= kKindJacIn) {
    StartAnimation(kImgDeco3);
    StartAnimation(kImgDeco4);
    StartAnimation(kImgDeco2);
    StartAnimation(kImgGirl6);
  }

  InBonus = mode != kModeNormal;
  // A payout of 8 gives a wait of 52, while CountUps needs about 32 frames to count 8 medals at
  // one per four frames.
  Wait = payout * 5 + 12;
  Numbers[kNumPayout].Pending = static_cast<uint16_t>(payout);
  // Medals of an insert still counting keep coming after the payout.
  Numbers[kNumCredit].Pending = static_cast<uint16_t>(payout + coinPending_);

  if (Reel.AlignedHand >= 0) {
    if (kind == kKindReplay && ReplayRun >= 2) {
      // A second replay in a row plays role base + 2, a third base + 3; runs beyond the sound
      // table stay silent.
      const int64_t role = kSndReplayRunBase + static_cast<int64_t>(ReplayRun);
      if (role < kSoundRoles) PlaySound(5, static_cast<int32_t>(role), false);
    } else {
      PlaySound(5, kHandSoundBase + Reel.AlignedHand, false);
    }
  }

  if (mode == kModeBig) {
    --BigGamesLeft;
    SetNumber(kNumBonusCount, BigGamesLeft);
    if (BigGamesLeft == 0) {
      BonusEnded = true;
      EndDrawB();
      EndOfBonus();
      PlaySound(2, kSndBgmEnd, false);
    }
  } else if (mode == kModeJac) {
    --JacGamesLeft;
    if (kind == kKindSmall) --JacWinsLeft;
    SetNumber(kNumBonusCount, JacWinsLeft);
    // Whichever runs out first, games or wins, closes this JAC game and uses up one JAC-in.
    if (JacGamesLeft == 0 || JacWinsLeft == 0) {
      --JacInsLeft;
      stage_.StopSound(3);
      if (JacInsLeft == 0) {
        EndOfBonus();
        if (BigGamesLeft > 0) {
          PlaySound(2, kSndBgmEnd, false);
          BonusEnded = true;
          EndDrawB();
        } else {
          BonusEnded = true;
          stage_.StopSound(2);
        }
      } else {
        Reel.ClearFlags(false);
        Reel.Mode = kModeBig;
        // Pending on this display carries the JAC-ins left beside the game count; CountUps drains
        // only credit and payout, so it is not counted into the value.
        Numbers[kNumBonusCount].Pending = JacInsLeft;
        SetNumber(kNumBonusCount, BigGamesLeft);
        PlaySound(2, kSndBgmBig, true);
      }
    }
  }

  if (kind == kKindReplay) {
    // A replay sets the target without MaxBet, and BetStep then fills it without charging credit.
    // Reel.Mode is read after the changes above, so the target suits the coming game.
    BetTarget = Reel.Mode == kModeJac ? 1 : 3;
  } else {
    UpdateMaxLamp();
    if (kind == kKindJacIn || kind == kKindRegular) {
      InBonus = true;
      Reel.ClearFlags(false);
      if (kind == kKindRegular) {
        PutOutLamp(kImgBonusLamp1);
        PutOutLamp(kImgBonusLamp2);
      }
      // Outside a BB game, including one that ended just above, the JAC game stands alone and
      // brings one JAC-in.
      if (Reel.Mode != kModeBig) JacInsLeft = 1;
      Reel.Mode = kModeJac;
      JacWinsLeft = JacWins;
      JacGamesLeft = JacGames;
      Numbers[kNumBonusCount].Pending = JacInsLeft;
      SetNumber(kNumBonusCount, JacWinsLeft);
      if (kind == kKindRegular) {
        PlaySound(2, kSndBgmRegular, true);
        History.IncReg();
        SetNumber(kNumDcTodayReg, History.RegCount(0));
      } else {
        PlaySound(2, kSndBgmJac, true);
      }
    } else if (kind == kKindBig) {
      InBonus = true;
      PutOutLamp(kImgBonusLamp1);
      PutOutLamp(kImgBonusLamp2);
      Reel.ClearFlags(false);
      Reel.Mode = kModeBig;
      JacInsLeft = JacIns;
      BigGamesLeft = BigGames;
      Numbers[kNumBonusCount].Pending = JacInsLeft;
      SetNumber(kNumBonusCount, BigGamesLeft);
      History.IncBig();
      SetNumber(kNumDcTodayBig, History.BigCount(0));
      PlaySound(2, kSndBgmStart, false);
    }
  }

  // Cut to 16 bits before the comparison, so both sides use the same range and an unchanged
  // average is not set again.
  const int32_t average = static_cast<uint16_t>(History.AverageInterval());
  if (Numbers[kNumDcAverage].Value != average) SetNumber(kNumDcAverage, average);
}

void TvrkSlotSystem::EndOfBonus() {
  Reel.ClearFlags(false);
  Reel.Mode = kModeNormal;
  // The lever updates this counter only in normal play, so it is marked for redrawing on the
  // return.
  Numbers[kNumDcGames].Dirty = true;
  StopAnimation(kImgDeco2);
  StopAnimation(kImgGirl6);
  SetRoleFrame(kImgInfoText, 0);
}

void TvrkSlotSystem::EndDrawB() {
  if (!Reel.HighProb) return;
  // One draw per bonus end: a rate of 10 ends the high-probability state when Next(10) gives 0.
  if (random_.Next(Rates[kRateHighProbEndB][SettingIndex()]) != 0) return;
  Reel.HighProb = false;
  HighProbGauge = 0;
  DoLog("高確終了");
}
