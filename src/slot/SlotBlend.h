// The blend loops the reels and their glow use, from the runtime's blending unit.
#pragma once

#include <cstdint>

#include "runtime/ImageInfo.h"

#if __has_include("runtime/RBlend.h")
#include "runtime/RBlend.h"
// Forwards rectangle fills and additive image blends to the runtime when its blending header is
// present, and otherwise compiles both calls to nothing, so callers need no condition of their
// own.
#define VRKSLOT_HAVE_BLEND 1
#endif

inline void SlotBlendFillRect(const TRImageInfo& info, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t alpha) {
#ifdef VRKSLOT_HAVE_BLEND
  if (info.Bits != nullptr) BlendFillRect(info, x, y, w, h, r, g, b, alpha);
#else
  (void)info, (void)x, (void)y, (void)w, (void)h, (void)r, (void)g, (void)b, (void)alpha;
#endif
}

inline void SlotAddBlendImage(const TRImageInfo& dest, const TRImageInfo& src, int32_t w, int32_t h) {
#ifdef VRKSLOT_HAVE_BLEND
  // Both pictures start at their top-left corner, and a null bitmap on either side skips the
  // blend.
  if (dest.Bits != nullptr && src.Bits != nullptr) AddBlendImage(dest, 0, 0, src, 0, 0, w, h);
#else
  (void)dest, (void)src, (void)w, (void)h;
#endif
}
