// Number displays, the data counter and the info view switch.
#include <gtest/gtest.h>

#include "SlotRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

struct TNumbers : TSlotRig {
  int32_t panel;
  TNumbers() {
    StartStandard();
    panel = stage.IndexOfLayer("panel");
    stage.Layer("panel").picture.Fill(99, 0, 0);
  }
  // Glyph rows drawn into N cells from X (the font fills row k with blue k); 99 = untouched.
  std::vector<int> Cells(int32_t x, int n) {
    std::vector<int> rows;
    for (int i = 0; i < n; ++i) rows.push_back(stage.Layer("panel").picture.At(x + i * 4 + 1, 2)[0]);
    return rows;
  }
};

using V = std::vector<int>;

TEST(SlotNumbers, DrawNumber) {
  struct Case {
    int32_t value, digits;
    bool centred, blank;
    V rows;  // from x 100 - 4, one cell left of the field, to its end
  };
  const Case cases[] = {
      {5, 2, false, false, {99, 1, 6, 99}},           // seconds: "05"
      {5, 2, false, true, {99, 0, 6, 99}},            // minutes: blank, "5"
      {100, 2, false, true, {99, 1, 1, 99}},          // wider than the field: "00"
      {123, 2, false, true, {99, 3, 4, 99}},          // "23"
      {-7, 2, false, true, {99, 0, 0, 99}},           // negative: blank field
      {-7, 2, false, false, {99, 1, 1, 99}},          // negative: zeros
      {0, 3, false, true, {99, 0, 0, 1, 99}},         // a zero shows its last digit
      {500, 5, true, true, {0, 0, 6, 1, 1, 0, 99}},   // centred: one cell left of X
      {7, 0, false, false, {99, 99}},
  };
  for (const Case& c : cases) {
    TNumbers rig;
    const int dirtyBefore = rig.stage.Layer("panel").dirty;
    rig.M().DrawNumber(100, 0, 0, c.value, c.digits, rig.panel, c.centred, c.blank);
    EXPECT_EQ(rig.Cells(96, static_cast<int>(c.rows.size())), c.rows) << c.value << " " << c.digits;
    EXPECT_EQ(rig.stage.Layer("panel").dirty, dirtyBefore + 1);
  }
}

TEST(SlotNumbers, FieldsAtTheEdgeOfTheCoordinates) {
  TNumbers rig;
  for (int32_t x : {INT32_MAX, INT32_MIN, INT32_MAX - 3}) {
    rig.M().DrawNumber(x, INT32_MAX - 2, 0, 123456, 64, rig.panel, true, false);
    rig.M().DrawCounter(x, INT32_MIN, 0, 99, 9, rig.panel);
  }
  rig.Lines({"数字位置,メダル数,2147483647,2147483647,1,panel,2147483647"});
  rig.Step();
  EXPECT_EQ(rig.Cells(384, 4), (V{99, 99, 99, 99}));  // right of every display
  EXPECT_TRUE(rig.errors.empty());
}

TEST(SlotNumbers, DrawCounter) {
  struct Case {
    int32_t value, lead;
    bool blink;
    V rows;
  };
  const Case cases[] = {
      {0, -1, false, {0, 1}},       // credit 0: blank, "0"
      {12, -1, true, {2, 3}},       // payout 12
      {8, 2, false, {3, 11, 0, 9}}, // 2 series, separator, blank tens, 8
      {8, 2, true, {3, 11, 0, 0}},  // blinking: lead and separator only
      {15, 0, false, {0, 0, 0, 0}}, // no series: blank
      {0, 3, false, {0, 0, 0, 0}},  // nothing left: blank
      {100, -1, false, {11, 1}},    // a doubled payout of 50: tens 10 is glyph row 11
      {109, -1, false, {11, 10}},
      {123, -1, false, {3, 4}},     // tens past the font: its last digit
  };
  for (const Case& c : cases) {
    TNumbers rig;
    rig.R().BlinkPhase = c.blink;
    rig.M().DrawCounter(100, 0, 0, c.value, c.lead, rig.panel);
    EXPECT_EQ(rig.Cells(100, static_cast<int>(c.rows.size())), c.rows) << c.value << " " << c.lead;
  }
}

TEST(SlotNumbers, RedrawOfDirtyDisplays) {
  TNumbers rig;
  rig.Step();  // draws every display dirty from the set-up
  // Games are display 3 at x 60: centred, two digits, the value 0 shows "0" in the middle.
  rig.M().Numbers[kNumGames].Value = 7;
  rig.M().Numbers[kNumGames].Dirty = true;
  rig.M().Numbers[kNumWon].Value = 0;
  rig.M().Numbers[kNumWon].Dirty = true;
  rig.Step();
  EXPECT_EQ(rig.Cells(60, 2), (V{0, 8}));
  EXPECT_EQ(rig.Cells(120, 2), (V{0, 0}));  // medals won: a 0 is blank
  EXPECT_FALSE(rig.M().Numbers[kNumGames].Dirty);
  // Data counter games blink in bonus games.
  rig.M().Numbers[kNumDcGames].Value = 7;
  rig.R().Mode = kModeBig;
  bool sawBlank = false, sawSeven = false;
  for (int i = 0; i < 40; ++i) {
    rig.Step();
    const V cells = rig.Cells(140, 2);
    sawBlank |= cells == V{0, 0};
    sawSeven |= cells == V{0, 8};
  }
  EXPECT_TRUE(sawBlank);
  EXPECT_TRUE(sawSeven);
  // An undefined display is never drawn.
  TSlotRig bare;
  bare.M().Numbers[kNumCredit].Dirty = true;
  bare.Lines({"リール速度,1000"});
  bare.Step();
  EXPECT_EQ(bare.stage.badCalls, 0);
  for (const TFakeLayer& l : bare.stage.layers) EXPECT_EQ(l.dirty, 0) << l.item;
}

TEST(SlotNumbers, DataCounterBars) {
  TNumbers rig;
  TvrkSlotHistory& h = rig.M().History;
  h.Intervals.fill(-1);
  h.SetInterval(0, 0);
  h.SetInterval(1, 120);
  h.SetInterval(2, 730);
  rig.R().BlinkPhase = false;
  rig.R().BlinkChanged = true;
  for (int i = 0; i < 40; ++i) {
    rig.Step();
    if (rig.R().BlinkChanged && !rig.R().BlinkPhase) break;
  }
  ASSERT_FALSE(rig.R().BlinkPhase);
  const TFakePicture& p = rig.stage.Layer("spr_データカウンタ").picture;
  auto cell = [&](int column, int row) {
    const int x = column == 0 ? 9 : 18 * column + 12;
    return p.At(x + 5, 57 - 2 * row);
  };
  const std::array<uint8_t, 3> dark{56, 49, 56}, white{255, 255, 255}, green{0, 128, 0}, red{0, 0, 255};
  EXPECT_EQ(cell(0, 0), white);
  EXPECT_EQ(cell(0, 1), dark);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(cell(1, j), white) << j;
  EXPECT_EQ(cell(1, 3), dark);
  for (int j = 0; j < 10; ++j) EXPECT_EQ(cell(2, j), white) << j;
  for (int j = 10; j < 15; ++j) EXPECT_EQ(cell(2, j), green) << j;
  EXPECT_EQ(cell(2, 15), dark);
  EXPECT_EQ(cell(3, 0), dark);  // an empty slot
  h.SetInterval(3, 2000);
  for (int i = 0; i < 40; ++i) {
    rig.Step();
    if (rig.R().BlinkChanged && !rig.R().BlinkPhase) break;
  }
  EXPECT_EQ(cell(3, 19), red);
  // While the phase is set, row 19 and the top lit cell of column 0 go dark.
  for (int i = 0; i < 40; ++i) {
    rig.Step();
    if (rig.R().BlinkChanged && rig.R().BlinkPhase) break;
  }
  EXPECT_EQ(cell(3, 19), dark);
  EXPECT_EQ(cell(3, 18), red);
  EXPECT_EQ(cell(0, 0), dark);
  EXPECT_EQ(cell(1, 2), white);
}

TEST(SlotNumbers, ToggleInfoView) {
  TNumbers rig;
  rig.stage.Layer("spr_配役表").frame = -1;
  rig.stage.Layer("spr_データカウンタ").frame = 0;
  rig.stage.Layer("spr_データカウンタ").dirty = 3;
  rig.M().ToggleInfoView();
  EXPECT_EQ(rig.stage.Layer("spr_配役表").frame, 0);
  EXPECT_EQ(rig.stage.Layer("spr_データカウンタ").frame, -1);
  EXPECT_EQ(rig.stage.Layer("spr_データカウンタ").dirty, 0);
  EXPECT_FALSE(rig.stage.Layer("spr_データカウンタ").visible);
  rig.M().Command("DISPCHANGE");
  EXPECT_EQ(rig.stage.Layer("spr_配役表").frame, -1);
  EXPECT_EQ(rig.stage.Layer("spr_データカウンタ").frame, 0);
  EXPECT_FALSE(rig.stage.Layer("spr_配役表").visible);
  EXPECT_EQ(rig.stage.Layer("spr_切替ボタン").frame, 1);
  rig.M().Release();
  EXPECT_EQ(rig.stage.Layer("spr_切替ボタン").frame, 0);
}

}  // namespace
