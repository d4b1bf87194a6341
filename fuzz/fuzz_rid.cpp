// Packed picture (".rid") reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "runtime/RMediaFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap picture;
  try {
    ReadRidPicture(data, size, picture);
    // Whatever was read must be addressable row by row.
    for (int32_t y = 0; y < picture.Height(); ++y) (void)picture.PixelColor(picture.Width() - 1, y);
  } catch (const Exception&) {
  }
  return 0;
}
