// Animated cursor files of any bytes: parsing never reads outside the input,
// and a parsed cursor is consistent.
#include <cstdint>
#include <cstddef>

#include "platform/AniCursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TAniCursor cursor;
  if (ParseAniCursor(data, size, cursor)) {
    if (cursor.Sequence.size() != cursor.Rates.size() || cursor.Frames.empty()) __builtin_trap();
    for (uint32_t f : cursor.Sequence)
      if (f >= cursor.Frames.size()) __builtin_trap();
    for (const auto& frame : cursor.Frames)
      if (frame.Pixels.size() != static_cast<size_t>(frame.Width) * static_cast<size_t>(frame.Height)) __builtin_trap();
    if (cursor.StepAt(123456) >= cursor.Sequence.size()) __builtin_trap();
  }
  TCursorImage image;
  ParseIconImage(data, size, image);
  return 0;
}
