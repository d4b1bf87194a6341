// Writes an animated cursor file (RIFF "ACON") whose frames are 32-bit
// cursors with alpha, shown in order at a fixed rate.
#pragma once

#include <cstdint>
#include <vector>

struct TCursorFrame {
  int width = 32, height = 32;
  int hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;  // width * height, rows top-down, 0xAARRGGBB
};

// Rate in jiffies (1/60 s) per frame.
std::vector<uint8_t> AniBytes(const std::vector<TCursorFrame>& frames, uint32_t jiffies);
