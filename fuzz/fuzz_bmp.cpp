// BMP reader: arbitrary bytes either load or raise EInvalidGraphic; a loaded
// picture then takes the runtime's format and every row is read and drawn.
#include <cstddef>
#include <cstdint>

#include "platform/Stream.h"
#include "runtime/RBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(data, size);
  TRBitmap picture;
  try {
    picture.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (picture.Width() > 2048 || picture.Height() > 2048) return 0;  // keep runs fast
  TColor before = picture.TransparentColor();
  picture.SetImageFormat(-1, -1, -1);
  unsigned sum = 0;
  for (int32_t y = 0; y < picture.Height() && picture.Width() > 0; ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int32_t i = 0; i < picture.RowPitch(); ++i) sum += row[i];
  }
  TRBitmap back;
  back.SetImageFormat(64, 48, 24);
  picture.SetTransparent(true);
  DrawBitmapRect(picture, back.Canvas(), TRect{-3, -2, 70, 50}, TRect{0, 0, picture.Width(), picture.Height()});
  picture.SetTransparent(false);
  DrawBitmapRect(picture, back.Canvas(), TRect{5, 5, 20, 20}, TRect{1, 1, picture.Width() + 4, 3});
  TMemoryStream out;
  picture.SaveToStream(out);
  return static_cast<int>((sum + before) & 0);
}
