// Procedural artwork of the sample game. Every picture is drawn from
// shapes, seven-segment digits and pixel-font labels, so the game needs no
// outside data.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace art {

// The key colour of transparent pictures: their bottom-left pixel.
constexpr TRgb kKey{255, 0, 255};

TImage Title();
TImage TitleMap();
TImage Button(const std::string& label, TRgb colour);  // 2 frames: normal, hover
TImage LoadingBackground();
TImage LoadingBar();
TImage Cabinet();
TImage CabinetMap();
TImage ReelStrip();   // 4 columns x 6 symbol rows of 100 x 80
TImage ReelPicture(); // 100 x 240, drawn into by the reels
TImage DigitFont(int w, int h, TRgb on, TRgb off, TRgb back);  // blank, 0-9, separator
TImage Panel(int w, int h, const std::vector<std::pair<int, std::string>>& labels);
TImage DataCounter();
TImage PayTable();
// A lamp strip of Frames frames, each w x h: frame i lit by Lit[i].
TImage Lamp(int w, int h, const std::string& label, TRgb colour, const std::vector<bool>& lit, bool round = false);
TImage TextStrip(int w, int h, const std::vector<std::string>& frames, TRgb colour);

// Movie frames (24-bit pictures of one size).
std::vector<TImage> OpeningMovie();
std::vector<TImage> FlashMovie(int w, int h, TRgb colour);
std::vector<TImage> GirlMovie(TRgb dress);
std::vector<TImage> CoinMovie(int w, int h, TRgb colour);
std::vector<TImage> GlowMovie(TRgb colour);

// The hand cursor, two frames of 32 x 32 ARGB pixels.
std::vector<std::vector<uint32_t>> HandCursor();

}  // namespace art
