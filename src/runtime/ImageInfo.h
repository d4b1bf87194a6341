// The pixel-access record of a picture: what pixel loops need to address
// pixel bytes directly. Pixel (X, Y) of a 24- or 32-bit picture begins at
// Bits + Y * Pitch + X * (BitCount / 8); its bytes are blue, green, red (and a
// fourth byte for 32 bits). Rows are addressed from the top; Pitch is
// negative for bottom-up storage. A picture of fewer than two rows has
// Pitch 0 and no Bits. The record does not own the pixels.
#pragma once

#include <cstdint>

struct TRImageInfo {
  uint32_t Width = 0;
  uint32_t Height = 0;
  int32_t Pitch = 0;
  uint8_t* Bits = nullptr;
  uint32_t BitCount = 0;  // 1, 4, 8, 15, 16, 24, 32; 0 device-dependent or custom
  uint32_t RedMask = 0;
  uint32_t GreenMask = 0;
  uint32_t BlueMask = 0;

  uint8_t* Row(int32_t y) const { return Bits + static_cast<intptr_t>(y) * Pitch; }
};

// Single-pixel routines; they check nothing, the caller keeps X and Y inside.
using TRPixelWriter = void (*)(const TRImageInfo& info, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b);
using TRPixelReader = void (*)(const TRImageInfo& info, int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b);
