// Reels of the standard symbols with strips written one letter a symbol:
// 7 赤7, B BAR, L ベル, G ブドウ, C チェリー, R リプレイ.
#pragma once

#include <string>
#include <vector>

#include "SlotRig.h"

namespace slotrig {

inline std::string SymbolOf(char c) {
  switch (c) {
    case '7': return "赤7";
    case 'B': return "BAR";
    case 'L': return "ベル";
    case 'G': return "ブドウ";
    case 'C': return "チェリー";
    case 'R': return "リプレイ";
    default: return "?";
  }
}

inline std::string StripLine(const char* reel, const std::string& letters) {
  std::string line = std::string("リール配列,") + reel;
  // Appended in two steps: GCC 12 warns of an overlap (-Wrestrict) in an
  // optimised "," + string.
  for (char c : letters) {
    line += ',';
    line += SymbolOf(c);
  }
  return line;
}

struct TReelRig : TSlotRig {
  // Strips of 21 letters; hands as "役" lines; speed 1000 (two frames a step).
  TReelRig(const std::string& left, const std::string& centre, const std::string& right,
           const std::vector<std::string>& hands, uint32_t seed = 7)
      : TSlotRig(seed) {
    Lines({"リール画像,strip," + Join(kSymbols), StripLine("左", left), StripLine("中", centre), StripLine("右", right),
           "リール速度,1000", "リール位置,reelL,reelC,reelR"});
    Lines(hands);
  }
  // A game in play: every reel turning at the given positions, none pressed.
  void Spin(int l, int c, int r) {
    TvrkSlotReel& reel = R();
    reel.State = vrkslot::kStateSpinning;
    reel.PrevState = vrkslot::kStateSpinning;
    reel.Pos = {static_cast<uint8_t>(l), static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
    reel.Spinning = {true, true, true};
    reel.StartDelay = {0, 0, 0};
    reel.SubStep = {0, 0, 0};
    reel.Slip = {0, 0, 0};
  }
  void Stopped(int reelIndex) { R().Spinning[reelIndex] = false; }
  void Win(const std::string& hand) { R().Hands[R().HandIndex(hand)].Won = true; }
  // Presses reel R and steps the reels until it rests; the steps taken.
  int PressAndRun(int reelIndex) {
    EXPECT_TRUE(R().PushStop(reelIndex));
    int steps = 0;
    const int before = R().Pos[reelIndex];
    for (int frame = 0; frame < 200 && R().Spinning[reelIndex]; ++frame) R().Update();
    steps = (before - R().Pos[reelIndex] + 21) % 21;
    return steps;
  }
  // Strip index shown on row 0 top, 1 centre, 2 bottom of a reel.
  int RowIndex(int reelIndex, int row) const { return (machine->Reel.Pos[reelIndex] + 1 + row) % 21; }
};

}  // namespace slotrig
