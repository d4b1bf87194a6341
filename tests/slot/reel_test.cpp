// Reels: pay lines, stepping, geometry, drawing, reset and bet.
#include <gtest/gtest.h>

#include "ReelRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

TEST(SlotReel, PayLinesReadTheStrip) {
  TSlotRig rig;
  TvrkSlotReel& r = rig.R();
  for (int reel = 0; reel < 3; ++reel)
    for (int i = 0; i < 21; ++i) r.Strip[reel][i] = static_cast<uint8_t>(i);
  r.Pos = {0, 0, 0};
  r.UpdateWindow();
  for (int reel = 0; reel < 3; ++reel) {
    EXPECT_EQ(r.Window[reel][0], 2);
    EXPECT_EQ(r.Window[reel][1], 1);
    EXPECT_EQ(r.Window[reel][2], 3);
    EXPECT_EQ(r.Window[reel][3], 1 + reel);
    EXPECT_EQ(r.Window[reel][4], 3 - reel);
  }
  r.Pos = {20, 19, 18};
  r.UpdateWindow();
  EXPECT_EQ(r.Window[0][0], 1);
  EXPECT_EQ(r.Window[1][2], 1);
  EXPECT_EQ(r.Window[2][3], 0);
  EXPECT_EQ(r.Window[2][4], 19);
}

TEST(SlotReel, ReelsStepOneSymbolEveryFramesPerStep) {
  for (int speed : {1000, 1008}) {
    TReelRig rig("GGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGG", {});
    rig.M().Command("リール速度," + std::to_string(speed));
    TvrkSlotReel& r = rig.R();
    const int fps = r.FramesPerStep;
    ASSERT_TRUE(r.Reset());
    r.Update();  // sees the ready state once
    r.Update();
    ASSERT_TRUE(r.StartGame());
    r.Update();  // only records the new state
    EXPECT_EQ(r.Pos[0], 0);
    std::vector<int> seen;
    for (int i = 0; i < 3 * fps; ++i) {
      r.Update();
      seen.push_back(r.Pos[0]);
    }
    // The start delay of one step, then one symbol every fps steps: 0 -> 20 -> 19.
    std::vector<int> expected;
    for (int i = 1; i <= 3 * fps; ++i) expected.push_back(i < fps ? 0 : i < 2 * fps ? 20 : i < 3 * fps ? 19 : 18);
    EXPECT_EQ(seen, expected) << speed;
  }
}

TEST(SlotReel, DelayedStartWaitsTwentyFourSteps) {
  TReelRig rig("GGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGG", {});
  TvrkSlotReel& r = rig.R();
  r.Reset();
  r.Update();
  r.Update();
  r.StartGame();
  r.DelayStart();
  r.Update();
  for (int i = 0; i < 24; ++i) r.Update();
  EXPECT_EQ(r.Pos[0], 0);
  EXPECT_EQ(r.SubStep[0], 1);
  r.Update();
  EXPECT_EQ(r.Pos[0], 20);
}

TEST(SlotReel, CellOffsetsCentreTheCells) {
  TSlotRig rig(1, false);
  rig.stage.AddItem("tall", 4 * 8, 60 * 6);
  rig.stage.AddLayer("left", 8, 200);
  rig.Lines({"リール画像,tall," + Join(kSymbols), "リール速度,1000", "リール位置,left,left,left"});
  EXPECT_EQ(rig.R().StepOffset, (std::array<int32_t, 3>{-52, -22, 8}));
  rig.Lines({"リール速度,2000", "リール位置,left,left,left"});
  EXPECT_EQ(rig.R().StepOffset, (std::array<int32_t, 3>{-52, -32, -12}));
  // An odd cell height: half of it is taken before the five cells.
  rig.stage.AddItem("odd", 4 * 8, 7 * 6);
  rig.Lines({"リール画像,odd," + Join(kSymbols), "リール速度,1000", "リール位置,left,left,left"});
  EXPECT_EQ(rig.R().StepOffset, (std::array<int32_t, 3>{83, 86, 89}));
}

// Blue of the strip picture's cell for symbol S in column C.
uint8_t CellBlue(int s, int c) { return static_cast<uint8_t>(s * 16 + c); }

TEST(SlotReel, DrawsCellsWithBacklightsAndBlinkingWinRows) {
  TSlotRig rig(1, false);
  MakeStrip(rig.stage, kSymbols.size());
  for (const char* n : {"L", "C", "R"}) rig.stage.AddLayer(n, kCellW, 100);
  rig.Lines({"リール画像,strip," + Join(kSymbols), StripLine("左", "7BLGCR7BLGCR7BLGCR7BL"),
             StripLine("中", "LLLLLLLLLLLLLLLLLLLLL"), StripLine("右", "LLLLLLLLLLLLLLLLLLLLL"), "リール速度,1000",
             "リール位置,L,C,R", "役,通常,ベル,8,子,1,1,1,1,1,1,ベル,ベル,ベル"});
  TvrkSlotReel& r = rig.R();
  const int d = r.StepOffset[0];
  ASSERT_EQ(d, 50 - 15 - 2);
  TFakePicture& pic = rig.stage.Layer("L").picture;
  auto cellBlue = [&](int j) { return pic.At(2, j * 6 + d + 2)[0]; };
  pic.Fill(255, 255, 255);
  r.Update();  // stopped: drawn
  for (int j = 0; j < 5; ++j) EXPECT_EQ(cellBlue(j), CellBlue(r.Strip[0][j], 0)) << j;
  EXPECT_GT(rig.stage.Layer("L").dirty, 0);
  // The 32 rows at each edge are darkened, 160 at the edge to 5 at the 32nd row.
  EXPECT_EQ(pic.At(0, 0)[0], 255 * 95 / 256);
  EXPECT_EQ(pic.At(0, 99)[1], 255 * 95 / 256);
  EXPECT_EQ(pic.At(0, 31)[2], 255 * 251 / 256);
  EXPECT_EQ(pic.At(0, 32)[2], 255);
  // LampA off gives column 1, LampB off column 2, both column 3.
  r.LampA[0][1] = false;
  r.LampB[0][2] = false;
  r.LampA[0][3] = false;
  r.LampB[0][3] = false;
  r.Update();
  EXPECT_EQ(cellBlue(1), CellBlue(r.Strip[0][1], 1));
  EXPECT_EQ(cellBlue(2), CellBlue(r.Strip[0][2], 2));
  EXPECT_EQ(cellBlue(3), CellBlue(r.Strip[0][3], 3));
  // A lined-up bell on the centre line blinks its row between columns 0 and 1.
  r.LampA[0].fill(true);
  r.LampB[0].fill(true);
  r.Strip[0][2] = 2;
  r.State = kStateSpinning;
  r.Spinning = {false, false, false};
  r.FrameCount = 0;
  r.Update();  // judge
  ASSERT_EQ(r.AlignedHand, 0);
  ASSERT_TRUE(r.WinLight[0][1]);
  std::vector<uint8_t> blues;
  std::vector<bool> phases;
  for (int i = 0; i < 20; ++i) {
    r.Update();
    blues.push_back(cellBlue(2));
    phases.push_back(r.BlinkPhase);
  }
  for (size_t i = 0; i < blues.size(); ++i)
    EXPECT_EQ(blues[i], CellBlue(2, phases[i] ? 0 : 1)) << i;
  // The phase changes every FramesPerStep x 4 frames.
  int changes = 0;
  for (size_t i = 1; i < phases.size(); ++i) changes += phases[i] != phases[i - 1];
  EXPECT_GE(changes, 2);
  EXPECT_LE(changes, 3);
  // With a backlight off the blink adds LampA's column: LampB off blinks between 2
  // and 3, LampA off stays in column 1.
  for (bool lampA : {true, false}) {
    r.LampA[0][2] = lampA;
    r.LampB[0][2] = !lampA;
    for (int i = 0; i < 12; ++i) {
      r.Update();
      EXPECT_EQ(cellBlue(2), CellBlue(2, lampA ? (r.BlinkPhase ? 2 : 3) : 1)) << lampA << " " << i;
    }
  }
  r.LampA[0].fill(true);
  r.LampB[0].fill(true);
  // Turning (State 1) and betting (State 0) the lit rows never blink; a reel in its
  // first sub-step is drawn CellH div FramesPerStep lower.
  r.State = kStateSpinning;
  r.PrevState = kStateSpinning;
  r.Spinning = {true, true, true};
  r.StartDelay = {0, 5, 5};
  r.SubStep = {0, 0, 0};
  r.FrameCount = 0;
  r.Update();
  ASSERT_EQ(r.SubStep[0], 1);
  ASSERT_FALSE(r.BlinkPhase);
  const int d1 = r.StepOffset[1];
  ASSERT_EQ(d1, d + 3);
  EXPECT_EQ(pic.At(2, 2 * 6 + d1)[0], CellBlue(2, 0));
  EXPECT_EQ(pic.At(2, 2 * 6 + d1 - 1)[0], CellBlue(r.Strip[0][1], 0));
  r.State = kStateReady;
  r.Spinning = {false, false, false};
  r.SubStep = {0, 0, 0};
  r.FrameCount = 0;
  r.Update();
  ASSERT_FALSE(r.BlinkPhase);
  EXPECT_EQ(cellBlue(2), CellBlue(2, 0));
}

TEST(SlotReel, ReplayReturnsToBettingSixteenStepsAfterTheJudge) {
  for (int kind : {kKindReplay, kKindSmall}) {
    TReelRig rig("RRRRRRRRRRRRRRRRRRRRR", "RRRRRRRRRRRRRRRRRRRRR", "RRRRRRRRRRRRRRRRRRRRR",
                 {kind == kKindReplay ? "役,通常,リプレイ,0,RP,1,1,1,1,1,1,リプレイ,リプレイ,リプレイ"
                                      : "役,通常,リプレイ,1,子,1,1,1,1,1,1,リプレイ,リプレイ,リプレイ"});
    TvrkSlotReel& r = rig.R();
    rig.Spin(0, 0, 0);
    r.Spinning = {false, false, false};
    r.Update();
    ASSERT_EQ(r.State, kStateStopped);
    ASSERT_EQ(r.AlignedKind, kind);
    for (int i = 0; i < 2 * 16 - 1; ++i) r.Update();
    EXPECT_EQ(r.State, kStateStopped);
    EXPECT_EQ(r.FrameCount, 2 * 16 - 1);
    r.Update();
    EXPECT_EQ(r.State, kind == kKindReplay ? kStateReady : kStateStopped) << kind;
    EXPECT_EQ(r.FrameCount, 0) << kind;  // zeroed whatever lined up
  }
}

TEST(SlotReel, ResetAndBetOne) {
  TSlotRig rig;
  TvrkSlotReel& r = rig.R();
  r.Bet = 2;
  r.Payout = 8;
  EXPECT_TRUE(r.Reset());
  EXPECT_EQ(r.State, kStateReady);
  EXPECT_EQ(r.Bet, 0);
  EXPECT_EQ(r.Payout, 0);
  EXPECT_FALSE(r.Reset());
  EXPECT_TRUE(r.BetOne());
  EXPECT_TRUE(r.BetOne());
  EXPECT_TRUE(r.BetOne());
  EXPECT_FALSE(r.BetOne());
  EXPECT_EQ(r.Bet, 3);
  r.Bet = 0;
  r.Mode = kModeJac;
  EXPECT_TRUE(r.BetOne());
  EXPECT_FALSE(r.BetOne());
  r.State = kStateSpinning;
  EXPECT_FALSE(r.Reset());
  r.Bet = 0;
  EXPECT_FALSE(r.BetOne());
}

}  // namespace
