// A 5 x 7 pixel font for the ASCII labels of the sample artwork
// (upper-case letters, digits and a few signs), scaled by whole pixels.
#pragma once

#include <string_view>

#include "Image.h"

// Draws Text with its top-left corner at (x, y); each font pixel becomes a
// Scale x Scale square. Answers the width drawn.
int DrawPixelText(TImage& image, int x, int y, std::string_view text, TRgb colour, int scale = 2);
int PixelTextWidth(std::string_view text, int scale = 2);
