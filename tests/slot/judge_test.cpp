// The judge after the last stop, and the reach report.
#include <gtest/gtest.h>

#include "ReelRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

const std::string kPlain = "GGGGGGGGGGGGGGGGGGGGG";

// The callback counters tell a judge that found nothing from one that did not run.
struct TJudge : TReelRig {
  int judged = 0, reaches = 0;
  explicit TJudge(const std::vector<std::string>& hands) : TReelRig(kPlain, kPlain, kPlain, hands) {
    R().OnJudged = [this] { ++judged; };
    R().OnReach = [this] { ++reaches; };
  }
  // Rows (top, centre, bottom) of each reel as letters; judges them.
  void Show(const std::string& left, const std::string& centre, const std::string& right) {
    const std::string* rows[3] = {&left, &centre, &right};
    // At position 0 the window shows strip cells 1 to 3 from top to bottom, hence 1 + row.
    for (int r = 0; r < 3; ++r)
      for (int row = 0; row < 3; ++row) R().Strip[r][1 + row] = R().SymbolIndex(SymbolOf((*rows[r])[row]));
    Spin(0, 0, 0);
    // Spin has to come first; clearing the flags afterwards makes the next Update find all reels
    // at rest and judge.
    R().Spinning = {false, false, false};
    R().Update();
  }
  bool Lit(int reel, int row) const { return machine->Reel.WinLight[reel][row]; }
};

const std::string kBell = "役,通常,ベル,8,子,8,8,8,8,8,8,ベル,ベル,ベル";
// The 2 is the payout; the last three fields are the pattern from left to right, and * takes any
// symbol.
const std::string kCherry = "役,通常,チェリー,2,子,30,30,30,30,30,30,チェリー,*,*";

TEST(SlotJudge, DiagonalLinesLightTheirRows) {
  TJudge rig({kBell});
  rig.Show("LGG", "GLG", "GGL");
  EXPECT_EQ(rig.judged, 1);
  EXPECT_EQ(rig.R().State, kStateStopped);
  EXPECT_EQ(rig.R().AlignedHand, 0);
  EXPECT_EQ(rig.R().AlignedLine, 3);
  EXPECT_EQ(rig.R().AlignedKind, kKindSmall);
  EXPECT_EQ(rig.R().Payout, 8);
  EXPECT_TRUE(rig.Lit(0, 0) && rig.Lit(1, 1) && rig.Lit(2, 2));
  EXPECT_FALSE(rig.Lit(0, 1) || rig.Lit(0, 2) || rig.Lit(2, 0));
  EXPECT_TRUE(rig.Logged("　全リール停止 揃い判定開始"));
  EXPECT_TRUE(rig.Logged("　　ベル 揃い！ ライン3"));
  EXPECT_TRUE(rig.Logged("　　　判定終了"));
  rig.Show("GGL", "GLG", "LGG");
  EXPECT_EQ(rig.R().AlignedLine, 4);
  EXPECT_TRUE(rig.Lit(0, 2) && rig.Lit(1, 1) && rig.Lit(2, 0));
  // Lamps of the previous judge must be out once the new line lights.
  EXPECT_FALSE(rig.Lit(0, 0));
}

TEST(SlotJudge, AnySymbolInTheCentreDoublesOffTheCentreLine) {
  TJudge rig({kCherry});
  // A cherry on the top row lines up on lines 1 and 3; the later line counts, paying double.
  rig.Show("CGG", "GGG", "GGG");
  EXPECT_EQ(rig.R().AlignedLine, 3);
  EXPECT_EQ(rig.R().Payout, 4);
  EXPECT_TRUE(rig.Lit(0, 0));
  // Reels whose pattern field is * stay dark.
  EXPECT_FALSE(rig.Lit(1, 0) || rig.Lit(2, 0));
  rig.Show("GCG", "GGG", "GGG");
  EXPECT_EQ(rig.R().AlignedLine, 0);
  EXPECT_EQ(rig.R().Payout, 2);
  // A real centre symbol in the first pattern: the plain payout whichever pattern matched.
  TJudge two({"役,通常,混合,3,子,1,1,1,1,1,1,ベル,ベル,ベル,チェリー,*,*"});
  two.Show("CGG", "GGG", "GGG");
  EXPECT_EQ(two.R().AlignedLine, 3);
  EXPECT_EQ(two.R().Payout, 3);
  EXPECT_TRUE(two.Lit(0, 0) && two.Lit(1, 1) && two.Lit(2, 2));  // rows of the first pattern
}

TEST(SlotJudge, TheLastMatchCounts) {
  TJudge rig({kBell, "役,通常,ブドウ,4,子,1,1,1,1,1,1,ブドウ,ブドウ,ブドウ"});
  rig.Show("LBG", "LBG", "LBG");  // bells on line 1, grapes on line 2
  EXPECT_EQ(rig.R().AlignedHand, 1);
  EXPECT_EQ(rig.R().AlignedLine, 2);
  EXPECT_EQ(rig.R().Payout, 4);
  TJudge same({kBell});
  same.Show("LGL", "LGL", "LGL");
  EXPECT_EQ(same.R().AlignedLine, 2);
  EXPECT_EQ(same.R().Payout, 8);
  EXPECT_TRUE(same.Lit(0, 2));
  EXPECT_FALSE(same.Lit(0, 0));
}

TEST(SlotJudge, JacGamesJudgeTheCentreLineOnly) {
  TJudge rig({"役,ＪＧ,ＪＡＣ,15,子,1,1,1,1,1,1,リプレイ,ベル,リプレイ"});
  rig.R().Mode = kModeJac;
  rig.Show("RGG", "LGG", "RGG");
  // The pattern lies on the top row, which does not count in this mode; the judge still reports.
  EXPECT_EQ(rig.R().AlignedHand, -1);
  EXPECT_EQ(rig.R().AlignedKind, -1);
  EXPECT_EQ(rig.judged, 1);
  rig.Show("GRG", "GLG", "GRG");
  EXPECT_EQ(rig.R().AlignedHand, 0);
  EXPECT_EQ(rig.R().Payout, 15);
  EXPECT_TRUE(rig.Logged("　　ＪＡＣ 揃い！"));
  // Combinations of another mode never count.
  rig.R().Mode = kModeNormal;
  rig.Show("GRG", "GLG", "GRG");
  EXPECT_EQ(rig.R().AlignedHand, -1);
}

TEST(SlotJudge, WhatLinesUpCountsWonOrNot) {
  TJudge rig({kBell});
  // The lottery flag is unset, yet the bells below pay: the judge does not ask for it.
  ASSERT_FALSE(rig.R().Hands[0].Won);
  rig.Show("GLG", "GLG", "GLG");
  EXPECT_EQ(rig.R().AlignedHand, 0);
  EXPECT_EQ(rig.R().Payout, 8);
  rig.Show("GGG", "GGG", "GGG");
  EXPECT_EQ(rig.R().AlignedHand, -1);
  EXPECT_EQ(rig.R().AlignedLine, -1);
  EXPECT_EQ(rig.R().Payout, 0);
  EXPECT_EQ(rig.judged, 2);
}

TEST(SlotJudge, ReachOfABonusOnTheStoppedReels) {
  const std::string big = "役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7";
  const std::string bigTwo = "役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7,赤7,*,赤7";
  const std::string bigOfBB = "役,ＢＢ,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7";
  const std::string bell = "役,通常,ベル,8,子,8,8,8,8,8,8,赤7,赤7,赤7";
  struct Case {
    std::string hand;
    int mode;
    int leftRow, rightRow;  // rows of the 赤7 on the stopped left and right reels
    int reaches;
  };
  // A reach needs a bonus combination of the current mode with its left and right symbols on one
  // line. Rows 0 and 1 share no line, so nothing is reported; bigTwo reports twice, once for each
  // matching pattern.
  const Case cases[] = {
      {big, kModeNormal, 0, 0, 1},     {big, kModeBig, 0, 0, 0},      {bigOfBB, kModeBig, 0, 0, 0},
      {bigOfBB, kModeNormal, 0, 0, 0}, {bigTwo, kModeNormal, 0, 0, 2}, {bell, kModeNormal, 0, 0, 0},
      {big, kModeNormal, 0, 2, 1},  // line 3
      {big, kModeNormal, 2, 0, 1},  // line 4
      {big, kModeNormal, 0, 1, 0},
  };
  for (const Case& c : cases) {
    TJudge rig({c.hand});
    rig.R().Mode = static_cast<uint8_t>(c.mode);
    rig.R().Strip[0][1 + c.leftRow] = 0;  // at position 0
    rig.R().Strip[2][1 + c.rightRow] = 0;
    rig.Spin(0, 10, 1);
    rig.Stopped(0);
    rig.R().Slip[2] = 1;  // stops at its next step, at position 0
    for (int i = 0; i < 2; ++i) rig.R().Update();
    // Without these checks a case that expects no reach could pass with the right reel still
    // turning.
    ASSERT_FALSE(rig.R().Spinning[2]);
    ASSERT_EQ(rig.R().Pos[2], 0);
    EXPECT_EQ(rig.reaches, c.reaches) << c.hand << " mode " << c.mode << " rows " << c.leftRow << c.rightRow;
    EXPECT_EQ(rig.Logged("リーチ!!!"), c.reaches > 0);
    // Only the step in which a reel stops checks for a reach.
    for (int i = 0; i < 6; ++i) rig.R().Update();
    ASSERT_TRUE(rig.R().Spinning[1]);
    EXPECT_EQ(rig.reaches, c.reaches) << c.hand;
  }
}

TEST(SlotJudge, MatchSymbols) {
  EXPECT_TRUE(TvrkSlotReel::MatchSymbols(1, 2, 3, 1, 2, 3));
  EXPECT_TRUE(TvrkSlotReel::MatchSymbols(1, 2, 3, 255, 2, 255));
  EXPECT_FALSE(TvrkSlotReel::MatchSymbols(1, 2, 3, 1, 2, 4));
  // 255 is a wildcard only in the last three arguments; a shown 255 does not match the symbol 1.
  EXPECT_FALSE(TvrkSlotReel::MatchSymbols(255, 2, 3, 1, 2, 3));
  EXPECT_TRUE(TvrkSlotReel::MatchSymbols(255, 255, 255, 255, 255, 255));
}

}  // namespace
