// Rectangle copy and solid fill on 24- and 32-bit pictures, clipped to both
// pictures: what the reels and number displays draw with.
#pragma once

#include <cstdint>

#include "runtime/ImageInfo.h"

namespace vrkslot {

// Copies the W x H rectangle of Src at (SX, SY) to Dst at (DX, DY); the
// parts outside either picture are left out. Pictures of other depths than
// 24 or 32 bits are not touched.
void CopyPixels(const TRImageInfo& dst, int32_t dx, int32_t dy, const TRImageInfo& src, int32_t sx, int32_t sy,
                int32_t w, int32_t h);

// Fills the rectangle (X, Y, W, H), clipped, with the colour (R, G, B).
void FillPixels(const TRImageInfo& dst, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b);

}  // namespace vrkslot
