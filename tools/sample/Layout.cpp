/*
 * Holds the button tables of the title and the cabinet. Each table is a function-local static,
 * built on the first call and returned by const reference, so callers share one copy that stays
 * valid while the program runs. CabinetButtonOf searches the cabinet table by layer name.
 */
#include "Layout.h"

#include <stdexcept>

namespace layout {

// Columns start at x 60, 300 and 540 and rows at y 400 and 480, leaving gaps of 40 and 20 pixels
// between cells of 200 x 60. The indexes are not checked.
TBox TitleCell(int column, int row) { return TBox{60 + column * 240, 400 + row * 80, 200, 60}; }

const std::vector<TTitleButton>& TitleButtons() {
  static const std::vector<TTitleButton> buttons{
      {"スタートボタン", "pic\\start.bmp", "START", {240, 180, 40}, TitleCell(1, 0), {255, 0, 0}, "ジャンプ,@本日の営業"},
      {"終了ボタン", "pic\\quit.bmp", "QUIT", {120, 160, 220}, TitleCell(1, 1), {0, 0, 255}, "ゲーム終了"},
      {"シアターボタン", "pic\\theatre.bmp", "THEATRE", {200, 80, 90}, TitleCell(0, 0), {255, 0, 255}, "ジャンプ,@シアター"},
      {"クイズボタン", "pic\\quiz.bmp", "QUIZ", {90, 200, 110}, TitleCell(0, 1), {0, 255, 0}, "ジャンプ,@クイズ"},
      {"設定ボタン", "pic\\settings.bmp", "SETTINGS", {230, 130, 70}, TitleCell(2, 0), {255, 255, 0}, "ジャンプ,@設定"},
  };
  return buttons;
}

const std::vector<TCabinetButton>& CabinetButtons() {
  // Rows that stop early take the defaults of TCabinetButton: one frame, not transparent, no
  // hover. A new row needs a map colour of its own, and not black, the background of the map.
  const TRgb stop{90, 40, 40}, coin{190, 190, 200}, dark{60, 60, 60};
  static const std::vector<TCabinetButton> buttons{
      {"LEVER", {650, 290, 60, 120}, {255, 0, 0}, "", {}, "レバーランプ", 1, true},
      {"STOP_L", {250, 440, 80, 40}, {0, 255, 0}, "STOP", stop, "ストップ左ランプ"},
      {"STOP_C", {360, 440, 80, 40}, {0, 0, 255}, "STOP", stop, "ストップ中ランプ"},
      {"STOP_R", {470, 440, 80, 40}, {255, 255, 0}, "STOP", stop, "ストップ右ランプ"},
      {"MAXBET", {120, 440, 80, 40}, {255, 0, 255}, "MAX\nBET", {80, 60, 20}, "MAXランプ", 3},
      {"COININ", {120, 500, 64, 56}, {0, 255, 255}, "COIN\nIN", coin, "メダル投入動画"},
      {"COINOUT", {240, 500, 60, 56}, {128, 0, 0}, "PAY\nOUT", coin, "現金返還", 2, false, true},
      {"DISPCHANGE", {10, 334, 60, 30}, {0, 128, 0}, "DISP", dark, "切替ボタン", 2, false, true},
      {"ONECLICK", {600, 540, 60, 40}, {0, 0, 128}, "PLAY", dark, "ワンクリック", 2, false, true},
      // No money ever comes in, so buying is always refused: a greyed button without a hover.
      {"BUYCOIN", {660, 540, 60, 40}, {128, 128, 0}, "BUY", dark, "メダル購入", 2, false, false},
      {"SELLCOIN", {720, 540, 60, 40}, {128, 0, 128}, "SELL", dark, "メダル換金", 2, false, true},
      {"スロットゲーム終了", {700, 20, 80, 40}, {0, 128, 128}, "END", dark, ""},
  };
  return buttons;
}

const TCabinetButton& CabinetButtonOf(const std::string& item) {
  for (const TCabinetButton& b : CabinetButtons())
    if (b.layer == item) return b;
  // Throwing makes a misspelt or renamed layer stop the run instead of placing something at a
  // wrong box.
  throw std::runtime_error("no cabinet button shows " + item);
}

}  // namespace layout
