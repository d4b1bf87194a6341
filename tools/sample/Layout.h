// Where the sample game's screens put their buttons: one table per screen,
// read by the artwork (click maps, button faces, lamp sizes) and by the
// scripts (layers and click points), so that a new button is one more row
// and its picture, its map colour and its click point cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace layout {

struct TBox {
  int x = 0, y = 0, w = 0, h = 0;
  int CentreX() const { return x + w / 2; }
  int CentreY() const { return y + h / 2; }
  bool Overlaps(const TBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// A button of the title: a picture of two frames (normal, hover) shown
// transparent in one cell of the title's button grid.
struct TTitleButton {
  std::string item;   // media name of its picture
  std::string file;   // its file in the data folder
  std::string label;
  TRgb colour;
  TBox box;           // on the screen
  TRgb mapColour;     // its area in the title's click map
  std::string line;   // the script line a click runs
};

// The title's button grid: three columns of two rows below the title's
// pictures. START and QUIT take the middle column; the cells beside them
// are free for buttons of further screens.
constexpr int kTitleColumns = 3, kTitleRows = 2;
TBox TitleCell(int column, int row);
const std::vector<TTitleButton>& TitleButtons();
// The title's pictures above the grid: its lettering (the Latin name drawn
// in the picture, the Japanese name and the subtitle written over it), the
// row of sevens and the opening movie.
constexpr TBox kTitleLettering{80, 16, 640, 186};
constexpr int kTitleNameY = 80, kTitleSubtitleY = 168;  // tops of the Japanese lines
constexpr TBox kTitleSevens{60, 256, 300, 80};
constexpr TBox kTitleMovie{500, 212, 240, 176};

// A button of the cabinet: its area in the click map and the layer over it
// (a lamp the machine lights, or a picture whose frame 1 shows while the
// mouse is over it).
struct TCabinetButton {
  std::string line;      // the button word or script line a click runs
  TBox box;              // on the screen; the layer stands at its corner
  TRgb mapColour;
  std::string label;     // on the cabinet's face under the layer; lines split by '\n'
  TRgb face;             // colour of that face
  std::string layer;     // media name of the layer, "" for none
  int frames = 1;
  bool transparent = false;
  bool hover = false;    // frame 1 while the mouse is over it, else frame 0
};

const std::vector<TCabinetButton>& CabinetButtons();
// Lamps and movies of the cabinet that no button carries.
constexpr TBox kWinLamp{14, 62, 72, 56};  // left of the display panel, clear of the machine's name
constexpr TBox kCashInsert{184, 500, 48, 56};
// The button whose layer shows Item (an error when none does).
const TCabinetButton& CabinetButtonOf(const std::string& item);

}  // namespace layout
