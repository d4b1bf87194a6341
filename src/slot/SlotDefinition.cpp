// The machine's script lines: button words and definition lines.
#include <utility>

#include "slot/SlotFields.h"
#include "slot/SlotSystem.h"

using namespace vrkslot;

namespace {
// Turns script lines into button presses or machine settings. Command first compares the whole
// line with the button words, and passes any other line, split into fields, to DefineLine. There
// the first field picks the setting, and word tables map script names to indices into Images,
// Numbers, Wavs and Rates. A failed definition ends in LastError and OnError, so it does not stop
// the caller.
struct TWord {
  const char* word;
  int32_t index;
};

// Matched against the complete line, so a button word with anything after it is read as a
// definition.
constexpr TWord kButtonWords[] = {
    {"MAXBET", kButtonMaxBet},       {"LEVER", kButtonLever},       {"STOP_L", kButtonStopLeft},
    {"STOP_C", kButtonStopCentre},   {"STOP_R", kButtonStopRight},  {"COININ", kButtonCoinIn},
    {"COINOUT", kButtonCoinOut},     {"ONECLICK", kButtonOneClick}, {"BUYCOIN", kButtonBuyCoin},
    {"SELLCOIN", kButtonSellCoin},   {"DISPCHANGE", kButtonDispChange},
};

// These literal indices must agree with the kImg constants the rest of the machine uses;
// renumbering one side alone would attach pictures to the wrong role.
constexpr TWord kImageWords[] = {
    {"レバー", 0},           {"ストップ左", 1},       {"ストップ中", 2},       {"ストップ右", 3},
    {"ＭＡＸ", 4},           {"ＢＥＴ1", 5},          {"ＢＥＴ2", 6},          {"ＢＥＴ3", 7},
    {"インサート", 8},       {"リプレイ", 9},         {"データカウンタ", 19},  {"ワンクリック", 20},
    {"メダル購入", 21},      {"メダル換金", 22},      {"基本情報", 23},        {"基本情報電飾", 24},
    {"基本情報文字", 25},    {"基本情報矢印", 26},    {"配役表", 27},          {"切替ボタン", 28},
    {"現金投入", 30},        {"現金返還", 31},        {"メダル投入", 32},      {"ボーナス当選1", 33},
    {"ボーナス当選2", 34},   {"ボーナス当選3", 35},   {"電飾1", 37},           {"電飾2", 38},
    {"電飾3", 39},           {"電飾4", 40},           {"ガール演出1", 41},     {"ガール演出2", 42},
    {"ガール演出3", 43},     {"ガール演出4", 44},     {"ガール演出5", 45},     {"ガール演出6", 46},
    {"両替待機", 47},        {"リール発光赤", 48},    {"リール発光黄", 49},    {"リール発光青", 50},
    {"ＷＩＮ", 51},
};

// Several words may name one role: the plain stop sound and N1 both set 16, so the later line in a
// script wins.
constexpr TWord kSoundWords[] = {
    {"ＢＥＴ音", 0},          {"メダル投入音", 2},      {"メダル排出音", 3},      {"メダル購入音", 4},
    {"千円札投入音", 5},      {"リーチ音", 7},          {"ボーナス当選音", 8},    {"ウェイト音", 9},
    {"BGMJAC", 10},           {"BGM特別", 11},          {"BGM開始", 12},          {"BGMＲＢ", 13},
    {"BGMＢＢ", 14},          {"BGM終了", 15},          {"ストップ音", 16},       {"ストップ音N1", 16},
    {"ストップ音N2", 17},     {"ストップ音N3", 18},     {"ストップ音B1a", 19},    {"ストップ音B2a", 20},
    {"ストップ音B3a", 21},    {"ストップ音B1b", 22},    {"ストップ音B2b", 23},    {"ストップ音B3b", 24},
    {"ストップ音B1c", 25},    {"ストップ音B2c", 26},    {"ストップ音B3c", 27},    {"ストップ音J1", 28},
    {"ストップ音J2", 29},     {"ストップ音J3", 30},     {"レバー音", 31},         {"レバー音JI", 32},
    {"レバー音B後B1", 34},    {"レバー音B後B2", 35},    {"レバー音J中B1", 36},    {"レバー音J中B2", 37},
    {"レバー音B確定", 38},    {"レバー音B前兆", 39},    {"レバー音Jac", 40},      {"ストップ音B前兆", 42},
    {"ストップ音3高確前兆", 43}, {"連続リプレイ2", 44},  {"連続リプレイ3", 45},    {"連続リプレイ4", 46},
    {"リプレイ外し", 63},
};

constexpr TWord kNumberWords[] = {
    {"クレジット", 0},      {"ペイアウト", 1},      {"Ｂカウント", 2},      {"ゲーム数", 3},
    {"メダル数", 4},        {"所持金", 5},          {"獲得メダル", 6},      {"DCゲーム回数", 8},
    {"DC今日B回数", 9},     {"DC今日R回数", 10},    {"DC昨日B回数", 11},    {"DC昨日R回数", 12},
    {"DC一昨日B回数", 13},  {"DC一昨日R回数", 14},  {"DC平均回数", 15},     {"時間分", 16},
    {"時間秒", 17},         {"時間ミリ", 18},
};

// Each word selects a row of Rates, whose columns are the settings.
constexpr TWord kRateWords[] = {
    {"高確モード終了率", kRateHighProbEnd},
    {"高確モード終了率B", kRateHighProbEndB},
    {"無音レバー演出率", kRateSilentLever},
    {"遅延リール演出率", kRateDelayedReel},
    {"Jac中連チャン確定演出率", kRateJacBonusNext},
    {"Ｂ終了時連チャン確定演出率1", kRateAfterBonus1},
    {"Ｂ終了時連チャン確定演出率2", kRateAfterBonus2},
    {"高確前兆ストップ演出率", kRateHighProbOmen},
    {"Ｂ前兆ストップ演出率", kRateBonusOmen},
    {"連続リプレイ演出率", kRateReplayRun},
};

// Exact comparison, in table order; -1 means the word is not in the table.
template <size_t N>
int32_t Lookup(const TWord (&table)[N], const std::string& word) {
  for (const TWord& w : table)
    if (word == w.word) return w.index;
  return -1;
}
}  // namespace

void TvrkSlotSystem::Command(const std::string& line) {
  const int32_t button = Lookup(kButtonWords, line);
  if (button >= 0) {
    Press(button);
    return;
  }
  // Both splitting the line and applying it can throw. Fields assigned before the error keep their
  // new values, as nothing is rolled back.
  try {
    const TFields f(line);
    DefineLine(f);
  } catch (const Exception& e) {
    LastError = e.what();
    if (OnError) OnError(LastError);
  }
}

void TvrkSlotSystem::DefineLine(const TFields& f) {
  const std::string& key = f[0];
  if (key == "数字") {
    const int32_t n = FieldNumber(f, 1);
    // Numbers below 1 are ignored quietly, before the range check sees them.
    if (n < 1) return;
    CheckIndex(n, 1, kFonts);
    // Fonts live in the same array as the pictures: font 1 uses slot kFontSlotBase, font 2 the one
    // after it.
    TvrkSlotImage& font = Images[n + kFontSlotBase - 1];
    font.Name = f[2];
    font.Index = stage_.IndexOfItem(font.Name);
    font.W = static_cast<uint16_t>(FieldNumber(f, 3));
    font.H = static_cast<uint16_t>(FieldNumber(f, 4));
    stage_.LoadItem(font.Index);
  } else if (key == "スロット画像") {
    const int32_t role = Lookup(kImageWords, f[1]);
    // An unknown picture name skips the line without an error; number and sound names below do the
    // same.
    if (role < 0) return;
    TvrkSlotImage& image = Images[role];
    image.Name = f[2];
    image.Index = stage_.IndexOfLayer(image.Name);
    stage_.LoadLayerItem(image.Index);
  } else if (key == "数字位置") {
    const int32_t display = Lookup(kNumberWords, f[1]);
    if (display < 0) return;
    TvrkSlotNumber& number = Numbers[display];
    number.X = FieldNumber(f, 2);
    number.Y = FieldNumber(f, 3);
    const int32_t font = FieldNumber(f, 4);
    CheckIndex(font, 1, kFonts);
    // Scripts count fonts from 1, the field from 0, so font 1 is stored as 0.
    number.Font = static_cast<uint16_t>(font - 1);
    // A display that has moved or changed font must be redrawn even though its value is the same.
    number.Dirty = true;
    number.Sprite = stage_.IndexOfLayer(f[5]);
    number.Digits = NumberOr(f[6], -1);
  } else if (key == "特動") {
  } else if (key == "ビッグボーナス") {
    // The counts are kept in 8 bits, so they need to lie between 0 and 255.
    BigGames = static_cast<uint8_t>(FieldNumber(f, 1));
    JacIns = static_cast<uint8_t>(FieldNumber(f, 2));
  } else if (key == "ジャックゲーム") {
    // ReelJudged loads both limits when a JAC game begins, so a change here takes effect with the
    // next one.
    JacGames = static_cast<uint8_t>(FieldNumber(f, 1));
    JacWins = static_cast<uint8_t>(FieldNumber(f, 2));
  } else if (key == "特別ゲーム") {
    SpecialGame[0] = static_cast<uint8_t>(FieldNumber(f, 1));
    SpecialGame[1] = static_cast<uint8_t>(FieldNumber(f, 2));
  } else if (key == "特別ゲーム開始率" || key == "特別ゲーム中断率") {
    // Both keys share the layout of one rate per setting and differ only in the table they fill.
    auto& table = key == "特別ゲーム開始率" ? SpecialStartRates : SpecialStopRates;
    for (int s = 0; s < kSettings; ++s) table[s] = static_cast<uint16_t>(FieldNumber(f, 1 + s));
  } else if (const int32_t rate = Lookup(kRateWords, key); rate >= 0) {
    // Field 1 belongs to setting 0, field 2 to setting 1, and so on.
    for (int s = 0; s < kSettings; ++s) Rates[rate][s] = FieldNumber(f, 1 + s);
  } else if (key == "リール画像") {
    Reel.LoadStripImage(f);
  } else if (key == "リール配列") {
    Reel.LoadStrip(f);
  } else if (key == "リール位置") {
    Reel.LoadReelSprites(f);
  } else if (key == "リール速度") {
    Reel.SetSpeed(static_cast<uint16_t>(FieldNumber(f, 1)));
  } else if (key == "役") {
    Reel.LoadHand(f);
  } else if (key == "スロット音声") {
    if (f[1] == "役音") {
      // The hand is looked up by name among those already loaded, so its own line must come before
      // its sound; otherwise this line is dropped.
      const int32_t hand = Reel.HandIndex(f[2]);
      if (hand < 0) return;
      // Hand sounds follow kHandSoundBase in hand order, the same sum ReelJudged uses to play
      // them.
      TvrkSlotWav& wav = Wavs[kHandSoundBase + hand];
      wav.Index = stage_.IndexOfItem(f[3]);
      wav.Hand = hand;
      return;
    }
    const int32_t role = Lookup(kSoundWords, f[1]);
    if (role < 0) return;
    Wavs[role].Index = stage_.IndexOfItem(f[2]);
    stage_.LoadItem(Wavs[role].Index);
  }
}
