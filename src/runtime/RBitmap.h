// The runtime's picture: a bitmap with a pixel-access record.
//
// Info describes the pixels as they were at the last SetImageFormat (which
// every owner calls after loading or resizing a picture); any other change of
// size, format or pixel memory leaves it stale. Rows are stored top-down, so
// Info.Pitch is positive; a picture of fewer than two rows has Pitch 0 and no
// Bits. Info does not own the pixels: they belong to the bitmap.
#pragma once

#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Rect.h"
#include "runtime/ImageInfo.h"

class TRBitmap : public TBitmap {
 public:
  TRImageInfo Info;

  // Sets the format (BitCount 1, 4, 8, 15, 16, 24 or 32; any other value keeps
  // it, but turns a device-dependent or custom picture into 24 bits), then the
  // width and the height when not negative, then refreshes Info.
  void SetImageFormat(int32_t width, int32_t height, int32_t bitCount);
};

// Fills Info from the bitmap's present size, format and rows.
void GetImageInfo(TBitmap& bitmap, TRImageInfo& info);

// Draws the Source rectangle of the picture into Dest of the canvas, scaled by
// repeating or dropping whole pixels. A transparent picture leaves out the
// pixels of its TransparentColor; otherwise the canvas's CopyMode applies.
// Pictures of fewer bits are converted through their palette.
void DrawBitmapRect(const TBitmap& bitmap, TCanvas& canvas, const TRect& dest, const TRect& source);

// Pixel (X, Y) of 24- and 32-bit pictures; they check nothing.
void WritePixel24(const TRImageInfo& info, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b);
void WritePixel32(const TRImageInfo& info, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b);
void ReadPixel24(const TRImageInfo& info, int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b);
void ReadPixel32(const TRImageInfo& info, int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b);

// The routine for Info's depth (24 or 32), or nullptr.
TRPixelWriter GetPixelWriter(const TRImageInfo& info);
TRPixelReader GetPixelReader(const TRImageInfo& info);

// Narrows a copy of Width x Height pixels from (SourceX, SourceY) of Source to
// (DestX, DestY) of Dest to the part inside both pictures; answers whether
// anything is left. False, with nothing changed, when Source has fewer than 24
// bits per pixel, the depths differ, or either picture has no rows.
bool ClipBlitRect(const TRImageInfo& dest, int32_t& destX, int32_t& destY, const TRImageInfo& source,
                  int32_t& sourceX, int32_t& sourceY, int32_t& width, int32_t& height);
