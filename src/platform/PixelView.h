// Views of 24-bit pixel rows (bytes blue, green, red), addressed from the
// top through a signed pitch. They own nothing; the caller keeps the pixels
// alive and unchanged in size while a view is used.
#pragma once

#include <cstdint>

struct TPixelView24 {
  const uint8_t* FirstRow = nullptr;
  int32_t Pitch = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

struct TPixelTarget24 {
  uint8_t* FirstRow = nullptr;
  int32_t Pitch = 0;
  int32_t Width = 0;
  int32_t Height = 0;

  TPixelView24 View() const { return {FirstRow, Pitch, Width, Height}; }
  uint8_t* At(int32_t x, int32_t y) const { return FirstRow + static_cast<int64_t>(y) * Pitch + x * 3; }
};
