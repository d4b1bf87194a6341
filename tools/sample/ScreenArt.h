// Pieces the sample game's further screens share: a button table from which
// the button pictures, the click map and the script's layer and click-point
// lines all come (so that a button's face, its map colour and its click
// point cannot drift apart), and plain backdrops and message panels with
// Japanese text.
#pragma once

#include <string>
#include <vector>

#include "Image.h"
#include "Layout.h"
#include "Output.h"

namespace screen {

using layout::TBox;

// A button: a picture of two frames (normal, hover) shown at its box, or
// only an area of the click map when it has no item.
struct TButton {
  std::string item;   // media name of its picture; "" for a map area alone
  std::string label;  // UTF-8, drawn on both frames
  TBox box;
  TRgb colour;        // face colour
  std::string line;   // the script line a click runs
  int labelSize = 0;  // pixels; 0 for one that suits the button's height
};

// The map colour of the button at Index of a table (never black, the map's
// background).
TRgb MapColour(size_t index);

// Writes each button's picture as pic\<folder>\<n>.bmp.
void WriteButtons(TOutput& out, const std::vector<TButton>& buttons, const std::string& folder);
// A click map (800 x 600, black) with each button's box in its colour.
TImage ClickMap(const std::vector<TButton>& buttons);
// The script lines: a fixed, transparent layer for each button with a
// picture, the fixed click map Map, and a click point at each button's
// centre that shows frame 1 while the mouse is over it.
std::string ButtonLines(const std::vector<TButton>& buttons, const std::string& map);

// A fade in from a colour ("R,G,B") over Ms milliseconds, then every layer
// composed again, so that the fade's last veil stays nowhere.
std::string FadeIn(int ms, const std::string& colour = "0,0,0");

// A fixed layer line.
std::string LayerLine(const std::string& item, int x, int y, int frames = 1, bool transparent = false);
// A click point of the fixed map at the box's centre that runs Line; with
// a HoverItem, that layer shows frame 1 while the mouse is over it.
std::string ClickPointLine(const TBox& box, const std::string& line, const std::string& hoverItem = "");

// A screen background: a vertical gradient with soft rings and a heading
// band; the heading is written over it by the caller's labels.
TImage Backdrop(TRgb top, TRgb bottom, TRgb accent);
// A panel for one message: dark, framed in Accent.
TImage MessagePanel(int w, int h, TRgb accent);
// A transparent picture (the key colour around) of one lamp: a round badge.
TImage Badge(int size, TRgb colour);

// Labels of lines of text centred on a picture, one under the other.
std::vector<TLabel> CentredLines(const std::vector<std::string>& lines, int top, int size, uint32_t colour);

}  // namespace screen
