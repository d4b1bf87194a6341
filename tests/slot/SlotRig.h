// A slot machine on a fake stage, with the definition of a small but
// complete machine (six symbols, normal, BB and JAC combinations, every
// sprite role, digit font, number display and sound role).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeStage.h"
#include "platform/Random.h"
#include "slot/SlotSystem.h"

namespace slotrig {

// The order gives the symbol numbers the tests expect: 赤7 is 0, BAR 1, ベル 2, ブドウ 3, チェリー 4, リプレイ
// 5. Reordering changes the strip picture's rows and the expected pattern values.
inline const std::vector<std::string> kSymbols = {"赤7", "BAR", "ベル", "ブドウ", "チェリー", "リプレイ"};
constexpr uint32_t kCellW = 8, kCellH = 6;

// Role words of the スロット画像 lines. MakeStage and StandardLines both put "spr_" before a word to
// name its layer, so the two must keep the same prefix.
inline const std::vector<std::string> kImageWords = {
    "レバー",       "ストップ左",   "ストップ中",    "ストップ右",    "ＭＡＸ",        "ＢＥＴ1",
    "ＢＥＴ2",      "ＢＥＴ3",      "インサート",    "リプレイ",      "データカウンタ", "ワンクリック",
    "メダル購入",   "メダル換金",   "基本情報",      "基本情報電飾",  "基本情報文字",  "基本情報矢印",
    "配役表",       "切替ボタン",   "現金投入",      "現金返還",      "メダル投入",    "ボーナス当選1",
    "ボーナス当選2", "ボーナス当選3", "電飾1",         "電飾2",         "電飾3",         "電飾4",
    "ガール演出1",  "ガール演出2",  "ガール演出3",   "ガール演出4",   "ガール演出5",   "ガール演出6",
    "両替待機",     "リール発光赤", "リール発光黄",  "リール発光青",  "ＷＩＮ"};

// Role words of the スロット音声 lines, tied to their items in the same way by the prefix "snd_".
inline const std::vector<std::string> kSoundWords = {
    "ＢＥＴ音",        "メダル投入音",   "メダル排出音",   "メダル購入音",   "千円札投入音",     "リーチ音",
    "ボーナス当選音",  "ウェイト音",     "BGMJAC",         "BGM特別",        "BGM開始",          "BGMＲＢ",
    "BGMＢＢ",         "BGM終了",        "ストップ音N1",   "ストップ音N2",   "ストップ音N3",     "ストップ音B1a",
    "ストップ音B2a",   "ストップ音B3a",  "ストップ音B1b",  "ストップ音B2b",  "ストップ音B3b",    "ストップ音B1c",
    "ストップ音B2c",   "ストップ音B3c",  "ストップ音J1",   "ストップ音J2",   "ストップ音J3",     "レバー音",
    "レバー音JI",      "レバー音B後B1",  "レバー音B後B2",  "レバー音J中B1",  "レバー音J中B2",    "レバー音B確定",
    "レバー音B前兆",   "レバー音Jac",    "ストップ音B前兆", "ストップ音3高確前兆", "連続リプレイ2", "連続リプレイ3",
    "連続リプレイ4",   "リプレイ外し"};

// The position in this list sets where StandardLines places each number on the panel.
inline const std::vector<std::string> kNumberWords = {
    "クレジット", "ペイアウト", "Ｂカウント", "ゲーム数", "メダル数", "所持金", "獲得メダル", "DCゲーム回数",
    "DC今日B回数", "DC今日R回数", "DC昨日B回数", "DC昨日R回数", "DC一昨日B回数", "DC一昨日R回数",
    "DC平均回数", "時間分", "時間秒", "時間ミリ"};

// The comma goes before every part but the first, so an empty list gives an empty string. Parts
// are not quoted and must hold no comma themselves.
inline std::string Join(const std::vector<std::string>& parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
  return s;
}

// The strip picture: cell (column c, symbol s) is filled with blue s * 16 + c, green 7, red 9.
inline void MakeStrip(TFakeStage& stage, size_t symbols) {
  // Four columns of 8 by six rows of 6 make a picture of 32 x 36.
  const int32_t item = stage.AddItem("strip", kCellW * 4, kCellH * static_cast<uint32_t>(symbols));
  TFakePicture& p = stage.items[static_cast<size_t>(item)].picture;
  for (int32_t y = 0; y < p.bitmap->Height(); ++y)
    for (int32_t x = 0; x < p.bitmap->Width(); ++x) {
      uint8_t* px = p.Pixel(x, y);
      // The blue value tells which cell a drawn pixel came from: pixel (17, 13) lies in column 2
      // of symbol 2 and gets 2 * 16 + 2 = 34. Up to 16 symbols fit in the byte.
      px[0] = static_cast<uint8_t>((y / kCellH) * 16 + x / kCellW);
      px[1] = 7;
      px[2] = 9;
    }
}

// The sizes of the pictures the machine draws into every frame or often; a
// size of 0 gives a layer without picture, which the machine skips.
struct TStageSizes {
  // Five cells of 6 pixels.
  uint32_t reelH = 30;
  uint32_t counterW = 220, counterH = 60;
  uint32_t panelW = 400, panelH = 12;
};

// Layers, items and sounds of the standard machine, without any line sent.
inline void MakeStage(TFakeStage& stage, const TStageSizes& sizes = {}) {
  MakeStrip(stage, kSymbols.size());
  // A height of 0 also passes width 0, since AddLayer looks at the width to leave the picture out.
  for (const char* reel : {"reelL", "reelC", "reelR"}) stage.AddLayer(reel, sizes.reelH ? kCellW : 0, sizes.reelH);
  for (const auto& w : kImageWords) {
    const bool counter = w == "データカウンタ";
    stage.AddLayer("spr_" + w, counter ? sizes.counterW : 4, counter ? sizes.counterH : 4);
  }
  stage.AddLayer("panel", sizes.panelW, sizes.panelH);
  // Font: 12 glyph rows of 4 x 6; row k is filled with blue k.
  const int32_t font = stage.AddItem("font1", 4, 72);
  TFakePicture& fp = stage.items[static_cast<size_t>(font)].picture;
  // Rows 12 to 17 get blue 2, for example, so a test can read a drawn digit from one pixel. Green
  // and red are not written here.
  for (uint32_t y = 0; y < 72; ++y)
    for (uint32_t x = 0; x < 4; ++x) fp.Pixel(static_cast<int32_t>(x), static_cast<int32_t>(y))[0] = static_cast<uint8_t>(y / 6);
  for (const auto& w : kSoundWords) stage.AddItem("snd_" + w);
}

// Left, centre and right reel, 21 symbols each.
inline const std::vector<std::vector<std::string>> kStrips = {
    {"赤7", "ベル", "リプレイ", "ブドウ", "チェリー", "ベル", "リプレイ", "ブドウ", "BAR", "ベル", "リプレイ",
     "ブドウ", "チェリー", "ベル", "リプレイ", "ブドウ", "赤7", "ベル", "リプレイ", "ブドウ", "BAR"},
    {"赤7", "ベル", "リプレイ", "ブドウ", "BAR", "ベル", "リプレイ", "ブドウ", "チェリー", "ベル", "リプレイ",
     "ブドウ", "赤7", "ベル", "リプレイ", "ブドウ", "BAR", "ベル", "リプレイ", "ブドウ", "ベル"},
    {"赤7", "リプレイ", "ベル", "ブドウ", "BAR", "リプレイ", "ベル", "ブドウ", "チェリー", "リプレイ", "ベル",
     "ブドウ", "赤7", "リプレイ", "ベル", "ブドウ", "BAR", "リプレイ", "ベル", "ブドウ", "ブドウ"},
};

// After the name come the payout, the kind, six lottery numbers and the symbols for left, centre
// and right. The order gives the combination's index, which tests use directly: チェリー is 5. The *
// is no defined symbol name and so matches any symbol.
inline const std::vector<std::string> kHandLines = {
    "役,通常,ＢＢ,15,BB,240,230,220,210,200,190,赤7,赤7,赤7",
    "役,通常,ＲＢ,15,RB,400,380,360,340,320,300,BAR,BAR,BAR",
    "役,通常,リプレイ,0,RP,7,7,7,7,7,7,リプレイ,リプレイ,リプレイ",
    "役,通常,ベル,8,子,8,8,7,7,6,6,ベル,ベル,ベル",
    "役,通常,ブドウ,4,子,12,12,11,11,10,10,ブドウ,ブドウ,ブドウ",
    "役,通常,チェリー,2,子,36,36,34,34,32,32,チェリー,*,*",
    "役,ＢＢ,ＢＢベル,15,子,2,2,2,2,2,2,ベル,ベル,ベル",
    "役,ＢＢ,ＪＡＣイン,0,JI,5,5,5,5,5,5,リプレイ,リプレイ,リプレイ",
    "役,ＪＧ,ＪＡＣ,15,子,1,1,1,1,1,1,リプレイ,ベル,リプレイ",
};

// Every line of the standard machine, in a valid order.
inline std::vector<std::string> StandardLines() {
  std::vector<std::string> lines;
  // This line defines the symbol names, so it precedes the strip and combination lines that use
  // them.
  lines.push_back("リール画像,strip," + Join(kSymbols));
  lines.push_back("リール配列,左," + Join(kStrips[0]));
  lines.push_back("リール配列,中," + Join(kStrips[1]));
  lines.push_back("リール配列,右," + Join(kStrips[2]));
  lines.push_back("リール速度,1000");
  lines.push_back("リール位置,reelL,reelC,reelR");
  for (const auto& h : kHandLines) lines.push_back(h);
  lines.push_back("ビッグボーナス,30,3");
  lines.push_back("ジャックゲーム,12,8");
  lines.push_back("数字,1,font1,4,6");
  int x = 0;
  for (const auto& w : kNumberWords) {
    // Numbers stand 20 pixels apart: the 18 words take x = 0 to 340, inside the 400 pixel panel,
    // and two digits of width 4 do not reach the next number.
    lines.push_back("数字位置," + w + "," + std::to_string(x) + ",0,1,panel,2");
    x += 20;
  }
  for (const auto& w : kImageWords) lines.push_back("スロット画像," + w + ",spr_" + w);
  for (const auto& w : kSoundWords) lines.push_back("スロット音声," + w + ",snd_" + w);
  return lines;
}

// The machine is built from the stage and the random source, so both are declared before it and
// outlive it. Its callbacks capture this rig's address, so a rig must stay where it was
// constructed.
struct TSlotRig {
  TFakeStage stage;
  TRandom random{12345};
  std::unique_ptr<TvrkSlotSystem> machine;
  std::vector<std::string> errors;
  std::vector<std::string> log;

  // The seed given here replaces the 12345 written at the member. With standardStage false the
  // stage is empty and every name lookup gives -1.
  explicit TSlotRig(uint32_t seed = 12345, bool standardStage = true) : random(seed) {
    if (standardStage) MakeStage(stage);
    machine = std::make_unique<TvrkSlotSystem>(stage, random);
    // The callbacks are set after construction and before any line is sent, so errors from
    // definition lines are collected.
    machine->OnError = [this](const std::string& e) { errors.push_back(e); };
    machine->OnLog = [this](const std::string& l) { log.push_back(l); };
    // The reels have a callback of their own; sharing the machine's puts both kinds of lines into
    // one log in the order they occur.
    machine->Reel.OnLog = machine->OnLog;
  }
  TvrkSlotSystem& M() { return *machine; }
  TvrkSlotReel& R() { return machine->Reel; }
  void Lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) machine->Command(l);
  }
  // The shell's start and set-up as the application does them.
  void StartStandard(int setting = 5) {
    machine->History.Medals = 500;
    machine->Reel.Setting = static_cast<uint8_t>(setting);
    Lines(StandardLines());
    // FrameMs comes from the リール速度 line, so it can be read only after the lines are sent; the
    // speed of 1000 gives 24.
    stage.interval = machine->Reel.FrameMs;
    machine->SetupComplete();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The machine runs before the sound channels, so a sound started in this step loses its
      // first frame at once: with soundFrames 20 it is already silent for the 20th update after
      // the one that started it.
      machine->Update();
      stage.Frame();
    }
  }
  bool Logged(const std::string& line) const {
    // Compares whole lines; part of a line does not match.
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
};

}  // namespace slotrig
