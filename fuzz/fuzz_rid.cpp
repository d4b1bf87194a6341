// Packed picture (".rid") reader on arbitrary bytes. Random bytes are seldom
// a zlib stream, so an input whose first byte is odd has its rest packed by
// the target first: the picture reader behind the inflation sees them too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "platform/ZStream.h"
#include "runtime/RMediaFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> packed;
  if (size > 0 && (data[0] & 1)) {
    packed = ZCompress(data + 1, size - 1, 1);
    data = packed.data();
    size = packed.size();
  }
  TBitmap picture;
  try {
    ReadRidPicture(data, size, picture);
    // Whatever was read must be addressable row by row.
    for (int32_t y = 0; y < picture.Height(); ++y) (void)picture.PixelColor(picture.Width() - 1, y);
  } catch (const Exception&) {
  }
  return 0;
}
