// Text drawing with IPA P Gothic (family "IPAPGothic"), found through
// fontconfig by family, then by the language "ja"; the environment variable
// PIVANA_FONT (a font file or a family name) overrides the choice.
// Text is UTF-8. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/PixelView.h"

class TTextRenderer {
 public:
  // A font whose line height (ascent + descent) is at most PixelHeight.
  // Without a usable font the renderer draws nothing and measures 0 (Ok()
  // is false); that is not an error.
  explicit TTextRenderer(int32_t pixelHeight);
  ~TTextRenderer();
  TTextRenderer(const TTextRenderer&) = delete;
  TTextRenderer& operator=(const TTextRenderer&) = delete;

  bool Ok() const;
  int32_t LineHeight() const;
  int32_t TextWidth(const std::string& text) const;
  // Draws Text with its top-left corner at (X, Y), antialiased in Color
  // (0xRRGGBB) over what is there, clipped to the target.
  void DrawText(const TPixelTarget24& target, int32_t x, int32_t y, const std::string& text, uint32_t color) const;

  // The font file fontconfig offers for the family (or for "ja" when the
  // family is missing); "" when there is none.
  static std::string FindFontFile(const std::string& family);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
