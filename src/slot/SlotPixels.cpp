/*
 * Copies and fills rectangles directly in picture memory. Both functions turn away unusable
 * pictures, clip in 64-bit arithmetic so that sums of position and size cannot overflow, and then
 * walk the remaining rows. The fill writes blue, green, red and leaves a fourth byte alone; only a
 * copy between two 32-bit pictures carries that byte over.
 */
#include "slot/SlotPixels.h"

#include <algorithm>
#include <cstring>

namespace vrkslot {
namespace {
// Zero marks a depth that is not handled, and Usable rejects it.
int32_t BytesPerPixel(const TRImageInfo& p) {
  if (p.BitCount == 24) return 3;
  if (p.BitCount == 32) return 4;
  return 0;
}
bool Usable(const TRImageInfo& p) { return p.Bits != nullptr && BytesPerPixel(p) > 0 && p.Width > 0 && p.Height > 0; }
}  // namespace

void CopyPixels(const TRImageInfo& dst, int32_t dx, int32_t dy, const TRImageInfo& src, int32_t sx, int32_t sy,
                int32_t w, int32_t h) {
  if (!Usable(dst) || !Usable(src) || w <= 0 || h <= 0) return;
  int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;  // offsets within the rectangle
  // One offset range is clipped against both pictures, so source and target stay aligned: with dx
  // -5 and sx 0, x0 becomes 5 and source column 5 lands in target column 0.
  x0 = std::max<int64_t>({x0, -static_cast<int64_t>(sx), -static_cast<int64_t>(dx)});
  y0 = std::max<int64_t>({y0, -static_cast<int64_t>(sy), -static_cast<int64_t>(dy)});
  x1 = std::min<int64_t>({x1, static_cast<int64_t>(src.Width) - sx, static_cast<int64_t>(dst.Width) - dx});
  y1 = std::min<int64_t>({y1, static_cast<int64_t>(src.Height) - sy, static_cast<int64_t>(dst.Height) - dy});
  if (x0 >= x1 || y0 >= y1) return;
  const int32_t sb = BytesPerPixel(src), db = BytesPerPixel(dst);
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* s = src.Row(static_cast<int32_t>(sy + y)) + (sx + x0) * sb;
    uint8_t* d = dst.Row(static_cast<int32_t>(dy + y)) + (dx + x0) * db;
    if (sb == db) {
      // memmove allows the two ranges to overlap within a row.
      std::memmove(d, s, static_cast<size_t>((x1 - x0) * sb));
    } else {
      for (int64_t x = x0; x < x1; ++x, s += sb, d += db) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    }
  }
}

void FillPixels(const TRImageInfo& dst, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
  if (!Usable(dst) || w <= 0 || h <= 0) return;
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + w, dst.Width);
  const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + h, dst.Height);
  const int32_t bpp = BytesPerPixel(dst);
  for (int64_t yy = y0; yy < y1; ++yy) {
    uint8_t* d = dst.Row(static_cast<int32_t>(yy)) + x0 * bpp;
    for (int64_t xx = x0; xx < x1; ++xx, d += bpp) {
      d[0] = b;
      d[1] = g;
      d[2] = r;
    }
  }
}

}  // namespace vrkslot
