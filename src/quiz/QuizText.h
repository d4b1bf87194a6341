// How the quiz measures and draws its question text: one bold font of a
// given height, the same for measuring and drawing, so that centred text
// sits where it was measured. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"

class TvrkQuizText {
 public:
  virtual ~TvrkQuizText() = default;
  // The font of the calls that follow: Height pixels from the top of a line
  // to its bottom, bold. A height below the smallest readable size draws
  // nothing and measures 0.
  virtual void SetFont(int32_t height) = 0;
  virtual int32_t TextWidth(const std::string& text) = 0;
  // Text (UTF-8) with the top-left corner of its line at (X, Y), in Color,
  // without a background, clipped to the picture.
  virtual void TextOut(TBitmap& target, int32_t x, int32_t y, const std::string& text, TColor color) = 0;
};

// The platform's text renderer (IPA P Gothic), its font made anew only when
// the height changes.
std::unique_ptr<TvrkQuizText> MakeQuizFontText();
