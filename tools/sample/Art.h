// Procedural artwork of the sample game. Every picture is drawn from
// shapes, seven-segment digits and pixel-font labels, so the game needs no
// outside data.
#pragma once

#include <string>
#include <vector>

#include "Image.h"
#include "Layout.h"

namespace art {

// The key colour of transparent pictures: their bottom-left pixel.
constexpr TRgb kKey{255, 0, 255};
constexpr TRgb kWinPink{255, 120, 200};

// The colour with each channel at Percent of its value (at most 255).
TRgb Scale(TRgb c, int percent);

TImage Title();
TImage TitleMap();
// Two frames, normal and hover, whose key colour leaves out the same pixels.
TImage Button(const std::string& label, TRgb colour);
TImage LoadingBackground();
TImage LoadingBar();
TImage Cabinet();
TImage CabinetMap();
TImage ReelStrip();   // 4 columns x 6 symbol rows of 100 x 80
TImage ReelPicture(); // 100 x 240, drawn into by the reels
// Glyph rows: blank, 0-9, separator. Segments that are off take Off; a
// font whose Off is its Back shows a blank cell as plain background.
TImage DigitFont(int w, int h, TRgb on, TRgb off, TRgb back);

// Text on a panel, in the pixel font.
struct TText {
  int x, y;
  std::string text;
  TRgb colour{200, 200, 220};
  int scale = 1;
};
constexpr TRgb kPanelBack{15, 15, 25};
TImage Panel(int w, int h, const std::vector<TText>& texts);
TImage DataCounter();
TImage PayTable();
// A lamp strip of Frames frames, each w x h: frame i lit by Lit[i]. The
// label may have several lines, split by '\n'.
TImage Lamp(int w, int h, const std::string& label, TRgb colour, const std::vector<bool>& lit, bool round = false);
TImage TextStrip(int w, int h, const std::vector<std::string>& frames, TRgb colour);

// Movie frames (24-bit pictures of one size).
std::vector<TImage> OpeningMovie();
std::vector<TImage> FlashMovie(int w, int h, TRgb colour);
std::vector<TImage> GirlMovie(TRgb dress);
// A coin falling over Under (the picture the movie covers).
std::vector<TImage> CoinMovie(const TImage& under, TRgb colour);
std::vector<TImage> GlowMovie(TRgb colour);

// The hand cursor, two frames of 32 x 32 ARGB pixels.
std::vector<std::vector<uint32_t>> HandCursor();

}  // namespace art
