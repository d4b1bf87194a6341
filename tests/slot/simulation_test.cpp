// Long seeded runs of the standard machine through its buttons, one per
// machine setting, with the medal balance and the counters checked all along.
#include <gtest/gtest.h>

#include <cstdio>

#include "SlotRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

struct TRun {
  int games = 0, bigs = 0, regs = 0, frames = 0, balanced = 0;
  int64_t bet = 0, paid = 0;
  bool byClock = false, byMedals = false;
};

TRun Play(int setting, uint32_t seed) {
  TSlotRig rig(seed);
  // Nothing is drawn here (the drawing has its own tests): only the play counts.
  for (const char* layer : {"reelL", "reelC", "reelR", "panel", "spr_データカウンタ"})
    rig.stage.Layer(layer).picture.bitmap.reset();
  rig.StartStandard(setting);
  TvrkSlotSystem& m = rig.M();
  TvrkSlotReel& reel = m.Reel;
  TRandom player(seed * 7 + 1);
  TRun run;
  int lastState = reel.State;
  int lastAligned = reel.AlignedKind;
  int releaseIn = -1;

  bool failed = false;
  auto balanceAtStart = [&] {
    // At a start the payout has been counted. Medals still counting in from an
    // insert are in the box yet, so the balance is taken when none are.
    if (m.Numbers[kNumPayout].Pending != 0) failed = true;
    if (m.Numbers[kNumCredit].Pending != 0) return;
    const int64_t held = static_cast<int64_t>(m.History.Medals) + m.Credit();
    if (held != 500 + run.paid - run.bet) failed = true;
    EXPECT_EQ(held, 500 + run.paid - run.bet) << "game " << run.games;
    ++run.balanced;
  };
  auto observe = [&] {
    const int state = reel.State;
    if (lastState == kStateReady && state == kStateSpinning) {
      ++run.games;
      if (lastAligned != kKindReplay) run.bet += reel.Bet;
      balanceAtStart();
    }
    if (lastState == kStateSpinning && state == kStateStopped) {
      run.paid += reel.Payout;
      lastAligned = reel.AlignedKind;
      run.bigs += reel.AlignedKind == kKindBig;
      run.regs += reel.AlignedKind == kKindRegular;
    }
    lastState = state;
  };

  static const char* const kWords[] = {"STOP_L", "STOP_C", "STOP_R"};
  for (run.frames = 0; run.frames < 400000 && !m.GameOver; ++run.frames) {
    if (releaseIn == 0) m.Release();
    if (releaseIn >= 0) --releaseIn;
    if (m.Wait == 0 && player.Next(4) == 0) {
      // Half the presses through the one-click button, half through the button words.
      if (player.Next(2) == 0) {
        m.OneClick();
      } else if (reel.State == kStateSpinning) {
        for (int r = 0; r < 3; ++r)
          if (reel.Spinning[r] && reel.Slip[r] == 0) {
            m.Command(kWords[r]);
            break;
          }
      } else if (reel.State == kStateReady && reel.Bet >= (reel.Mode == kModeJac ? 1 : 3)) {
        m.Command("LEVER");
      } else if (m.Credit() + m.Numbers[kNumCredit].Pending < 3 && m.History.Medals > 0) {
        m.Command("COININ");
      } else {
        m.Command("MAXBET");
      }
      releaseIn = player.Next(3);
      observe();
    }
    m.Update();
    rig.stage.Frame();
    observe();

    const int32_t credit = m.Credit();
    const bool inRange = credit >= 0 && credit <= 50 && reel.Bet <= 3 && reel.Mode <= kModeJac && m.HighProbGauge >= 0 &&
                         m.Numbers[kNumClockMs].Value >= 0 && m.Numbers[kNumClockMs].Value < 1000 &&
                         m.Numbers[kNumClockSec].Value >= 0 && m.Numbers[kNumClockSec].Value < 60 &&
                         m.Numbers[kNumMedals].Value == static_cast<int32_t>(m.History.Medals) &&
                         m.History.Games == run.games && m.History.Interval(0) >= 0;
    EXPECT_TRUE(inRange) << "frame " << run.frames << " credit " << credit << " bet " << int(reel.Bet);
    if (!inRange || failed) break;
  }
  EXPECT_TRUE(m.GameOver);
  EXPECT_EQ(m.History.Games, run.games);
  EXPECT_EQ(m.History.BigCount(0), run.bigs);
  EXPECT_EQ(m.History.RegCount(0), run.regs);
  EXPECT_TRUE(rig.errors.empty());
  EXPECT_EQ(rig.stage.badCalls, 0);
  const bool clockOut = m.Numbers[kNumClockMin].Value == 0 && m.Numbers[kNumClockSec].Value == 0 &&
                        m.Numbers[kNumClockMs].Value == 0 && reel.Mode == kModeNormal;
  run.byClock = clockOut;
  run.byMedals = m.Credit() < 3 && m.History.Medals == 0;
  EXPECT_TRUE(run.byClock || run.byMedals);
  // What the box and credit hold at the end: every medal bet or paid is accounted for.
  const int64_t openBet = reel.State == kStateReady && lastAligned != kKindReplay ? reel.Bet : 0;
  if (m.Numbers[kNumCredit].Pending == 0) {
    EXPECT_EQ(static_cast<int64_t>(m.History.Medals) + m.Credit() + openBet, 500 + run.paid - run.bet);
  }
  EXPECT_GT(run.balanced, run.games / 2);
  return run;
}

TEST(SlotSimulation, EverySettingPlaysToGameOverWithTheMedalsBalanced) {
  int totalGames = 0;
  for (int setting = 0; setting < 6; ++setting) {
    const TRun run = Play(setting, 1000u + static_cast<uint32_t>(setting));
    totalGames += run.games;
    EXPECT_GT(run.games, 200) << setting;
    std::printf("setting %d: %d games, bet %lld, paid %lld, payout rate %.1f%%, BB %d, RB %d, ended by %s\n",
                setting + 1, run.games, static_cast<long long>(run.bet), static_cast<long long>(run.paid),
                run.bet ? 100.0 * static_cast<double>(run.paid) / static_cast<double>(run.bet) : 0.0, run.bigs,
                run.regs, run.byClock ? "the clock" : "the medals");
  }
  EXPECT_GT(totalGames, 3000);
}

TEST(SlotSimulation, RunningOutOfMedals) {
  // A stingy machine: nothing pays but the replay; the box empties before the clock.
  TSlotRig rig(77);
  rig.M().History.Medals = 60;
  std::vector<std::string> lines = StandardLines();
  for (auto& l : lines)
    if (l.rfind("役,", 0) == 0 && l.find("リプレイ,0,RP") == std::string::npos) l = "特動";
  rig.Lines(lines);
  rig.stage.interval = rig.M().Reel.FrameMs;
  rig.M().SetupComplete();
  int frames = 0;
  for (; frames < 200000 && !rig.M().GameOver; ++frames) {
    if (frames % 6 == 0) rig.M().OneClick();
    if (frames % 6 == 2) rig.M().Release();
    rig.Step();
  }
  ASSERT_TRUE(rig.M().GameOver);
  EXPECT_EQ(rig.M().History.Medals, 0u);
  EXPECT_LT(rig.M().Credit(), 3);
  EXPECT_GT(rig.M().Numbers[kNumClockMin].Value, 0);
}

}  // namespace
