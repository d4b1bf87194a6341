// Text drawing with IPA P Gothic (family "IPAPGothic"), found through
// fontconfig by family, then by the language "ja"; the environment variable
// PIVANA_FONT (a font file or a family name) overrides the choice.
// Text is UTF-8. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/PixelView.h"

class TTextRenderer {
 public:
  // The largest font whose line height (ascent + descent) is at most
  // PixelHeight (taken as at most MaxPixelHeight); Bold thickens the strokes
  // of a face that has no bold of its own, and TextWidth measures the
  // thickened text. Without a usable font the renderer draws nothing and
  // measures 0 (Ok() is false); that is not an error.
  explicit TTextRenderer(int32_t pixelHeight, bool bold = false);
  ~TTextRenderer();
  TTextRenderer(const TTextRenderer&) = delete;
  TTextRenderer& operator=(const TTextRenderer&) = delete;
  static constexpr int32_t MaxPixelHeight = 1024;

  bool Ok() const;
  int32_t LineHeight() const;
  int32_t TextWidth(const std::string& text) const;
  // Draws Text with the top-left corner of its line at (X, Y), antialiased
  // in Color (0xRRGGBB) over what is there, clipped to the target.
  void DrawText(const TPixelTarget24& target, int32_t x, int32_t y, const std::string& text, uint32_t color) const;
  // The same onto a bitmap of any format, in a TColor; 24- and 32-bit rows
  // are blended in place, other formats through the canvas's nearest colour.
  void DrawText(TBitmap& target, int32_t x, int32_t y, const std::string& text, TColor color) const;

  // The font file fontconfig offers for the family (or for "ja" when the
  // family is missing); "" when there is none.
  static std::string FindFontFile(const std::string& family);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
