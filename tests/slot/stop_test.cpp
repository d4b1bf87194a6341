// Stop control: the slip budget and where a pressed reel comes to rest.
#include <gtest/gtest.h>

#include "ReelRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

const std::string kPlain = "GGGGGGGGGGGGGGGGGGGGG";
const std::string kCherry = "役,通常,チェリー,2,子,30,30,30,30,30,30,チェリー,*,*";
const std::string kBell = "役,通常,ベル,8,子,8,8,8,8,8,8,ベル,ベル,ベル";
const std::string kBig = "役,通常,ＢＢ,15,BB,100,100,100,100,100,100,赤7,赤7,赤7";

// A strip of plain symbols with the given letters at the given indices.
std::string With(std::initializer_list<std::pair<int, char>> cells, const std::string& base = kPlain) {
  std::string s = base;
  for (auto [i, c] : cells) s[static_cast<size_t>(i)] = c;
  return s;
}

TEST(SlotStop, UnwonCherryIsSlidPast) {
  struct Case {
    std::string left;
    int rest;
    const char* log;
  };
  const Case cases[] = {
      // Cherry on a row for two steps, then none: stops at the third position.
      {With({{11, 'C'}}), 7, "　止める"},
      // A cherry one step ahead stops the left reel before it.
      {With({{11, 'C'}, {7, 'C'}}), 7, "　　1滑ると抽選漏れのチェリーが揃うのでストップ"},
      // Cherries all the way: only the exhausted budget stops it, cherry showing.
      {With({{5, 'C'}, {6, 'C'}, {7, 'C'}, {8, 'C'}, {9, 'C'}, {10, 'C'}, {11, 'C'}, {12, 'C'}}), 5,
       "　これ以上は滑らない"},
  };
  for (const Case& c : cases) {
    TReelRig rig(c.left, kPlain, kPlain, {kCherry});
    rig.Spin(10, 10, 10);
    const int steps = rig.PressAndRun(0);
    EXPECT_EQ(rig.R().Pos[0], c.rest) << c.left;
    EXPECT_EQ(steps, 10 - c.rest);
    EXPECT_TRUE(rig.Logged(c.log)) << c.left;
    EXPECT_TRUE(rig.Logged("　　抽選漏れのチェリーを流す")) << c.left;
  }
  // The centre reel ignores it: its symbol of the pattern is any.
  TReelRig rig(kPlain, "CCCCCCCCCCCCCCCCCCCCC", kPlain, {kCherry});
  rig.Spin(10, 10, 10);
  EXPECT_EQ(rig.PressAndRun(1), 1);
}

TEST(SlotStop, FirstReelStopsOnTheWonSymbol) {
  struct Case {
    int reel;
    std::string strip;
    int steps;
    const char* log;
  };
  const Case cases[] = {
      {0, With({{9, 'L'}}), 2, "　　当選のベルで止める"},
      {0, kPlain, 3, "　　当選の絵柄ではないが止める"},
      {0, With({{7, 'L'}}), 3, "　　当選の絵柄ではないが止める"},  // shows only a step later
      {0, With({{12, 'L'}}), 1, "　　当選のベルで止める"},
      {1, kPlain, 1, "　　当選の絵柄ではないが止める"},
      {2, With({{10, 'L'}}), 1, "　　当選のベルで止める"},
  };
  for (const Case& c : cases) {
    TReelRig rig(c.reel == 0 ? c.strip : kPlain, c.reel == 1 ? c.strip : kPlain, c.reel == 2 ? c.strip : kPlain, {kBell});
    rig.Win("ベル");
    rig.Spin(10, 10, 10);
    EXPECT_EQ(rig.PressAndRun(c.reel), c.steps) << c.reel << " " << c.strip;
    EXPECT_TRUE(rig.Logged(c.log)) << c.reel << " " << c.strip;
  }
}

TEST(SlotStop, SecondReelStopsWhereTheWonSymbolsMeetOnALine) {
  struct Case {
    std::string left;  // rests at position 0
    int reel;
    std::string strip;
    int steps;
    const char* log;
  };
  const Case cases[] = {
      // Left bell on the centre row (line 0 only): bells on the top and bottom rows do not meet it.
      {With({{2, 'L'}}), 1, With({{10, 'L'}, {12, 'L'}}), 2, "　　当選のベルで止める"},
      {With({{2, 'L'}}), 1, kPlain, 2, "　　当選の絵柄ではないが止める"},
      {With({{2, 'L'}}), 2, With({{11, 'L'}}), 1, "　　当選のベルで止める"},
      // Left bell on the top row (lines 1 and 3): the right bell must reach the bottom row.
      {With({{1, 'L'}}), 2, With({{11, 'L'}}), 2, "　　当選のベルで止める"},
  };
  for (const Case& c : cases) {
    TReelRig rig(c.left, c.reel == 1 ? c.strip : kPlain, c.reel == 2 ? c.strip : kPlain, {kBell});
    rig.Win("ベル");
    rig.Spin(0, 10, 10);
    rig.Stopped(0);
    EXPECT_EQ(rig.PressAndRun(c.reel), c.steps) << c.reel << " " << c.strip;
    EXPECT_TRUE(rig.Logged(c.log)) << c.strip;
  }
  // The left reel as second reel searches four positions.
  TReelRig rig(kPlain, With({{1, 'L'}}), kPlain, {kBell});
  rig.Win("ベル");
  rig.Spin(10, 0, 10);
  rig.Stopped(1);
  EXPECT_EQ(rig.PressAndRun(0), 4);
}

TEST(SlotStop, LastReelNeverLinesUpTwoWinsOrAnUnwonOne) {
  // Left and centre rest showing 赤7 on the top row and a bell on the centre row;
  // at position 4 the right reel would line up both.
  const std::string stopped = With({{1, '7'}, {2, 'L'}});
  const std::string right = With({{5, '7'}, {6, 'L'}});
  {
    TReelRig rig(stopped, stopped, right, {kBig, kBell});
    rig.Win("ＢＢ");
    rig.Win("ベル");
    rig.Spin(0, 0, 6);
    rig.Stopped(0);
    rig.Stopped(1);
    EXPECT_EQ(rig.PressAndRun(2), 1);
    EXPECT_EQ(rig.R().Pos[2], 5);
    EXPECT_TRUE(rig.Logged("　　滑ると複数の役が揃うのでストップ"));
  }
  {
    TReelRig rig(stopped, stopped, right, {kBig, kBell});
    rig.Win("ＢＢ");
    rig.Win("ベル");
    rig.Spin(0, 0, 5);
    rig.Stopped(0);
    rig.Stopped(1);
    EXPECT_EQ(rig.PressAndRun(2), 2);
    EXPECT_TRUE(rig.Logged("　　複数の役が揃うので流す"));
    EXPECT_EQ(rig.R().AlignedHand, -1);
  }
  // Only the bell won: it slides past the un-won 赤7 line and rests on nothing.
  {
    TReelRig rig(stopped, stopped, right, {kBig, kBell});
    rig.Win("ベル");
    rig.Spin(0, 0, 6);
    rig.Stopped(0);
    rig.Stopped(1);
    EXPECT_EQ(rig.PressAndRun(2), 3);
    EXPECT_TRUE(rig.Logged("　　1滑ると抽選漏れのＢＢが揃うが様子見"));
    EXPECT_TRUE(rig.Logged("　　抽選漏れのＢＢを流す"));
    EXPECT_EQ(rig.R().AlignedHand, -1);
  }
  // Without the 赤7 it stops where the bell lines up, and the judge pays it.
  {
    TReelRig rig(stopped, stopped, With({{6, 'L'}}), {kBig, kBell});
    rig.Win("ベル");
    rig.Spin(0, 0, 6);
    rig.Stopped(0);
    rig.Stopped(1);
    rig.PressAndRun(2);
    EXPECT_EQ(rig.R().State, kStateStopped);
    EXPECT_EQ(rig.R().AlignedHand, 1);
    EXPECT_EQ(rig.R().AlignedLine, 0);
    EXPECT_EQ(rig.R().Payout, 8);
  }
  // Nothing won: a bell line is slid past, and the reel stops where none lines up.
  {
    TReelRig rig(With({{2, 'L'}}), With({{2, 'L'}}), With({{4, 'L'}}), {kBell});
    rig.Spin(0, 0, 3);
    rig.Stopped(0);
    rig.Stopped(1);
    EXPECT_EQ(rig.PressAndRun(2), 2);
    EXPECT_TRUE(rig.Logged("　　抽選漏れのベルを流す"));
    EXPECT_TRUE(rig.Logged("　止める"));
    EXPECT_EQ(rig.R().AlignedHand, -1);
  }
}

TEST(SlotStop, JacGamesUseTheCentreLineOnly) {
  const std::string jac = "役,ＪＧ,ＪＡＣ,15,子,1,1,1,1,1,1,リプレイ,ベル,リプレイ";
  for (bool inJac : {true, false}) {
    TReelRig rig(With({{10, 'R'}}), kPlain, kPlain,
                 {inJac ? jac : "役,通常,ＪＡＣ,15,子,1,1,1,1,1,1,リプレイ,ベル,リプレイ"});
    rig.R().Mode = inJac ? kModeJac : kModeNormal;
    rig.Win("ＪＡＣ");
    rig.Spin(10, 10, 10);
    EXPECT_EQ(rig.PressAndRun(0), inJac ? 2 : 1) << inJac;
    EXPECT_TRUE(rig.Logged("　　当選のＪＡＣで止める"));
  }
}

TEST(SlotStop, CentreReelWatchesAnUnwonPatternAhead) {
  TReelRig rig(kPlain, With({{9, 'C'}}), kPlain, {"役,通常,中チェリー,2,子,30,30,30,30,30,30,*,チェリー,*"});
  rig.Spin(10, 10, 10);
  EXPECT_EQ(rig.PressAndRun(1), 1);
  EXPECT_TRUE(rig.Logged("　　1滑ると抽選漏れの中チェリーが揃うが様子見"));
  EXPECT_TRUE(rig.Logged("　止める"));
}

TEST(SlotStop, AnyProbesSeeOnlyTheCurrentModeAndItsLines) {
  struct Case {
    int mode;
    std::string hand;
    std::string left;  // pressed at 10 with 5 slips
    int steps;
  };
  const std::string jacCherry = "役,ＪＧ,Ｊチェリー,2,子,30,30,30,30,30,30,チェリー,*,*";
  const Case cases[] = {
      // An un-won cherry of another mode is no reason to slide.
      {kModeNormal, "役,ＢＢ,Ｂチェリー,2,子,30,30,30,30,30,30,チェリー,*,*", With({{10, 'C'}}), 1},
      {kModeNormal, kCherry, With({{10, 'C'}}), 4},  // top, centre, bottom row, then off
      // JAC games probe the centre row only: a cherry on the top row stays.
      {kModeJac, jacCherry, With({{10, 'C'}}), 1},
      {kModeJac, jacCherry, With({{11, 'C'}}), 2},
  };
  for (const Case& c : cases) {
    TReelRig rig(c.left, kPlain, kPlain, {c.hand});
    rig.R().Mode = static_cast<uint8_t>(c.mode);
    rig.Spin(10, 10, 10);
    EXPECT_EQ(rig.PressAndRun(0), c.steps) << c.hand << " " << c.left;
  }
}

TEST(SlotStop, SecondReelNeedsARealSymbolOfItsOwn) {
  // A won cherry (cherry, any, any) with the left cherry on the centre row: the
  // centre reel's symbol of the pattern is any, so it is no reason to stop there.
  TReelRig rig(With({{2, 'C'}}), kPlain, kPlain, {kCherry});
  rig.Win("チェリー");
  rig.Spin(0, 10, 10);
  rig.Stopped(0);
  EXPECT_EQ(rig.PressAndRun(1), 2);
  EXPECT_TRUE(rig.Logged("　　当選の絵柄がないので流す"));
  EXPECT_TRUE(rig.Logged("　　当選の絵柄ではないが止める"));
  EXPECT_FALSE(rig.Logged("　　当選のチェリーで止める"));
}

TEST(SlotStop, LastReelCountsAWonPatternOnceOnAnyNumberOfLines) {
  // Bells on the top and centre rows of the stopped reels; at position 9 the right
  // reel lines the won bell up on lines 0 and 1 at once: one match, so it stops.
  const std::string stopped = With({{1, 'L'}, {2, 'L'}});
  TReelRig rig(stopped, stopped, With({{10, 'L'}, {11, 'L'}}), {kBell});
  rig.Win("ベル");
  rig.Spin(0, 0, 10);
  rig.Stopped(0);
  rig.Stopped(1);
  EXPECT_EQ(rig.PressAndRun(2), 1);
  EXPECT_TRUE(rig.Logged("　　当選のベルで止める"));
  EXPECT_EQ(rig.R().AlignedHand, 0);
}

TEST(SlotStop, LastLeftReelStopsBeforeAnUnwonLineWhateverItsSlips) {
  // Centre and right show a bell on the centre row; one step further the left reel
  // would line up the un-won bell. Something else is won, so without the look ahead
  // it would slide on.
  TReelRig rig(With({{10, 'L'}}), With({{2, 'L'}}), With({{2, 'L'}}),
               {kBell, "役,通常,ブドウ,4,子,1,1,1,1,1,1,BAR,BAR,BAR"});
  rig.Win("ブドウ");
  rig.Spin(10, 0, 0);
  rig.Stopped(1);
  rig.Stopped(2);
  EXPECT_EQ(rig.PressAndRun(0), 1);
  EXPECT_TRUE(rig.Logged("　　1滑ると抽選漏れのベルが揃うのでストップ"));
  EXPECT_EQ(rig.R().AlignedHand, -1);
}

TEST(SlotStop, PushStopAndAddSlip) {
  TReelRig rig(kPlain, kPlain, kPlain, {});
  EXPECT_FALSE(rig.R().PushStop(0));  // not spinning
  rig.Spin(10, 10, 10);
  EXPECT_FALSE(rig.R().PushStop(3));
  EXPECT_FALSE(rig.R().PushStop(-1));
  ASSERT_TRUE(rig.R().PushStop(0));
  EXPECT_EQ(rig.R().Slip[0], 5);
  EXPECT_TRUE(rig.Logged("　Pushストップ 1"));
  EXPECT_FALSE(rig.R().PushStop(0));
  rig.R().AddSlip(7);
  EXPECT_EQ(rig.R().Slip[0], 12);
  EXPECT_EQ(rig.R().Slip[1], 0);  // not pressed: unchanged
  rig.R().AddSlip(-10);
  EXPECT_EQ(rig.R().Slip[0], 2);
  rig.R().AddSlip(-10);
  EXPECT_EQ(rig.R().Slip[0], 1);
  ASSERT_TRUE(rig.R().PushStop(2));
  EXPECT_EQ(rig.R().Slip[2], 3);
  // Each stopped reel stays pressed-out until the next game.
  for (int i = 0; i < 20; ++i) rig.R().Update();
  EXPECT_FALSE(rig.R().Spinning[0]);
  EXPECT_FALSE(rig.R().PushStop(0));
}

TEST(SlotStop, AddedSlipsLetTheLeftReelSlideTwelveSteps) {
  TReelRig rig(With({{5, 'C'}, {6, 'C'}, {7, 'C'}, {8, 'C'}, {9, 'C'}, {10, 'C'}, {11, 'C'}, {12, 'C'}, {13, 'C'},
                     {14, 'C'}, {15, 'C'}, {16, 'C'}, {17, 'C'}, {18, 'C'}, {19, 'C'}, {20, 'C'}}),
               kPlain, kPlain, {kCherry});
  rig.Spin(20, 10, 10);
  ASSERT_TRUE(rig.R().PushStop(0));
  rig.R().AddSlip(7);
  for (int i = 0; i < 100 && rig.R().Spinning[0]; ++i) rig.R().Update();
  EXPECT_EQ(rig.R().Pos[0], 8);
}

}  // namespace
