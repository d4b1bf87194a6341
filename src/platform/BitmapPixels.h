// Pixel decoding and encoding shared by the bitmap, its canvas and the BMP
// codec (private to src/platform).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace bitmap_detail {

// Colours of a palette, padded with black to 256 entries, so that any index
// found in a row can be looked up.
struct TColorTable {
  std::array<TColor, 256> Colors{};
  explicit TColorTable(const std::vector<TPaletteEntry>& palette);
};

inline TColor BgrToColor(const uint8_t* p) { return RGBToColor(p[2], p[1], p[0]); }
inline void ColorToBgr(TColor c, uint8_t* p) {
  p[0] = ColorBlue(c);
  p[1] = ColorGreen(c);
  p[2] = ColorRed(c);
}
inline uint8_t Expand5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
inline uint8_t Expand6(unsigned v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Colour of pixel X of a row of the given format.
TColor ReadColor(TPixelFormat format, const TColorTable& table, const uint8_t* row, int32_t x);

// Writes colours into rows of one format; finds the nearest palette entry for
// palette formats (remembering the last answer, since runs of one colour are
// common).
class TPixelEncoder {
 public:
  TPixelEncoder(TPixelFormat format, const std::vector<TPaletteEntry>& palette)
      : format_(format), palette_(palette) {}
  void Write(uint8_t* row, int32_t x, TColor color);
  uint8_t NearestIndex(TColor color);

 private:
  TPixelFormat format_;
  const std::vector<TPaletteEntry>& palette_;
  TColor lastColor_ = clInvalid;
  uint8_t lastIndex_ = 0;
};

// The keyed copy of an unscaled run of 24-bit pixels, the loop of every
// transparent layer and movie: pixels of the key colour are left out, the
// destination keeps its own there. Set up once a draw. Every path gives the
// same bytes: Widest is the widest the processor has (AVX-512 byte masks,
// else SSE2), the others are there for the tests to compare.
class TKeyedRun24 {
 public:
  enum class TPath { Widest, Avx512, Sse2, Plain };
  explicit TKeyedRun24(TColor key, TPath path = TPath::Widest);
  void Copy(const uint8_t* src, uint8_t* dst, size_t n) const;
  TPath Path() const { return path_; }

 private:
  alignas(64) uint8_t pattern_[64];  // the key's bytes repeated, from blue
  uint8_t key_[3];
  TPath path_;
};

}  // namespace bitmap_detail
