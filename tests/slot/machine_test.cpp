// The machine: play clock and game over, buttons and the medal flow, bonus
// games and payout, effects and lamps.
#include <gtest/gtest.h>

#include "SlotRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

// Indices of the standard combinations.
enum { kBB = 0, kRB = 1, kReplay = 2, kBell = 3, kGrape = 4, kCherry = 5, kBBBell = 6, kJacIn = 7, kJac = 8 };

struct TMachine : TSlotRig {
  explicit TMachine(uint32_t seed = 4242) : TSlotRig(seed) { StartStandard(); }
  int32_t Credit() { return M().Credit(); }
  void SetCredit(int32_t c) {
    M().Numbers[kNumCredit].Value = c;
    M().Numbers[kNumCredit].Dirty = true;
  }
  void SetBox(uint32_t medals) {
    M().History.Medals = medals;
    M().Numbers[kNumMedals].Value = static_cast<int32_t>(medals);
  }
  // Reels ready with the bet in, buttons free, the 2.9 seconds long past.
  void ReadyToPull() {
    R().State = kStateReady;
    R().PrevState = kStateReady;
    R().Bet = R().Mode == kModeJac ? 1 : 3;
    M().BetTarget = R().Bet;
    M().Wait = 0;
    M().FrameCounter = 4000;
  }
  void Judge(int32_t kind, int32_t hand, int32_t payout) {
    R().AlignedKind = kind;
    R().AlignedHand = hand;
    R().Payout = static_cast<uint8_t>(payout);
    M().ReelJudged();
  }
  int32_t Frame(const std::string& role) { return stage.Layer("spr_" + role).frame; }
  int32_t Played(const std::string& role, int32_t channel = -1) { return stage.CountPlayed("snd_" + role, channel); }
};

TEST(SlotMachine, CreationDefaults) {
  TSlotRig rig;
  TvrkSlotSystem& m = rig.M();
  EXPECT_EQ(m.FrameCounter, 4000);
  EXPECT_EQ(m.HeldAction, 0);
  EXPECT_EQ(m.Numbers[kNumClockMin].Value, 60);
  EXPECT_EQ(m.Numbers[kNumDcAverage].Value, 999);
  EXPECT_TRUE(m.Numbers[kNumCredit].Dirty);
  EXPECT_EQ(m.Reel.State, kStateStopped);
  EXPECT_EQ(m.Reel.Setting, 5);
  EXPECT_FALSE(m.GameOver);
  EXPECT_EQ(m.Images[kImgWin].Index, -1);
  EXPECT_EQ(m.Wavs[95].Index, -1);
}

TEST(SlotMachine, SetupShowsTheFirstPicture) {
  TMachine rig;
  EXPECT_EQ(rig.Frame("レバー"), -1);
  EXPECT_EQ(rig.Frame("リール発光青"), -1);
  EXPECT_EQ(rig.Frame("両替待機"), 0);
  EXPECT_EQ(rig.Frame("基本情報電飾"), 1);
  EXPECT_EQ(rig.Frame("基本情報矢印"), 1);
  EXPECT_EQ(rig.M().Numbers[kNumMedals].Value, 500);
  EXPECT_TRUE(rig.M().Numbers[kNumMedals].Dirty);
  ASSERT_NE(rig.M().WorkBitmap, nullptr);
  EXPECT_EQ(rig.M().WorkBitmap->Width(), static_cast<int32_t>(kCellW));
  EXPECT_EQ(rig.M().WorkBitmap->Height(), 30);
  EXPECT_EQ(rig.M().WorkBitmap->Info.BitCount, 24u);
}

TEST(SlotMachine, SetupShowsTheHistory) {
  TSlotRig rig;
  TvrkSlotHistory& h = rig.M().History;
  h.Intervals.fill(-1);
  h.SetInterval(0, 17);
  h.SetInterval(1, 100);
  h.Games = 9;
  h.Money = 3;
  for (int d = 0; d < 3; ++d) {
    h.SetBigCount(d, static_cast<uint16_t>(d + 1));
    h.SetRegCount(d, static_cast<uint16_t>(d + 4));
  }
  rig.M().Numbers[kNumPayout].Value = 5;
  rig.StartStandard();
  const std::pair<int, int32_t> shown[] = {
      {kNumGames, 9},          {kNumMoney, 30},           {kNumMedals, 500},         {kNumDcGames, 17},
      {kNumDcTodayBig, 1},     {kNumDcTodayReg, 4},       {kNumDcYesterdayBig, 2},   {kNumDcYesterdayReg, 5},
      {kNumDcDayBeforeBig, 3}, {kNumDcDayBeforeReg, 6},   {kNumDcAverage, 100},      {kNumPayout, 0},
  };
  for (const auto& [display, value] : shown) {
    EXPECT_EQ(rig.M().Numbers[display].Value, value) << display;
    if (display != kNumPayout) {
      EXPECT_TRUE(rig.M().Numbers[display].Dirty) << display;
    }
  }
}

TEST(SlotMachine, PlayClock) {
  TMachine rig;
  rig.Step();
  EXPECT_EQ(rig.M().Numbers[kNumClockMin].Value, 59);
  EXPECT_EQ(rig.M().Numbers[kNumClockSec].Value, 59);
  EXPECT_EQ(rig.M().Numbers[kNumClockMs].Value, 976);
  for (int d : {kNumClockMin, kNumClockSec, kNumClockMs}) EXPECT_FALSE(rig.M().Numbers[d].Dirty);
  // With 25 ms frames the milliseconds run down to 0 and the second changes after it.
  rig.R().FrameMs = 25;
  rig.M().Numbers[kNumClockMs].Value = 50;
  rig.Step();
  EXPECT_EQ(rig.M().Numbers[kNumClockMs].Value, 25);
  rig.Step();
  EXPECT_EQ(rig.M().Numbers[kNumClockMs].Value, 0);
  EXPECT_EQ(rig.M().Numbers[kNumClockSec].Value, 59);
  rig.Step();
  EXPECT_EQ(rig.M().Numbers[kNumClockMs].Value, 975);
  EXPECT_EQ(rig.M().Numbers[kNumClockSec].Value, 58);
  // The run-out clock stays at 0:00.000.
  rig.M().Numbers[kNumClockMin].Value = 0;
  rig.M().Numbers[kNumClockSec].Value = 0;
  rig.M().Numbers[kNumClockMs].Value = 10;
  rig.R().Mode = kModeBig;
  rig.Step(3);
  EXPECT_EQ(rig.M().Numbers[kNumClockSec].Value, 0);
  EXPECT_EQ(rig.M().Numbers[kNumClockMs].Value, 0);
  EXPECT_FALSE(rig.M().GameOver);  // the bonus plays on
  rig.R().Mode = kModeNormal;
  rig.M().Wait = 5;
  rig.Step();
  EXPECT_FALSE(rig.M().GameOver);
  rig.M().Wait = 0;
  rig.Step();
  EXPECT_TRUE(rig.M().GameOver);
}

TEST(SlotMachine, GameOverWhenTheMedalsRunOut) {
  TMachine rig;
  rig.SetCredit(2);
  rig.SetBox(0);
  rig.M().Wait = 3;
  rig.Step(2);
  EXPECT_FALSE(rig.M().GameOver);
  rig.Step(2);
  EXPECT_TRUE(rig.M().GameOver);
  // Three medals of credit keep the game on.
  TMachine more;
  more.SetCredit(3);
  more.SetBox(0);
  more.Step(5);
  EXPECT_FALSE(more.M().GameOver);
  // Without set-up the medal display reads 0: game over at the first step.
  TSlotRig bare;
  bare.Lines(StandardLines());
  bare.Step();
  EXPECT_TRUE(bare.M().GameOver);
}

TEST(SlotMachine, ExpireClockEndsNormalPlayAtTheNextStep) {
  TMachine rig;
  rig.Step();
  rig.M().ExpireClock();
  EXPECT_FALSE(rig.M().Numbers[kNumClockSec].Dirty);
  EXPECT_FALSE(rig.M().GameOver);
  rig.Step();
  EXPECT_TRUE(rig.M().GameOver);
}

TEST(SlotMachine, LeverTwoPointNineSecondRule) {
  TMachine rig;
  rig.stage.interval = 33;
  rig.ReadyToPull();
  rig.M().FrameCounter = 60;
  EXPECT_FALSE(rig.M().Press(kButtonLever));
  EXPECT_EQ(rig.M().Wait, 27);
  EXPECT_TRUE(rig.M().LeverPending);
  EXPECT_EQ(rig.Played("ウェイト音", 0), 1);
  EXPECT_EQ(rig.Frame("レバー"), 0);
  // Held down: the start waits.
  rig.Step(40);
  EXPECT_EQ(rig.R().State, kStateReady);
  rig.M().Release();
  EXPECT_EQ(rig.Frame("レバー"), -1);
  rig.Step();
  EXPECT_EQ(rig.R().State, kStateSpinning);
  EXPECT_FALSE(rig.M().LeverPending);
  EXPECT_EQ(rig.M().History.Games, 1);

  // Released at once: the first retry falls short (2871 ms), the next one starts.
  TMachine quick;
  quick.stage.interval = 33;
  quick.ReadyToPull();
  quick.M().FrameCounter = 60;
  quick.M().Press(kButtonLever);
  quick.M().Release();
  int steps = 0;
  while (quick.R().State == kStateReady && steps < 100) {
    quick.Step();
    ++steps;
  }
  EXPECT_EQ(steps, 28);
  EXPECT_EQ(quick.Played("ウェイト音"), 2);
}

TEST(SlotMachine, LeverRefusals) {
  struct Case {
    const char* what;
    std::function<void(TMachine&)> spoil;
  };
  const Case cases[] = {
      {"wait", [](TMachine& r) { r.M().Wait = 1; }},
      {"fanfare", [](TMachine& r) { r.stage.status[2] = 1; }},
      {"no target", [](TMachine& r) { r.M().BetTarget = 0; }},
      {"short bet", [](TMachine& r) { r.R().Bet = 2; }},
      {"jac without bet", [](TMachine& r) { r.R().Mode = kModeJac, r.R().Bet = 0; }},
      {"not ready", [](TMachine& r) { r.R().State = kStateStopped; }},
  };
  for (const Case& c : cases) {
    TMachine rig;
    rig.ReadyToPull();
    c.spoil(rig);
    EXPECT_FALSE(rig.M().PullLever()) << c.what;
    EXPECT_NE(rig.R().State, kStateSpinning) << c.what;
    EXPECT_EQ(rig.M().History.Games, 0) << c.what;
  }
  // Looping music on channel 2 does not hold the lever.
  TMachine rig;
  rig.ReadyToPull();
  rig.stage.status[2] = 5;
  EXPECT_TRUE(rig.M().PullLever());
  EXPECT_EQ(rig.M().Wait, 22);
  EXPECT_EQ(rig.M().BetTarget, 0);
  EXPECT_EQ(rig.M().FrameCounter, 0);
  EXPECT_EQ(rig.Frame("ストップ左"), 0);
  EXPECT_EQ(rig.M().Numbers[kNumGames].Value, 1);
  EXPECT_EQ(rig.M().Numbers[kNumDcGames].Value, rig.M().History.Interval(0));
}

TEST(SlotMachine, CoinInCountsMedalsFromTheBox) {
  struct Case {
    int32_t credit;
    uint32_t box;
    bool accepted;
    int32_t pending;
  };
  for (const Case c : {Case{48, 500, true, 5}, Case{48, 2, true, 2}, Case{50, 500, false, 0}, Case{49, 500, true, 4},
                       Case{0, 0, false, 0}}) {
    TMachine rig;
    rig.SetCredit(c.credit);
    rig.SetBox(c.box);
    EXPECT_EQ(rig.M().CoinIn(), c.accepted) << c.credit << " " << c.box;
    EXPECT_EQ(rig.M().Numbers[kNumCredit].Pending, c.pending);
    if (!c.accepted) continue;
    EXPECT_EQ(rig.M().Wait, 60);
    EXPECT_EQ(rig.M().BetTarget, 3);
    EXPECT_EQ(rig.Played("メダル投入音", 1), 1);
    EXPECT_TRUE(rig.M().Images[kImgCoinIn].Animating);
    rig.Step(100);
    // The bet of three went in; the rest stands in the credit; the box paid for all of it.
    EXPECT_EQ(rig.R().Bet, 3);
    EXPECT_EQ(rig.Credit(), std::min<int32_t>(50, c.credit + c.pending - 3));
    EXPECT_EQ(rig.M().History.Medals, c.box - static_cast<uint32_t>(c.pending));
    EXPECT_EQ(rig.M().Numbers[kNumMedals].Value, static_cast<int32_t>(rig.M().History.Medals));
    EXPECT_FALSE(rig.M().Images[kImgCoinIn].Animating);
    EXPECT_EQ(rig.Frame("メダル投入"), -1);
  }
  // While the reels spin the animation runs and no medal moves.
  TMachine rig;
  rig.R().State = kStateSpinning;
  EXPECT_FALSE(rig.M().CoinIn());
  EXPECT_EQ(rig.M().Numbers[kNumCredit].Pending, 0);
  EXPECT_TRUE(rig.M().Images[kImgCoinIn].Animating);
}

TEST(SlotMachine, CoinOutDrainsTheCreditIntoTheBox) {
  TMachine rig;
  rig.SetCredit(10);
  rig.M().Numbers[kNumCredit].Pending = 1;
  EXPECT_FALSE(rig.M().CoinOut());
  EXPECT_FALSE(rig.M().Paying);
  rig.M().Numbers[kNumCredit].Pending = 0;
  EXPECT_FALSE(rig.M().CoinOut());
  EXPECT_TRUE(rig.M().Paying);
  EXPECT_EQ(rig.M().Wait, 100);
  rig.Step(4);
  EXPECT_EQ(rig.Credit(), 6);
  EXPECT_EQ(rig.M().History.Medals, 504u);
  rig.Step(20);
  EXPECT_EQ(rig.Credit(), 0);
  EXPECT_EQ(rig.M().History.Medals, 510u);
  EXPECT_FALSE(rig.M().Paying);
  EXPECT_GT(rig.M().Wait, 0);
  EXPECT_GT(rig.Played("メダル排出音", 1), 0);
}

TEST(SlotMachine, MaxBetBetsWhatTheCreditAllows) {
  TMachine rig;
  rig.SetCredit(2);
  EXPECT_TRUE(rig.M().Press(kButtonMaxBet));
  EXPECT_EQ(rig.M().BetTarget, 2);
  EXPECT_EQ(rig.Frame("ＭＡＸ"), 1);
  EXPECT_EQ(rig.M().Wait, 4);
  rig.M().Release();
  rig.Step(20);
  EXPECT_EQ(rig.R().Bet, 2);
  EXPECT_EQ(rig.Credit(), 0);
  EXPECT_EQ(rig.Frame("ＢＥＴ2"), 0);
  EXPECT_EQ(rig.Frame("ＢＥＴ3"), -1);
  EXPECT_EQ(rig.Played("ＢＥＴ音", 0), 2);
  EXPECT_FALSE(rig.M().PullLever());
  // Refused: no credit, a payout still counting, reels spinning.
  TMachine none;
  none.SetCredit(0);
  EXPECT_FALSE(none.M().MaxBet());
  EXPECT_EQ(none.Frame("ＭＡＸ"), 2);
  TMachine counting;
  counting.SetCredit(10);
  counting.M().Numbers[kNumPayout].Pending = 1;
  EXPECT_FALSE(counting.M().MaxBet());
  // In JAC games MAX BET bets one medal and the lever takes it.
  TMachine jac;
  jac.SetCredit(10);
  jac.R().Mode = kModeJac;
  EXPECT_TRUE(jac.M().MaxBet());
  EXPECT_EQ(jac.M().BetTarget, 1);
  jac.Step(12);
  EXPECT_EQ(jac.R().Bet, 1);
  EXPECT_EQ(jac.Credit(), 9);
  EXPECT_EQ(jac.Played("ＢＥＴ音"), 0);  // bet sounds only in normal play
  jac.M().FrameCounter = 4000;
  EXPECT_TRUE(jac.M().PullLever());
}

TEST(SlotMachine, ReplayBetsForFree) {
  TMachine rig;
  rig.SetCredit(10);
  rig.Step();
  rig.Judge(kKindReplay, kReplay, 0);
  EXPECT_EQ(rig.M().BetTarget, 3);
  EXPECT_EQ(rig.M().Wait, 12);
  rig.R().State = kStateReady;
  rig.Step(16);
  EXPECT_EQ(rig.R().Bet, 3);
  EXPECT_EQ(rig.Credit(), 10);
  EXPECT_EQ(rig.Played("ＢＥＴ音", 0), 3);
  EXPECT_EQ(rig.Frame("リプレイ"), 0);
}

TEST(SlotMachine, PayoutCountsIntoCreditAndBox) {
  TMachine rig;
  rig.SetCredit(45);
  rig.Step();
  rig.Judge(kKindSmall, kBell, 15);
  EXPECT_EQ(rig.M().Wait, 87);
  int steps = 0;
  while (rig.M().Numbers[kNumPayout].Pending > 0 && steps < 200) {
    rig.Step();
    ++steps;
    const int32_t counted = rig.M().Numbers[kNumPayout].Value;
    ASSERT_LE(rig.Credit(), 50);
    ASSERT_EQ(rig.M().History.Medals, 500u + static_cast<uint32_t>(std::max(0, counted - 5)));
  }
  EXPECT_GE(steps, 57);
  EXPECT_LE(steps, 60);
  EXPECT_EQ(rig.Credit(), 50);
  EXPECT_EQ(rig.M().Numbers[kNumPayout].Value, 15);
  EXPECT_EQ(rig.M().Numbers[kNumWon].Value, 15);
  EXPECT_GT(rig.Played("メダル排出音", 1), 0);
  EXPECT_EQ(rig.Played("ベル", 5), 0);  // the bell has no combination sound in this machine
  // A losing game holds the buttons 12 frames; a payout of 8, 52.
  rig.Judge(-1, -1, 0);
  EXPECT_EQ(rig.M().Wait, 12);
  rig.Judge(kKindSmall, kBell, 8);
  EXPECT_EQ(rig.M().Wait, 52);
}

TEST(SlotMachine, ReplaysInARowAndTheGauge) {
  TMachine rig;
  rig.R().Hands[kBB].Countdown = 77;
  for (int i = 1; i <= 4; ++i) rig.Judge(kKindReplay, kReplay, 0);
  EXPECT_EQ(rig.Played("連続リプレイ2", 5), 1);
  EXPECT_EQ(rig.Played("連続リプレイ3", 5), 1);
  EXPECT_EQ(rig.Played("連続リプレイ4", 5), 1);
  EXPECT_EQ(rig.R().Hands[kBB].Countdown, 1);
  EXPECT_EQ(rig.M().ReplayRun, 4);
  rig.Judge(-1, -1, 0);
  EXPECT_EQ(rig.M().ReplayRun, 0);
  // Gauge: a payout of 2 adds 9, of 4 adds 4, any other small win 1; a replay takes 1, never below 0.
  EXPECT_EQ(rig.M().HighProbGauge, 0);
  rig.Judge(kKindSmall, kCherry, 2);
  EXPECT_EQ(rig.M().HighProbGauge, 9);
  rig.Judge(kKindSmall, kGrape, 4);
  EXPECT_EQ(rig.M().HighProbGauge, 13);
  rig.Judge(kKindReplay, kReplay, 0);
  EXPECT_EQ(rig.M().HighProbGauge, 12);
  rig.Judge(kKindSmall, kBell, 8);
  EXPECT_EQ(rig.M().HighProbGauge, 13);
  EXPECT_FALSE(rig.R().HighProb);
  rig.Judge(kKindSmall, kCherry, 2);
  EXPECT_EQ(rig.M().HighProbGauge, 22);
  EXPECT_TRUE(rig.R().HighProb);
  EXPECT_TRUE(rig.Logged("高確ゲージ:22"));
  // In bonus games small wins leave the gauge alone.
  rig.R().Mode = kModeBig;
  rig.M().BigGamesLeft = 10;
  rig.Judge(kKindSmall, kBBBell, 15);
  EXPECT_EQ(rig.M().HighProbGauge, 22);
}

TEST(SlotMachine, BigBonusWithThreeJacSeries) {
  TMachine rig;
  rig.R().Hands[kBB].Won = true;
  rig.M().Images[kImgBonusLamp1].Animating = true;
  rig.Judge(kKindBig, kBB, 15);
  EXPECT_EQ(rig.R().Mode, kModeBig);
  EXPECT_FALSE(rig.R().Hands[kBB].Won);
  EXPECT_EQ(rig.M().BigGamesLeft, 30);
  EXPECT_EQ(rig.M().JacInsLeft, 3);
  EXPECT_EQ(rig.M().Numbers[kNumBonusCount].Value, 30);
  EXPECT_EQ(rig.M().Numbers[kNumBonusCount].Pending, 3);
  EXPECT_EQ(rig.M().History.BigCount(0), 1);
  EXPECT_EQ(rig.M().Numbers[kNumDcTodayBig].Value, 1);
  EXPECT_EQ(rig.Played("BGM開始", 2), 1);
  EXPECT_FALSE(rig.M().Images[kImgBonusLamp1].Animating);
  EXPECT_EQ(rig.Frame("ボーナス当選1"), -1);
  EXPECT_TRUE(rig.M().InBonus);
  for (int series = 0; series < 3; ++series) {
    rig.Judge(kKindJacIn, kJacIn, 0);
    ASSERT_EQ(rig.R().Mode, kModeJac) << series;
    EXPECT_EQ(rig.M().JacWinsLeft, 8);
    EXPECT_EQ(rig.M().JacGamesLeft, 12);
    EXPECT_EQ(rig.M().JacInsLeft, 3 - series);
    for (int win = 0; win < 8; ++win) rig.Judge(kKindSmall, kJac, 15);
    if (series < 2) {
      EXPECT_EQ(rig.R().Mode, kModeBig);
      EXPECT_EQ(rig.M().Numbers[kNumBonusCount].Pending, 2 - series);
      EXPECT_EQ(rig.stage.played.back().name, "snd_BGMＢＢ");
      EXPECT_TRUE(rig.stage.played.back().loop);
    }
  }
  // The third series ends the big bonus with BB games left.
  EXPECT_EQ(rig.R().Mode, kModeNormal);
  EXPECT_EQ(rig.M().BigGamesLeft, 27);  // the JAC-in games were BB games
  EXPECT_TRUE(rig.M().BonusEnded);
  EXPECT_EQ(rig.Played("BGM終了", 2), 1);
  EXPECT_EQ(rig.Played("BGMJAC", 2), 3);
  // A later regular bonus then ends like a big one.
  rig.Judge(kKindRegular, kRB, 15);
  EXPECT_EQ(rig.M().JacInsLeft, 1);
  EXPECT_EQ(rig.M().History.RegCount(0), 1);
  EXPECT_EQ(rig.Played("BGMＲＢ", 2), 1);
  for (int game = 0; game < 12; ++game) rig.Judge(-1, -1, 0);
  EXPECT_EQ(rig.R().Mode, kModeNormal);
  EXPECT_EQ(rig.Played("BGM終了", 2), 2);
}

TEST(SlotMachine, RegularBonusEndsWithTheMusicStopped) {
  TMachine rig;
  rig.Judge(kKindRegular, kRB, 15);
  EXPECT_EQ(rig.R().Mode, kModeJac);
  EXPECT_EQ(rig.M().Numbers[kNumDcTodayReg].Value, 1);
  rig.stage.status[2] = 5;
  for (int game = 0; game < 11; ++game) rig.Judge(game % 2 ? kKindSmall : -1, game % 2 ? kJac : -1, 15);
  EXPECT_EQ(rig.R().Mode, kModeJac);
  rig.Judge(-1, -1, 0);  // the twelfth game
  EXPECT_EQ(rig.R().Mode, kModeNormal);
  EXPECT_EQ(rig.stage.status[2], 0);
  EXPECT_EQ(rig.Played("BGM終了"), 0);
  EXPECT_TRUE(rig.M().BonusEnded);
  // The last game still counts its payout into the bonus net.
  EXPECT_TRUE(rig.M().InBonus);
}

TEST(SlotMachine, BigBonusEndsWhenItsGamesRunOut) {
  TMachine rig;
  rig.R().HighProb = true;
  rig.M().Rates[kRateHighProbEndB].fill(1);  // the end draw always succeeds
  rig.Judge(kKindBig, kBB, 15);
  for (int game = 0; game < 30; ++game) rig.Judge(-1, -1, 0);
  EXPECT_EQ(rig.R().Mode, kModeNormal);
  EXPECT_EQ(rig.Played("BGM終了", 2), 1);
  EXPECT_FALSE(rig.R().HighProb);
  EXPECT_EQ(rig.M().HighProbGauge, 0);
  EXPECT_TRUE(rig.Logged("高確終了"));
}

TEST(SlotMachine, EndOfABonusPutsOutItsLampsAndStopsChannelThree) {
  TMachine rig;
  rig.M().History.Intervals.fill(-1);
  rig.M().History.SetInterval(0, 40);
  rig.M().History.SetInterval(1, 100);
  rig.Judge(kKindRegular, kRB, 15);
  EXPECT_TRUE(rig.M().Images[kImgDeco2].Animating);
  EXPECT_TRUE(rig.M().Images[kImgGirl6].Animating);
  // The average display follows the history after every judge.
  EXPECT_EQ(rig.M().Numbers[kNumDcAverage].Value, 100);
  rig.stage.Layer("spr_基本情報文字").frame = 3;
  rig.stage.status[3] = 5;
  rig.M().Numbers[kNumDcGames].Dirty = false;
  for (int win = 0; win < 8; ++win) rig.Judge(kKindSmall, kJac, 15);
  EXPECT_EQ(rig.R().Mode, kModeNormal);
  EXPECT_EQ(rig.stage.status[3], 0);
  EXPECT_FALSE(rig.M().Images[kImgDeco2].Animating);
  EXPECT_EQ(rig.Frame("電飾2"), -1);
  EXPECT_FALSE(rig.M().Images[kImgGirl6].Animating);
  EXPECT_EQ(rig.Frame("ガール演出6"), -1);
  EXPECT_EQ(rig.Frame("基本情報文字"), 0);
  EXPECT_TRUE(rig.M().Numbers[kNumDcGames].Dirty);
  rig.M().History.SetInterval(2, 300);
  rig.Judge(-1, -1, 0);
  EXPECT_EQ(rig.M().Numbers[kNumDcAverage].Value, 200);
}

TEST(SlotMachine, MaxBetRefusalsAndTheMaxLamp) {
  struct Case {
    const char* what;
    std::function<void(TMachine&)> spoil;
  };
  const Case cases[] = {
      {"wait", [](TMachine& r) { r.M().Wait = 1; }},
      {"fanfare", [](TMachine& r) { r.stage.status[2] = 1; }},
      {"target in", [](TMachine& r) { r.M().BetTarget = 3; }},
      {"jac target in", [](TMachine& r) { r.R().Mode = kModeJac, r.M().BetTarget = 1; }},
      {"spinning", [](TMachine& r) { r.R().State = kStateSpinning; }},
  };
  for (const Case& c : cases) {
    TMachine rig;
    rig.SetCredit(10);
    c.spoil(rig);
    EXPECT_FALSE(rig.M().MaxBet()) << c.what;
    EXPECT_EQ(rig.Frame("ＭＡＸ"), 2) << c.what;
    EXPECT_NE(rig.M().Wait, 4) << c.what;
  }
  // Looping music does not hold it; the lamp shows while more can be bet.
  TMachine rig;
  rig.SetCredit(2);
  rig.stage.status[2] = 5;
  ASSERT_TRUE(rig.M().Press(kButtonMaxBet));
  rig.M().Release();
  EXPECT_EQ(rig.Frame("ＭＡＸ"), 0);
  rig.Step(12);
  EXPECT_EQ(rig.R().Bet, 2);
  EXPECT_EQ(rig.Frame("ＭＡＸ"), 0);  // a bet of 2 can still grow
  rig.SetCredit(10);
  rig.M().Wait = 0;
  rig.R().State = kStateStopped;
  ASSERT_TRUE(rig.M().MaxBet());
  rig.Step(13);
  EXPECT_EQ(rig.R().Bet, 3);
  EXPECT_EQ(rig.Frame("ＭＡＸ"), -1);  // full: the lamp goes out when the bet is complete
}

TEST(SlotMachine, LeverSoundsAndEffectsByMode) {
  // BB games: silent unless the lottery won the JAC-in.
  struct BBCase {
    int32_t hand;
    const char* sound;
  };
  for (const BBCase c : {BBCase{-1, nullptr}, BBCase{kBBBell, nullptr}, BBCase{kJacIn, "レバー音JI"}}) {
    TMachine rig;
    rig.R().Mode = kModeBig;
    for (int h : {kBBBell, kJacIn}) rig.R().Hands[h].Lottery.fill(h == c.hand ? 1 : 1 << 30);
    rig.ReadyToPull();
    const size_t before = rig.stage.played.size();
    ASSERT_TRUE(rig.M().PullLever());
    ASSERT_EQ(rig.R().LotteryHand, c.hand);
    EXPECT_EQ(rig.stage.played.size() - before, c.sound ? 1u : 0u) << c.hand;
    if (c.sound) {
      EXPECT_EQ(rig.Played(c.sound, 0), 1);
    }
  }
  // A bonus omen at a countdown of 20: every stop plays its omen sound.
  {
    TMachine rig;
    rig.R().Hands[kBB].Countdown = 21;
    rig.R().Hands[kRB].Countdown = 300;
    rig.M().Rates[kRateBonusOmen].fill(1);
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    ASSERT_EQ(rig.R().BigCountdown, 20);
    EXPECT_TRUE(rig.M().StopOmen);
    EXPECT_TRUE(rig.Logged("演出! ストップ音Ｂ前兆"));
    EXPECT_EQ(rig.Played("レバー音", 0), 1);
    for (int r = 0; r < 3; ++r) {
      rig.M().Wait = 0;
      EXPECT_TRUE(rig.M().PressStop(r));
    }
    EXPECT_EQ(rig.Played("ストップ音B前兆", 4), 3);
    EXPECT_EQ(rig.Played("ストップ音N1"), 0);
  }
  // After a bonus with a small win won: the plain lever sound, no after-bonus draw.
  {
    TMachine rig;
    rig.M().BonusEnded = true;
    rig.M().Rates[kRateAfterBonus1].fill(1);
    rig.R().Hands[kReplay].Lottery.fill(1);
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    EXPECT_EQ(rig.Played("レバー音", 0), 1);
    EXPECT_FALSE(rig.M().BonusEnded);
    EXPECT_FALSE(rig.Logged("演出! ケーン!!"));
    // Without a win the first draw succeeds and announces the next bonus.
    rig.M().BonusEnded = true;
    rig.R().Hands[kReplay].Lottery.fill(1 << 30);
    for (int h : {kBell, kGrape, kCherry}) rig.R().Hands[h].Lottery.fill(1 << 30);
    rig.R().Hands[kBB].Countdown = 200;
    rig.R().Hands[kRB].Countdown = 200;
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    ASSERT_EQ(rig.R().LotteryHand, -1);
    EXPECT_TRUE(rig.Logged("演出! ケーン!!"));
    EXPECT_EQ(rig.Played("レバー音B後B1", 0), 1);
    EXPECT_TRUE(rig.M().Images[kImgBonusLamp1].Animating);
    EXPECT_TRUE(rig.R().Hands[kBB].Countdown == 1 || rig.R().Hands[kRB].Countdown == 1);
  }
  // JAC games: the plain JAC lever sound.
  {
    TMachine rig;
    rig.R().Mode = kModeJac;
    rig.M().JacInsLeft = 2;
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    EXPECT_EQ(rig.Played("レバー音Jac", 0), 1);
  }
}

TEST(SlotMachine, NormalPlayLeverEffects) {
  // No big countdown running: the silent lever and the delayed reels; with one
  // running above 3: the high-probability omen, which darkens the last stop.
  {
    TMachine rig;
    for (int h : {kBB, kRB, kReplay, kBell, kGrape, kCherry}) rig.R().Hands[h].Mode = kModeSpecial;
    rig.M().Rates[kRateSilentLever].fill(1);
    rig.M().Rates[kRateDelayedReel].fill(1);
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    EXPECT_TRUE(rig.Logged("演出! 無音レバー"));
    EXPECT_TRUE(rig.Logged("演出! 遅延リール"));
    EXPECT_EQ(rig.Played("レバー音"), 0);
    EXPECT_EQ(rig.R().StartDelay, (std::array<int32_t, 3>{24, 24, 24}));
  }
  {
    TMachine rig;
    for (int h : {kReplay, kBell, kGrape, kCherry}) rig.R().Hands[h].Mode = kModeSpecial;
    rig.R().Hands[kBB].Countdown = 100;
    rig.R().Hands[kRB].Countdown = 100;
    rig.M().Rates[kRateHighProbOmen].fill(1);
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    EXPECT_TRUE(rig.M().HighProbOmen);
    EXPECT_EQ(rig.M().HighProbGauge, 5);
    EXPECT_EQ(rig.Played("レバー音", 0), 1);
    rig.R().Spinning = {false, false, true};
    rig.M().Wait = 0;
    ASSERT_TRUE(rig.M().PressStop(2));
    EXPECT_EQ(rig.Played("ストップ音3高確前兆", 4), 1);
    for (int r = 0; r < 3; ++r)
      for (int j = 0; j < 5; ++j) EXPECT_FALSE(rig.R().LampA[r][j] || rig.R().LampB[r][j]);
  }
  // The announcement after a bonus: the next start withdraws what it won and makes a bonus come.
  {
    TMachine rig;
    rig.M().AnnounceNext = true;
    rig.R().Hands[kBell].Lottery.fill(1);
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    EXPECT_FALSE(rig.R().Hands[kBell].Won);
    EXPECT_FALSE(rig.R().Flash);
    EXPECT_FALSE(rig.M().AnnounceNext);
    EXPECT_EQ(rig.Played("レバー音B後B2", 0), 1);
    EXPECT_TRUE(rig.R().Hands[kBB].Countdown == 1 || rig.R().Hands[kRB].Countdown == 1);
    EXPECT_TRUE(rig.Logged("演出! ｷｭキュイーン!!"));
  }
  // JAC games with one series left: the bonus-next lever lights the announcement lamp.
  {
    TMachine rig;
    rig.R().Mode = kModeJac;
    rig.M().JacInsLeft = 1;
    rig.M().Rates[kRateJacBonusNext].fill(1);
    rig.ReadyToPull();
    ASSERT_TRUE(rig.M().PullLever());
    EXPECT_TRUE(rig.M().Images[kImgBonusLamp1].Animating);
    EXPECT_EQ(rig.Played("レバー音J中B1", 0) + rig.Played("レバー音J中B2", 0), 1);
    EXPECT_TRUE(rig.Logged("演出! Jac中Bボーナス確定レバー") || rig.Logged("演出! Jac中Rボーナス確定レバー"));
  }
}

TEST(SlotMachine, ExchangeAndCashButtons) {
  TMachine rig;
  EXPECT_FALSE(rig.M().Press(kButtonBuyCoin));  // no money: always refused
  EXPECT_EQ(rig.Played("千円札投入音"), 0);
  EXPECT_TRUE(rig.M().Press(kButtonSellCoin));
  EXPECT_EQ(rig.M().Wait, 10);
  EXPECT_EQ(rig.Frame("基本情報文字"), 1);
  EXPECT_EQ(rig.Played("メダル購入音", 1), 1);
  EXPECT_EQ(rig.M().History.Medals, 500u);  // no medals move
  rig.Step(10);
  rig.SetBox(49);
  EXPECT_FALSE(rig.M().Press(kButtonSellCoin));
  // With money the cash insert runs its animation and holds the buttons.
  rig.M().History.Money = 100;
  rig.stage.Layer("spr_現金投入").movieFrames = 10;
  EXPECT_TRUE(rig.M().BuyCoin());
  EXPECT_EQ(rig.M().Wait, 80);
  EXPECT_EQ(rig.Played("千円札投入音", 1), 1);
  EXPECT_EQ(rig.M().Press(99), false);
}

TEST(SlotMachine, StopEffects) {
  // A flashing cherry: only the left reel gets five more slips.
  {
    TMachine rig;
    rig.R().State = kStateSpinning;
    rig.R().Spinning = {true, true, true};
    rig.R().Flash = true;
    rig.R().LotteryHand = kCherry;
    EXPECT_TRUE(rig.M().PressStop(1));
    EXPECT_EQ(rig.R().Slip[1], 3);
    rig.R().Spinning[1] = false;  // it slid and stopped
    rig.M().Wait = 0;
    EXPECT_TRUE(rig.M().PressStop(0));
    EXPECT_EQ(rig.R().Slip[0], 10);
    EXPECT_TRUE(rig.Logged("フラッシュ強制C1"));
    EXPECT_EQ(rig.Played("ストップ音N1", 4), 1);
    EXPECT_EQ(rig.Played("ストップ音N2", 4), 1);
    EXPECT_EQ(rig.Frame("ストップ左"), -1);
    EXPECT_EQ(rig.M().Wait, 10);
    EXPECT_FALSE(rig.M().PressStop(2));  // the wait holds the next press
  }
  // The JAC-in dodge: right, centre, left in BB games.
  for (bool rightOrder : {true, false}) {
    TMachine rig;
    rig.R().Mode = kModeBig;
    rig.R().State = kStateSpinning;
    rig.R().Spinning = {true, true, true};
    rig.R().LotteryHand = kJacIn;
    rig.R().Hands[kJacIn].Won = true;
    const int order[2][3] = {{2, 1, 0}, {2, 0, 1}};
    for (int r : order[rightOrder ? 0 : 1]) {
      rig.M().Wait = 0;
      ASSERT_TRUE(rig.M().PressStop(r));
      rig.R().Spinning[r] = false;  // it slid and stopped
    }
    EXPECT_EQ(rig.Logged("　　リプレイ外し！"), rightOrder);
    EXPECT_EQ(rig.Played("リプレイ外し", 0), rightOrder ? 1 : 0);
    EXPECT_EQ(rig.R().Hands[kJacIn].Won, !rightOrder);
    int bSounds = 0;
    for (const auto& s : rig.stage.played) bSounds += s.channel == 4 && s.name.rfind("snd_ストップ音B", 0) == 0;
    EXPECT_EQ(bSounds, 3);
  }
  // JAC games: two more slips at every press.
  TMachine jac;
  jac.R().Mode = kModeJac;
  jac.R().State = kStateSpinning;
  jac.R().Spinning = {true, true, true};
  EXPECT_TRUE(jac.M().PressStop(2));
  EXPECT_EQ(jac.R().Slip[2], 5);
  EXPECT_EQ(jac.Played("ストップ音J1", 4), 1);
}

TEST(SlotMachine, BonusAnnouncementAtTheLastRelease) {
  TMachine rig;
  rig.R().Hands[kRB].Won = true;
  rig.R().State = kStateSpinning;
  rig.R().Spinning = {true, false, false};
  rig.M().ReleaseStop();  // a reel still turns without a press
  EXPECT_EQ(rig.Played("ボーナス当選音"), 0);
  rig.R().State = kStateStopped;
  rig.R().Spinning = {false, false, false};
  rig.M().ReleaseStop();
  rig.M().ReleaseStop();
  EXPECT_EQ(rig.Played("ボーナス当選音", 0), 1);
  EXPECT_TRUE(rig.M().Images[kImgBonusLamp1].Animating);
  EXPECT_EQ(rig.Frame("ボーナス当選1"), 0);
  // Nothing owed: nothing.
  TMachine none;
  none.R().Hands[kBell].Won = true;
  none.M().ReleaseStop();
  EXPECT_EQ(none.Played("ボーナス当選音"), 0);
}

TEST(SlotMachine, FrameStepLamps) {
  TMachine rig;
  // Normal play: the WIN lamp is off; the insert lamp blinks while stopped after a loss.
  rig.R().AlignedKind = -1;
  std::vector<int> insert;
  for (int i = 0; i < 40; ++i) {
    rig.Step();
    insert.push_back(rig.Frame("インサート"));
    ASSERT_EQ(rig.Frame("インサート"), rig.R().BlinkPhase ? 0 : -1);
  }
  EXPECT_NE(std::count(insert.begin(), insert.end(), 0), 0);
  EXPECT_NE(std::count(insert.begin(), insert.end(), -1), 0);
  EXPECT_EQ(rig.Frame("ＷＩＮ"), -1);
  // BB games: WIN toggles with the blink phase, and the BB music starts on a silent channel 2.
  rig.R().Mode = kModeBig;
  int toggles = 0, last = rig.Frame("ＷＩＮ");
  for (int i = 0; i < 40; ++i) {
    rig.Step();
    toggles += rig.Frame("ＷＩＮ") != last;
    last = rig.Frame("ＷＩＮ");
  }
  EXPECT_GE(toggles, 4);
  EXPECT_EQ(rig.Played("BGMＢＢ", 2), 1);
  // The information panel blinks while its text shows frame 1.
  rig.stage.Layer("spr_基本情報文字").frame = 1;
  rig.Step();
  const int lamp = rig.Frame("基本情報電飾");
  rig.Step();
  EXPECT_EQ(rig.Frame("基本情報電飾"), (lamp + 1) % 2);
  EXPECT_EQ(rig.Frame("基本情報矢印"), 2);
  // Win lamps start on the judge; the short ones end with their movie.
  TFakeLayer& deco1 = rig.stage.Layer("spr_電飾1");
  deco1.movieFrames = 3;
  rig.R().Mode = kModeNormal;
  rig.Judge(kKindSmall, kBell, 8);
  EXPECT_EQ(deco1.frame, 0);
  EXPECT_EQ(deco1.rewinds, 1);
  rig.Step();
  EXPECT_EQ(deco1.frame, 0);
  deco1.movieFrame = 2;
  rig.Step();
  EXPECT_EQ(deco1.frame, -1);
  EXPECT_FALSE(rig.M().Images[kImgDeco1].Animating);
  EXPECT_EQ(rig.Frame("基本情報文字"), 0);
}

TEST(SlotMachine, LampAnimationEnds) {
  auto movies = [](TMachine& r) {
    for (const char* role : {"メダル投入", "電飾1", "ガール演出6"}) r.stage.Layer(std::string("spr_") + role).movieFrames = 3;
  };
  TMachine rig;
  movies(rig);
  // The insert lamp loops while the reels stand and ends at its last frame once they spin.
  rig.M().Numbers[kNumCredit].Value = 49;
  ASSERT_TRUE(rig.M().CoinIn());
  rig.M().Numbers[kNumCredit].Pending = 0;
  rig.stage.Layer("spr_メダル投入").movieFrame = 2;
  rig.Step();
  EXPECT_TRUE(rig.M().Images[kImgCoinIn].Animating);
  EXPECT_EQ(rig.Frame("メダル投入"), 0);
  rig.R().State = kStateSpinning;
  rig.R().PrevState = kStateSpinning;
  rig.R().Spinning = {true, true, true};
  rig.Step();
  EXPECT_FALSE(rig.M().Images[kImgCoinIn].Animating);
  EXPECT_EQ(rig.Frame("メダル投入"), -1);
  // The end of the first decoration lamp in normal play clears the medals won; the girl of a bonus loops on.
  TMachine won;
  movies(won);
  won.SetCredit(10);
  won.Judge(kKindSmall, kBell, 8);
  won.M().Images[kImgGirl6].Animating = true;
  won.stage.Layer("spr_ガール演出6").frame = 0;
  won.Step(40);
  EXPECT_EQ(won.M().Numbers[kNumWon].Value, 8);
  won.stage.Layer("spr_基本情報文字").frame = 2;
  won.stage.Layer("spr_電飾1").movieFrame = 2;
  won.stage.Layer("spr_ガール演出6").movieFrame = 2;
  won.Step();
  EXPECT_EQ(won.M().Numbers[kNumWon].Value, 0);
  EXPECT_EQ(won.Frame("基本情報文字"), 0);
  EXPECT_EQ(won.Frame("電飾1"), -1);
  EXPECT_TRUE(won.M().Images[kImgGirl6].Animating);
  EXPECT_EQ(won.Frame("ガール演出6"), 0);
}

TEST(SlotMachine, InformationPanelArrow) {
  struct Case {
    int32_t text, arrowBefore, arrow;
  };
  for (const Case c : {Case{1, 7, 2}, Case{2, 7, 1}, Case{4, 7, 1}, Case{5, 7, 7}, Case{0, 7, 0}}) {
    TMachine rig;
    rig.stage.Layer("spr_基本情報文字").frame = c.text;
    rig.stage.Layer("spr_基本情報矢印").frame = c.arrowBefore;
    rig.stage.Layer("spr_基本情報電飾").frame = -1;
    rig.Step();
    EXPECT_EQ(rig.Frame("基本情報矢印"), c.arrow) << c.text;
    EXPECT_EQ(rig.Frame("基本情報電飾"), c.text == 0 ? 1 : 0) << c.text;
  }
}

TEST(SlotMachine, ReelGlowOverTheTurningReels) {
  auto run = [](bool flash) {
    auto rig = std::make_unique<TMachine>();
    rig->R().State = kStateSpinning;
    rig->R().PrevState = kStateSpinning;
    rig->R().Spinning = {true, true, false};
    rig->R().Flash = flash;
    rig->R().LotteryHand = kBell;
    rig->Step();
    return rig;
  };
  auto plain = run(false), glow = run(true);
  const TFakeLayer& yellow = glow->stage.Layer("spr_リール発光黄");
  EXPECT_EQ(yellow.advanced, 1);
  EXPECT_EQ(yellow.drawn, 1);
  EXPECT_EQ(glow->stage.Layer("spr_リール発光赤").advanced, 0);
  EXPECT_EQ(glow->stage.Layer("spr_リール発光青").advanced, 0);
  EXPECT_EQ(plain->stage.Layer("spr_リール発光黄").advanced, 0);
  // Tinted: red and green rise, blue stays; the stopped right reel is left alone.
  for (const char* reel : {"reelL", "reelC"}) {
    const auto a = plain->stage.Layer(reel).picture.At(3, 15), b = glow->stage.Layer(reel).picture.At(3, 15);
    EXPECT_GT(b[2], a[2]) << reel;
    EXPECT_GT(b[1], a[1]) << reel;
  }
  EXPECT_EQ(plain->stage.Layer("reelR").picture.At(3, 15), glow->stage.Layer("reelR").picture.At(3, 15));
}

TEST(SlotMachine, OneClickPlaysAGame) {
  TMachine rig;
  // Stopped with no credit: medals come in, then it bets and pulls, then stops each reel.
  int presses = 0;
  for (int frame = 0; frame < 2000 && rig.M().History.Games < 3; ++frame) {
    if (frame % 5 == 0) {
      rig.M().OneClick();
      ++presses;
    }
    if (frame % 5 == 2) rig.M().Release();
    rig.Step();
  }
  EXPECT_EQ(rig.M().History.Games, 3);
  EXPECT_LT(rig.M().History.Medals, 500u);
  EXPECT_TRUE(rig.errors.empty());
  EXPECT_EQ(rig.stage.badCalls, 0);
}

TEST(SlotMachine, DestroyUnloadsTheDefinedRoles) {
  TFakeStage* stage;
  {
    TMachine rig;
    stage = nullptr;
    rig.machine.reset();
    EXPECT_EQ(rig.stage.Layer("spr_ＷＩＮ").unloads, 1);
    EXPECT_EQ(rig.stage.Item("font1").unloads, 1);
    EXPECT_EQ(rig.stage.Item("snd_ＢＥＴ音").unloads, 1);
    EXPECT_EQ(rig.stage.Item("strip").unloads, 0);  // the strip picture stays
    EXPECT_EQ(rig.stage.Layer("reelL").unloads, 0);
  }
  (void)stage;
}

}  // namespace
