// The lever lottery: bonus countdowns, small draws, the glow flag, backlights.
#include <gtest/gtest.h>

#include "ReelRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

const std::string kAll = "GGGGGGGGGGGGGGGGGGGGG";

struct TLottery : TReelRig {
  explicit TLottery(const std::vector<std::string>& hands, uint32_t seed = 99) : TReelRig(kAll, kAll, kAll, hands, seed) {}
  TvrkSlotHand& H(const std::string& name) { return R().Hands[R().HandIndex(name)]; }
  bool Lever() {
    R().State = kStateReady;
    return R().StartGame();
  }
};

TEST(SlotLottery, BigBonusCountdownIsDrawnThenCountedDown) {
  TLottery rig({"役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7"});
  TRandom reference(99);
  const int32_t drawn = reference.Next(200) + 2;
  ASSERT_TRUE(rig.Lever());
  TvrkSlotHand& bb = rig.H("ＢＢ");
  EXPECT_EQ(bb.Countdown, drawn - 1);
  EXPECT_GE(bb.Countdown, 1);
  EXPECT_LE(bb.Countdown, 200);
  EXPECT_EQ(rig.R().BigCountdown, bb.Countdown);
  EXPECT_TRUE(rig.Logged("ＢＢ当選まであと" + std::to_string(bb.Countdown) + "ゲーム"));
  const int32_t levers = bb.Countdown;
  for (int i = 1; i < levers; ++i) ASSERT_TRUE(rig.Lever());
  EXPECT_EQ(bb.Countdown, 1);
  EXPECT_FALSE(bb.Won);
  ASSERT_TRUE(rig.Lever());
  EXPECT_TRUE(bb.Won);
  EXPECT_EQ(bb.Countdown, -1);
  EXPECT_EQ(rig.R().LotteryHand, 0);
  EXPECT_EQ(rig.R().BigCountdown, -1);
  EXPECT_TRUE(rig.Logged("ＢＢ当選!!!"));
  EXPECT_EQ(rig.R().WonBonusKind(), kKindBig);
}

TEST(SlotLottery, HighProbabilityCountdowns) {
  TLottery rig({"役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7"});
  TvrkSlotHand& bb = rig.H("ＢＢ");
  rig.R().HighProb = true;
  // A fresh draw is 1 to p, lowered at once, so it may be won at once.
  TRandom reference(99);
  const int32_t drawn = reference.Next(100) + 1;
  rig.Lever();
  const int32_t expected = drawn - 1 > 30 ? drawn - 3 : drawn - 1;
  EXPECT_EQ(bb.Won ? 0 : bb.Countdown, expected);
  for (auto [before, after] : {std::pair{40, 37}, std::pair{32, 29}, std::pair{31, 30}, std::pair{5, 4}}) {
    bb.Won = false;
    bb.Countdown = before;
    rig.Lever();
    EXPECT_EQ(bb.Countdown, after) << before;
  }
}

TEST(SlotLottery, RegularBonusBesideTheBigBonus) {
  // Equal countdowns: the regular bonus after the big one in the table gets 7 more.
  {
    TLottery rig({"役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7",
                  "役,通常,ＲＢ,15,RB,100,100,100,100,100,100,BAR,BAR,BAR"});
    rig.H("ＢＢ").Countdown = 11;
    rig.H("ＲＢ").Countdown = 11;
    rig.Lever();
    EXPECT_EQ(rig.H("ＢＢ").Countdown, 10);
    EXPECT_EQ(rig.H("ＲＢ").Countdown, 17);
  }
  // Before it in the table, it is compared with the previous lever's big countdown.
  {
    TLottery rig({"役,通常,ＲＢ,15,RB,100,100,100,100,100,100,BAR,BAR,BAR",
                  "役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7"});
    rig.H("ＢＢ").Countdown = 11;
    rig.H("ＲＢ").Countdown = 11;
    rig.Lever();
    EXPECT_EQ(rig.H("ＲＢ").Countdown, 10);
    rig.H("ＲＢ").Countdown = 10;
    rig.Lever();  // big countdown of the previous lever: 10; the regular one reaches 9, the big one 9
    EXPECT_EQ(rig.H("ＲＢ").Countdown, 9);
    rig.H("ＲＢ").Countdown = 10;
    rig.Lever();  // previous big countdown 9: equal after the decrement
    EXPECT_EQ(rig.H("ＲＢ").Countdown, 16);
  }
  // Both won at the same lever: the regular one ends at 6 and stays won.
  {
    TLottery rig({"役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7",
                  "役,通常,ＲＢ,15,RB,100,100,100,100,100,100,BAR,BAR,BAR"});
    rig.H("ＢＢ").Countdown = 1;
    rig.H("ＲＢ").Countdown = 1;
    rig.Lever();
    EXPECT_TRUE(rig.H("ＢＢ").Won);
    EXPECT_TRUE(rig.H("ＲＢ").Won);
    EXPECT_EQ(rig.H("ＲＢ").Countdown, 6);
    EXPECT_EQ(rig.R().LotteryHand, 1);
    EXPECT_EQ(rig.R().WonBonusKind(), kKindBig);
  }
}

TEST(SlotLottery, OwedBonusHoldsTheOtherCountdowns) {
  for (bool high : {false, true}) {
    TLottery rig({"役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7",
                  "役,通常,ＲＢ,15,RB,100,100,100,100,100,100,BAR,BAR,BAR",
                  "役,通常,ベル,8,子,1,1,1,1,1,1,ベル,ベル,ベル"});
    rig.R().HighProb = high;
    rig.H("ＢＢ").Won = true;
    rig.H("ＲＢ").Countdown = 30;
    rig.R().BigCountdown = -1;
    for (int i = 0; i < 3; ++i) {
      rig.Lever();
      EXPECT_EQ(rig.H("ＲＢ").Countdown, high ? 32 : 30) << i;
      rig.H("ＲＢ").Countdown = 30;
      // The owed bonus stays won, and a small win drawn meanwhile never glows.
      EXPECT_TRUE(rig.H("ＢＢ").Won);
      EXPECT_TRUE(rig.H("ベル").Won);
      EXPECT_FALSE(rig.R().Flash);
    }
  }
}

TEST(SlotLottery, OneSmallWinPerLeverInTableOrder) {
  TLottery rig({"役,通常,ベル,8,子,1,1,1,1,1,1,ベル,ベル,ベル", "役,通常,ブドウ,4,子,1,1,1,1,1,1,ブドウ,ブドウ,ブドウ",
                "役,ＢＢ,ＢＢベル,15,子,1,1,1,1,1,1,ベル,ベル,ベル"});
  for (int i = 0; i < 20; ++i) {
    rig.Lever();
    EXPECT_TRUE(rig.H("ベル").Won);
    EXPECT_FALSE(rig.H("ブドウ").Won);
    EXPECT_FALSE(rig.H("ＢＢベル").Won);
    EXPECT_EQ(rig.R().LotteryHand, 0);
  }
  // In BB games every small win drawn sets the glow flag.
  rig.R().Mode = kModeBig;
  for (int i = 0; i < 10; ++i) {
    rig.Lever();
    EXPECT_FALSE(rig.H("ベル").Won);
    EXPECT_TRUE(rig.H("ＢＢベル").Won);
    EXPECT_TRUE(rig.R().Flash);
  }
}

TEST(SlotLottery, SmallDrawFollowsTheGenerator) {
  // p = 7 normally, halved to 3 in the high-probability mode; 0 or less is drawn at 1.
  for (bool high : {false, true}) {
    TLottery rig({"役,通常,リプレイ,0,RP,7,7,7,7,7,7,リプレイ,リプレイ,リプレイ", "役,通常,ゼロ,1,子,0,0,0,0,0,0,ベル,ベル,ベル"},
                 1234);
    rig.R().HighProb = high;
    TRandom reference(1234);
    int flashes = 0, replays = 0;
    for (int i = 0; i < 50; ++i) {
      const bool replay = reference.Next(high ? 3 : 7) == 0;
      if (!replay) reference.Next(1);  // the second combination, always won
      const bool flash = reference.Next(10) < (high ? 8 : 3);
      rig.Lever();
      ASSERT_EQ(rig.H("リプレイ").Won, replay) << i;
      ASSERT_EQ(rig.H("ゼロ").Won, !replay) << i;
      ASSERT_EQ(rig.R().Flash, flash) << i;
      flashes += flash;
      replays += replay;
      EXPECT_EQ(rig.R().LotteryHand, replay ? 0 : 1);
    }
    EXPECT_GT(flashes, 0);
    EXPECT_GT(replays, 0);
  }
}

TEST(SlotLottery, SmallRateAsDrawnAndTheGlowOfEachLever) {
  // The rate drawn: halved above 4 in the high-probability mode, at least 1; the log
  // names the rate as defined. A lever that wins nothing leaves the glow off.
  struct Case {
    int p;
    bool high;
    int n;
  };
  for (const Case c : {Case{4, true, 4}, Case{5, true, 2}, Case{9, true, 4}, Case{9, false, 9}, Case{0, false, 1},
                       Case{-3, true, 1}}) {
    const std::string p = std::to_string(c.p);
    TLottery rig({"役,通常,ベル,8,子," + p + "," + p + "," + p + "," + p + "," + p + "," + p + ",ベル,ベル,ベル"}, 4321);
    rig.R().HighProb = c.high;
    TRandom reference(4321);
    int wins = 0, misses = 0;
    for (int i = 0; i < 40; ++i) {
      const bool won = reference.Next(c.n) == 0;
      const bool flash = won && reference.Next(10) < (c.high ? 8 : 3);
      rig.log.clear();
      rig.Lever();
      ASSERT_EQ(rig.H("ベル").Won, won) << c.p << " " << i;
      ASSERT_EQ(rig.R().Flash, flash) << c.p << " " << i;
      if (won) {
        EXPECT_TRUE(rig.Logged(c.high ? "　当選 ベル 高確率モード!" : "　当選 ベル 確率 1/" + p)) << c.p;
      }
      wins += won;
      misses += !won;
    }
    EXPECT_GT(wins, 0) << c.p;
    if (c.n > 1) {
      EXPECT_GT(misses, 0) << c.p;
    }
  }
}

TEST(SlotLottery, BacklightsAndStart) {
  TLottery rig({});
  rig.R().Mode = kModeJac;
  rig.R().Setting = 2;
  ASSERT_TRUE(rig.Lever());
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(rig.R().LampA[r][j], j == 2);
      EXPECT_TRUE(rig.R().LampB[r][j]);
    }
  EXPECT_EQ(rig.R().StartDelay, (std::array<int32_t, 3>{1, 1, 1}));
  EXPECT_EQ(rig.R().Spinning, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(rig.R().AlignedKind, -1);
  EXPECT_TRUE(rig.Logged("Pushレバー 抽選開始 設定3"));
  EXPECT_TRUE(rig.Logged("　　抽選終了"));
  EXPECT_FALSE(rig.R().StartGame());  // not ready
  rig.R().Mode = kModeNormal;
  rig.Lever();
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(rig.R().LampA[r][j]);
}

TEST(SlotLottery, FlagsAndCountdownHelpers) {
  TLottery rig({"役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7",
                "役,ＢＢ,ＢＢ2,15,BB,100,100,100,100,100,100,赤7,赤7,赤7",
                "役,通常,ＲＢ,15,RB,100,100,100,100,100,100,BAR,BAR,BAR",
                "役,通常,リプレイ,0,RP,7,7,7,7,7,7,リプレイ,リプレイ,リプレイ"});
  EXPECT_EQ(rig.R().WonBonusKind(), -1);
  rig.H("リプレイ").Won = true;
  EXPECT_EQ(rig.R().WonBonusKind(), kKindReplay);
  rig.H("ＢＢ").Won = true;
  EXPECT_EQ(rig.R().WonBonusKind(), kKindBig);
  rig.R().SetCountdown(1, kKindBig);
  EXPECT_EQ(rig.H("ＢＢ").Countdown, 1);
  EXPECT_EQ(rig.H("ＢＢ2").Countdown, 1);
  EXPECT_EQ(rig.H("ＲＢ").Countdown, -1);
  rig.H("ＲＢ").Countdown = 9;
  rig.R().ClearFlags(true);
  EXPECT_FALSE(rig.H("ＢＢ").Won);
  EXPECT_EQ(rig.H("ＢＢ").Countdown, 1);
  rig.H("ＢＢ").Won = true;
  rig.R().ClearFlags(false);
  EXPECT_EQ(rig.H("ＢＢ").Countdown, -1);
  EXPECT_EQ(rig.H("ＢＢ2").Countdown, 1);  // not won: kept
  EXPECT_EQ(rig.H("ＲＢ").Countdown, 9);
  EXPECT_EQ(rig.R().BigCountdown, -1);
  // A countdown of 1 is won at the next lever that counts it down.
  rig.R().SetCountdown(1, kKindRegular);
  rig.Lever();
  EXPECT_TRUE(rig.H("ＲＢ").Won);
}

}  // namespace
