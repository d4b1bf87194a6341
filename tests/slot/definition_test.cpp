// Definition lines and button words of the machine.
#include <gtest/gtest.h>

#include "SlotRig.h"

using namespace slotrig;
using namespace vrkslot;

namespace {

// Sends the full definition and samples each kind of line: symbols, strips, combinations, bonus
// lengths, sprites and sounds.
TEST(SlotDefinition, StandardMachineDefinesWithoutErrors) {
  TSlotRig rig;
  rig.StartStandard();
  EXPECT_TRUE(rig.errors.empty());
  EXPECT_EQ(rig.R().SymbolCount, 6);
  EXPECT_EQ(rig.R().CellW, kCellW);
  EXPECT_EQ(rig.R().CellH, kCellH);
  // Set by the stage when the machine asks for the strip picture with make24.
  EXPECT_TRUE(rig.stage.Item("strip").made24);
  EXPECT_EQ(rig.R().HandCount, 9);
  // The first index is the reel, 2 for right; the second is the place on the strip. The value is
  // the symbol's number in kSymbols.
  EXPECT_EQ(rig.R().Strip[2][1], 5);  // リプレイ
  EXPECT_EQ(rig.R().Layers[1], rig.stage.IndexOfLayer("reelC"));
  EXPECT_EQ(rig.M().BigGames, 30);
  EXPECT_EQ(rig.M().JacIns, 3);
  EXPECT_EQ(rig.M().JacGames, 12);
  EXPECT_EQ(rig.M().JacWins, 8);
  // An undefined symbol name in a pattern is any symbol.
  const TvrkSlotHand& cherry = rig.R().Hands[5];
  // Pattern is indexed by reel, then by alternative. The line reads チェリー,*,*, so the left reel
  // alone is bound to a symbol.
  EXPECT_EQ(cherry.Pattern[0][0], 4);
  EXPECT_EQ(cherry.Pattern[1][0], kAnySymbol);
  EXPECT_EQ(cherry.Pattern[2][0], kAnySymbol);
  EXPECT_EQ(rig.M().Images[kImgWin].Index, rig.stage.IndexOfLayer("spr_ＷＩＮ"));
  // One load over both the definition and SetupComplete.
  EXPECT_EQ(rig.stage.Layer("spr_ＷＩＮ").loads, 1);
  EXPECT_EQ(rig.M().Wavs[kSndReplayDodge].Index, rig.stage.IndexOfItem("snd_リプレイ外し"));
  EXPECT_EQ(rig.stage.Item("snd_リプレイ外し").loads, 1);
}

TEST(SlotDefinition, ButtonWordsAreWholeLines) {
  TSlotRig rig;
  rig.StartStandard();
  rig.M().Command("STOP_C");
  EXPECT_EQ(rig.M().HeldAction, kButtonStopCentre);
  rig.M().Command("DISPCHANGE");
  EXPECT_EQ(rig.M().HeldAction, kButtonDispChange);
  // Pressing the button also puts its sprite on frame 1.
  EXPECT_EQ(rig.stage.Layer("spr_切替ボタン").frame, 1);
  // With a second field it is a definition line of no known key.
  rig.M().Command("STOP_C,1");
  // The button held before stays held, and the closing check shows that an unknown key is no
  // error.
  EXPECT_EQ(rig.M().HeldAction, kButtonDispChange);
  // Button words are matched by case.
  rig.M().Command("stop_c");
  EXPECT_EQ(rig.M().HeldAction, kButtonDispChange);
  EXPECT_TRUE(rig.errors.empty());
}

// Shows which slot of the tables each role word fills, by raw slot numbers.
TEST(SlotDefinition, RoleWordsFillTheirSlots) {
  TSlotRig rig;
  // ストップ音 without a suffix fills slot 16, the same slot as ストップ音N1, so the later line below
  // replaces this one.
  rig.Lines({"スロット音声,ストップ音,snd_ＢＥＴ音"});
  EXPECT_EQ(rig.M().Wavs[16].Index, rig.stage.IndexOfItem("snd_ＢＥＴ音"));
  rig.Lines({"スロット音声,ストップ音N1,snd_リーチ音"});
  EXPECT_EQ(rig.M().Wavs[16].Index, rig.stage.IndexOfItem("snd_リーチ音"));
  rig.Lines({"数字,0,font1,4,6"});
  // Font numbers start at 1 and font f lives in slot 9 + f, which makes 10 to 18 the font slots.
  // Number 0 must leave them all unset.
  for (int s = 10; s <= 18; ++s) EXPECT_EQ(rig.M().Images[s].Index, -1);
  rig.Lines({"数字,3,font1,16,24"});
  // Font 3 is in slot 9 + 3 = 12.
  EXPECT_EQ(rig.M().Images[12].Index, rig.stage.IndexOfItem("font1"));
  EXPECT_EQ(rig.M().Images[12].W, 16);
  EXPECT_EQ(rig.M().Images[12].H, 24);
  EXPECT_EQ(rig.stage.Item("font1").loads, 1);
  // Unknown role words and an unknown key are passed over in silence, unlike a bad number or a
  // missing field.
  rig.Lines({"スロット画像,無い役,spr_ＷＩＮ", "スロット音声,無い音,snd_ＢＥＴ音", "数字位置,無い,1,2,1,panel,3",
             "知らないキー,1,2"});
  EXPECT_TRUE(rig.errors.empty());
}

TEST(SlotDefinition, NumberDisplayLine) {
  TSlotRig rig;
  rig.Lines({"数字位置,メダル数,10,20,2,panel,桁"});
  const TvrkSlotNumber& n = rig.M().Numbers[kNumMedals];
  EXPECT_EQ(n.X, 10);
  EXPECT_EQ(n.Y, 20);
  EXPECT_EQ(n.Font, 1);
  // 桁 in the digits field is stored as -1, not reported as a bad number.
  EXPECT_EQ(n.Digits, -1);
  EXPECT_EQ(n.Sprite, rig.stage.IndexOfLayer("panel"));
  EXPECT_TRUE(n.Dirty);
  // Without the digits field: the error comes after the fields before it are stored.
  rig.M().Numbers[kNumGames].Dirty = false;
  // Dirty was cleared beforehand, so finding it true afterwards proves that this line set it even
  // though it failed.
  rig.Lines({"数字位置,ゲーム数,3,4,1,panel"});
  ASSERT_EQ(rig.errors.size(), 1u);
  // The number in the message is the index of the missing field, with the key as field 0. The line
  // has fields 0 to 5, so the digits field is 6.
  EXPECT_EQ(rig.errors[0], "リストのインデックスが範囲を超えています (6)");
  EXPECT_EQ(rig.M().Numbers[kNumGames].X, 3);
  EXPECT_EQ(rig.M().Numbers[kNumGames].Y, 4);
  EXPECT_TRUE(rig.M().Numbers[kNumGames].Dirty);
  EXPECT_EQ(rig.M().Numbers[kNumGames].Sprite, rig.stage.IndexOfLayer("panel"));
  // The failed field keeps its starting value.
  EXPECT_EQ(rig.M().Numbers[kNumGames].Digits, 0);
}

// A line is read field by field and stops at the first bad one. The table checks the message; the
// second half checks that values stored before the stop remain.
TEST(SlotDefinition, MalformedAndShortLinesReportAndKeepWhatCameBefore) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"", "リストのインデックスが範囲を超えています (0)"},
      {"ビッグボーナス,30", "リストのインデックスが範囲を超えています (2)"},
      {"ビッグボーナス,30,3a", "'3a' は整数ではありません"},
      {"高確モード終了率,1,2,3,4,5,六", "'六' は整数ではありません"},
      {"リール速度,fast", "'fast' は整数ではありません"},
      {"役,通常,短い,1,子,1,2,3", "リストのインデックスが範囲を超えています (8)"},
      // An unknown kind word still converts the six lottery numbers.
      {"役,通常,悪い,1,謎,1,2,3,4,5,x", "'x' は整数ではありません"},
      {"リール配列,左,赤7,BAR", "リストのインデックスが範囲を超えています (4)"},
      {"リール位置,reelL", "リストのインデックスが範囲を超えています (2)"},
      {"スロット音声,役音,ＢＢ", "リストのインデックスが範囲を超えています (3)"},
      {"数字,2,font1,4,y", "'y' は整数ではありません"},
  };
  // A fresh rig for each case keeps errors apart. The symbols and the ＢＢ combination are defined
  // first, so that the cases naming them get as far as the field under test.
  for (const Case& c : cases) {
    TSlotRig rig;
    rig.Lines({"リール画像,strip," + Join(kSymbols), kHandLines[0]});
    rig.M().Command(c.line);
    ASSERT_EQ(rig.errors.size(), 1u) << c.line;
    EXPECT_EQ(rig.errors[0], c.error) << c.line;
    // The same text is kept in LastError and passed to the callback.
    EXPECT_EQ(rig.M().LastError, c.error);
  }
  TSlotRig rig;
  rig.stage.AddItem("strip2", kCellW * 4, kCellH * 2);
  // Nine lines give eight errors, as the full リール画像 line is valid. It stands before the strip line
  // so that 赤7 and BAR are known there.
  rig.Lines({"ビッグボーナス,300,x", "高確モード終了率,1,2,3,x,5,6", "リール画像,strip," + Join(kSymbols),
             "リール配列,右,赤7,BAR", "数字,2,font1,4,y", "ジャックゲーム,12,x", "特別ゲーム中断率,1,2,x,4,5,6",
             "数字位置,クレジット,5,y,1,panel,2", "リール画像,strip2"});
  EXPECT_EQ(rig.errors.size(), 8u);
  EXPECT_EQ(rig.M().JacGames, 12);
  // The field that failed was not stored, while the 12 before it was.
  EXPECT_EQ(rig.M().JacWins, 0);
  EXPECT_EQ(rig.M().SpecialStopRates[1], 2);
  EXPECT_EQ(rig.M().SpecialStopRates[2], 0);
  EXPECT_EQ(rig.M().Numbers[kNumCredit].X, 5);
  // The line stopped at the y field, so the layer name after it was not reached.
  EXPECT_EQ(rig.M().Numbers[kNumCredit].Sprite, -1);
  // The new picture was taken before the missing symbol names were noticed, and the six symbols of
  // the earlier line stay in force.
  EXPECT_EQ(rig.R().StripImage, rig.stage.IndexOfItem("strip2"));
  EXPECT_EQ(rig.R().SymbolCount, kSymbols.size());
  // The value is kept in 8 bits: 300 becomes 44.
  EXPECT_EQ(rig.M().BigGames, 300 & 0xFF);
  EXPECT_EQ(rig.M().JacIns, 0);
  EXPECT_EQ(rig.M().Rates[kRateHighProbEnd][2], 3);
  EXPECT_EQ(rig.M().Rates[kRateHighProbEnd][3], 4);  // default stays
  // Both symbols given before the short line ran out are on the strip.
  EXPECT_EQ(rig.R().Strip[2][0], 0);
  EXPECT_EQ(rig.R().Strip[2][1], 1);
  // Font 2 is in slot 11. Its picture and width were stored before the height failed.
  EXPECT_EQ(rig.M().Images[11].W, 4);
  EXPECT_EQ(rig.M().Images[11].Index, rig.stage.IndexOfItem("font1"));
}

TEST(SlotDefinition, IndicesOutsideTheirTablesAreReported) {
  const std::vector<std::string> lines = {
      "数字,10,font1,4,6",                  // fonts are 1 to 9
      "数字位置,クレジット,0,0,0,panel,2",  // display font 0
      "数字位置,クレジット,0,0,12,panel,2",
      "役,通常,多い,1,子,1,1,1,1,1,1,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7,赤7",
      "リール画像,strip,a,b,c,d,e,f,g,h,i,j,k",
      "リール画像,strip",
  };
  // Each line must give exactly one error and must not pass a stray index on to the stage.
  for (const auto& line : lines) {
    TSlotRig rig;
    rig.M().Command(line);
    EXPECT_EQ(rig.errors.size(), 1u) << line;
    EXPECT_EQ(rig.stage.badCalls, 0) << line;
  }
  TSlotRig rig;
  rig.Lines({lines[3]});
  // A combination with too many symbol fields is dropped whole, unlike the tables that keep their
  // earlier fields.
  EXPECT_EQ(rig.R().HandCount, 0);
  rig.Lines({lines[4]});
  // Eleven names are given and ten fit: a to j get 0 to 9, while k is unknown and so reads as any
  // symbol.
  EXPECT_EQ(rig.R().SymbolCount, kMaxSymbols);
  EXPECT_EQ(rig.R().SymbolIndex("j"), 9);
  EXPECT_EQ(rig.R().SymbolIndex("k"), kAnySymbol);
}

TEST(SlotDefinition, WinningCombinationRecords) {
  TSlotRig rig;
  rig.Lines({"リール画像,strip," + Join(kSymbols)});
  // Seven symbol fields: two alternatives, the seventh ignored.
  rig.Lines({"役,ＪＧ,二通り,50,JI,1,2,3,4,5,6,赤7,BAR,ベル,ブドウ,チェリー,リプレイ,赤7"});
  ASSERT_EQ(rig.R().HandCount, 1);
  const TvrkSlotHand& h = rig.R().Hands[0];
  EXPECT_EQ(h.Name, "二通り");
  EXPECT_EQ(h.Mode, kModeJac);
  EXPECT_EQ(h.Kind, kKindJacIn);
  // 50 is the highest payout accepted; the line with 51 below is refused.
  EXPECT_EQ(h.Payout, 50);
  EXPECT_EQ(h.PatternCount, 2);
  // The symbol fields fill one alternative at a time, left to right: 赤7, BAR, ベル, then ブドウ, チェリー,
  // リプレイ. The second alternative is thus ブドウ (3) on the left and リプレイ (5) on the right.
  EXPECT_EQ(h.Pattern[0][1], 3);
  EXPECT_EQ(h.Pattern[2][1], 5);
  EXPECT_EQ(h.Lottery[5], 6);
  EXPECT_EQ(h.Countdown, -1);
  EXPECT_FALSE(h.Won);
  // Rejected records: repeated name, payout above 50 or negative, unknown mode or kind.
  rig.Lines({"役,通常,二通り,1,子,1,1,1,1,1,1,赤7,赤7,赤7", "役,通常,高い,51,子,1,1,1,1,1,1,赤7,赤7,赤7",
             "役,通常,負,-1,子,1,1,1,1,1,1,赤7,赤7,赤7", "役,謎,モード,1,子,1,1,1,1,1,1,赤7,赤7,赤7",
             "役,通常,種類,1,謎,1,1,1,1,1,1,赤7,赤7,赤7"});
  // Refused records add nothing and report nothing.
  EXPECT_EQ(rig.R().HandCount, 1);
  EXPECT_TRUE(rig.errors.empty());
  // Every word of the vocabulary.
  rig.Lines({"役,通常,a,0,リプレイ,1,1,1,1,1,1", "役,ＢＢ,b,0,ジャックイン,1,1,1,1,1,1", "役,特別,c,0,レギュラー,1,1,1,1,1,1",
             "役,通常,d,0,ビッグ,1,1,1,1,1,1", "役,通常,e,0,RB,1,1,1,1,1,1", "役,通常,f,0,BB,1,1,1,1,1,1",
             "役,通常,g,0,RP,1,1,1,1,1,1"});
  // Seven new records follow 二通り at index 0, so a is 1 and g is 7. They carry no symbol fields and
  // are still accepted, with no pattern. The kinds below show the long and short words meaning the
  // same, such as ビッグ and BB.
  ASSERT_EQ(rig.R().HandCount, 8);
  const int32_t kinds[] = {kKindJacIn, kKindReplay, kKindJacIn, kKindRegular, kKindBig, kKindRegular, kKindBig, kKindReplay};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rig.R().Hands[i].Kind, kinds[i]) << i;
  EXPECT_EQ(rig.R().Hands[3].Mode, kModeSpecial);
  EXPECT_EQ(rig.R().Hands[1].PatternCount, 0);
  // A hand sound names its combination.
  rig.stage.AddItem("fanfare");
  rig.Lines({"スロット音声,役音,c,fanfare", "スロット音声,役音,無い,fanfare"});
  // Combination c has index 3, so its sound is at kHandSoundBase + 3. The line for the unknown
  // name 無い is ignored.
  EXPECT_EQ(rig.M().Wavs[kHandSoundBase + 3].Index, rig.stage.IndexOfItem("fanfare"));
  EXPECT_EQ(rig.M().Wavs[kHandSoundBase + 3].Hand, 3);
  // The line records which item to play without loading it.
  EXPECT_EQ(rig.stage.Item("fanfare").loads, 0);
}

TEST(SlotDefinition, AtMostThirtyTwoCombinations) {
  TSlotRig rig;
  for (int i = 0; i < 40; ++i) rig.M().Command("役,通常,h" + std::to_string(i) + ",1,子,1,1,1,1,1,1");
  // The names start at h0, so h31 is the 32nd and last one kept, and h32 is not found.
  EXPECT_EQ(rig.R().HandCount, kMaxHands);
  EXPECT_EQ(rig.R().HandIndex("h31"), 31);
  EXPECT_EQ(rig.R().HandIndex("h32"), -1);
}

TEST(SlotDefinition, ReelSpeed) {
  struct Case {
    int ms, frameMs, framesPerStep;
  };
  // A strip has 21 steps, so a turn takes 21 * frameMs * framesPerStep. For 1000 that is 21 * 24 *
  // 2 = 1008, for 1031 it is 21 * 17 * 3 = 1071: in these cases the turn is not shorter than
  // asked. Very small values, 0 included, end at 16 ms and two frames.
  for (const Case c : {Case{1000, 24, 2}, Case{1008, 16, 3}, Case{100, 16, 2}, Case{2000, 32, 3}, Case{1031, 17, 3}, Case{0, 16, 2}}) {
    TSlotRig rig;
    rig.M().Command("リール速度," + std::to_string(c.ms));
    EXPECT_EQ(rig.R().FrameMs, c.frameMs) << c.ms;
    EXPECT_EQ(rig.R().FramesPerStep, c.framesPerStep) << c.ms;
  }
}

TEST(SlotDefinition, RateAndSpecialTables) {
  TSlotRig rig;
  // Defaults that hold before any line is sent.
  EXPECT_EQ(rig.M().Rates[kRateHighProbEnd][0], 4);
  EXPECT_EQ(rig.M().Rates[kRateHighProbOmen][5], 320);
  EXPECT_EQ(rig.M().Rates[kRateReplayRun][3], 24);
  // The last line, 特動, is accepted without effect on the error list.
  rig.Lines({"Ｂ前兆ストップ演出率,1,2,3,4,5,6", "特別ゲーム,258,3", "特別ゲーム開始率,65537,258,3,4,5,6",
             "特別ゲーム中断率,7,8,9,10,11,12", "特動,何でも"});
  EXPECT_EQ(rig.M().Rates[kRateBonusOmen][5], 6);
  // Kept in 8 bits: 258 becomes 2.
  EXPECT_EQ(rig.M().SpecialGame[0], 2);
  // These rates are kept in 16 bits: 65537 becomes 1, while 258 in the next field fits unchanged.
  EXPECT_EQ(rig.M().SpecialStartRates[0], 1);
  EXPECT_EQ(rig.M().SpecialStartRates[1], 258);
  EXPECT_EQ(rig.M().SpecialStopRates[5], 12);
  EXPECT_TRUE(rig.errors.empty());
}

// On an empty stage every name lookup gives -1, and the machine must still take definitions and
// buttons without reaching outside the lists.
TEST(SlotDefinition, MissingItemsAndLayersStayInsideTheLists) {
  TSlotRig rig(1, false);
  rig.Lines({"リール画像,none,a,b", "リール速度,1000", "リール位置,x,y,z", "数字,1,nofont,4,6", "数字位置,クレジット,0,0,1,nolayer,2",
             "スロット画像,ＷＩＮ,nolayer", "スロット音声,ＢＥＴ音,nosound", "役,通常,a,1,子,1,1,1,1,1,1,a,a,a"});
  rig.M().SetupComplete();
  // Set by hand because StartStandard, which otherwise gives the medals, is not used here.
  rig.M().History.Medals = 500;
  rig.M().Numbers[kNumMedals].Value = 500;
  rig.M().Numbers[kNumCredit].Value = 10;
  // Takes the machine through a bet, the lever and all three stops, then the other buttons, with
  // 30 frames after each.
  for (const char* b : {"MAXBET", "LEVER", "STOP_L", "STOP_C", "STOP_R", "COININ", "ONECLICK", "DISPCHANGE"}) {
    rig.M().Command(b);
    rig.Step(30);
  }
  EXPECT_TRUE(rig.errors.empty());
  // The stage lets -1 pass, so 0 here means that no other index outside the lists was used.
  EXPECT_EQ(rig.stage.badCalls, 0);
}

}  // namespace
