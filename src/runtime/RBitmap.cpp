/*
 * Keeps a bitmap's pixel-access record in step with its format and works on pixels through such
 * records. SetImageFormat changes the bitmap and then has GetImageInfo record row address, pitch
 * and depth; the pixel readers and writers and ClipBlitRect see only that record, not the bitmap.
 * A loop therefore has to clip its region before it touches bytes, since the pixel routines turn x
 * and y into an address just as given.
 */
#include "runtime/RBitmap.h"

namespace {

// On false the format is left unset, so the caller may read it only after true.
bool FormatOfBitCount(int32_t bitCount, TPixelFormat& format) {
  switch (bitCount) {
    case 1: format = TPixelFormat::Bit1; return true;
    case 4: format = TPixelFormat::Bit4; return true;
    case 8: format = TPixelFormat::Bit8; return true;
    case 15: format = TPixelFormat::Bit15; return true;
    case 16: format = TPixelFormat::Bit16; return true;
    case 24: format = TPixelFormat::Bit24; return true;
    case 32: format = TPixelFormat::Bit32; return true;
    default: return false;
  }
}

// Device-dependent and custom formats give 0, which the tests for 24 and 32 bits then reject.
uint32_t BitCountOfFormat(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::Bit1: return 1;
    case TPixelFormat::Bit4: return 4;
    case TPixelFormat::Bit8: return 8;
    case TPixelFormat::Bit15: return 15;
    case TPixelFormat::Bit16: return 16;
    case TPixelFormat::Bit24: return 24;
    case TPixelFormat::Bit32: return 32;
    default: return 0;
  }
}

// Modular 32-bit result, as the clipping arithmetic is defined on 32-bit words.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

void TRBitmap::SetImageFormat(int32_t width, int32_t height, int32_t bitCount) {
  TPixelFormat format;
  if (FormatOfBitCount(bitCount, format)) {
    SetPixelFormat(format);
  } else if (PixelFormat() == TPixelFormat::Device || PixelFormat() == TPixelFormat::Custom) {
    SetPixelFormat(TPixelFormat::Bit24);
  }
  if (width >= 0) SetWidth(width);
  if (height >= 0) SetHeight(height);
  // Comes last, because the record holds raw row addresses and the setters above may change format
  // and size.
  GetImageInfo(*this, Info);
}

void GetImageInfo(TBitmap& bitmap, TRImageInfo& info) {
  info.Width = static_cast<uint32_t>(bitmap.Width());
  info.Height = static_cast<uint32_t>(bitmap.Height());
  // The pitch is the distance from row 0 to row 1, so it needs a second row. It includes padding:
  // 5 pixels of 3 bytes in rows that start 16 bytes apart give 16, not 15.
  if (bitmap.Height() >= 2 && bitmap.Width() > 0) {
    info.Bits = bitmap.ScanLine(0);
    info.Pitch = static_cast<int32_t>(bitmap.ScanLine(1) - bitmap.ScanLine(0));
  } else {
    info.Bits = nullptr;
    info.Pitch = 0;
  }
  info.BitCount = BitCountOfFormat(bitmap.PixelFormat());
  bool rgb = info.BitCount == 24 || info.BitCount == 32;
  info.RedMask = rgb ? 0xFF0000 : 0;
  info.GreenMask = rgb ? 0x00FF00 : 0;
  info.BlueMask = rgb ? 0x0000FF : 0;
}

void DrawBitmapRect(const TBitmap& bitmap, TCanvas& canvas, const TRect& dest, const TRect& source) {
  // Tested first, so that a transparent picture drawn whole still leaves out its key colour.
  if (bitmap.Transparent()) {
    canvas.DrawKeyed(dest, bitmap, source, bitmap.TransparentColor());
  } else if (source.Left == 0 && source.Top == 0 && source.Right == bitmap.Width() &&
             source.Bottom == bitmap.Height()) {
    canvas.StretchDraw(dest, bitmap);
  } else {
    canvas.CopyRect(dest, bitmap.Canvas(), source);
  }
}

void WritePixel24(const TRImageInfo& info, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = info.Row(y) + static_cast<intptr_t>(x) * 3;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

// The fourth byte of the pixel keeps its old value.
void WritePixel32(const TRImageInfo& info, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = info.Row(y) + static_cast<intptr_t>(x) * 4;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

void ReadPixel24(const TRImageInfo& info, int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) {
  const uint8_t* p = info.Row(y) + static_cast<intptr_t>(x) * 3;
  b = p[0];
  g = p[1];
  r = p[2];
}

void ReadPixel32(const TRImageInfo& info, int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) {
  const uint8_t* p = info.Row(y) + static_cast<intptr_t>(x) * 4;
  b = p[0];
  g = p[1];
  r = p[2];
}

// Callers must test for nullptr, which every depth but 24 and 32 gives.
TRPixelWriter GetPixelWriter(const TRImageInfo& info) {
  if (info.BitCount == 24) return WritePixel24;
  if (info.BitCount == 32) return WritePixel32;
  return nullptr;
}

TRPixelReader GetPixelReader(const TRImageInfo& info) {
  if (info.BitCount == 24) return ReadPixel24;
  if (info.BitCount == 32) return ReadPixel32;
  return nullptr;
}

// A negative position is cut by shortening the copy and moving the other side along: sourceX -3,
// destX 10 and width 20 become 0, 13 and 17. The source goes first, and its shift can bring a
// negative destX back inside: sourceX -5 and destX -2 become 0 and 3. Once cutting has begun, a
// false answer can leave the arguments changed.
bool ClipBlitRect(const TRImageInfo& dest, int32_t& destX, int32_t& destY, const TRImageInfo& source,
                  int32_t& sourceX, int32_t& sourceY, int32_t& width, int32_t& height) {
  if (source.BitCount < 24 || source.BitCount != dest.BitCount) return false;
  if (source.Bits == nullptr || dest.Bits == nullptr) return false;
  if (sourceX < 0) {
    width = Wrap(int64_t{width} + sourceX);
    destX = Wrap(int64_t{destX} - sourceX);
    sourceX = 0;
  }
  if (destX < 0) {
    width = Wrap(int64_t{width} + destX);
    sourceX = Wrap(int64_t{sourceX} - destX);
    destX = 0;
  }
  if (sourceY < 0) {
    height = Wrap(int64_t{height} + sourceY);
    destY = Wrap(int64_t{destY} - sourceY);
    sourceY = 0;
  }
  if (destY < 0) {
    height = Wrap(int64_t{height} + destY);
    sourceY = Wrap(int64_t{sourceY} - destY);
    destY = 0;
  }
  if (width < 1 || height < 1) return false;
  // Width 100, sourceX 90 and width 20 leave 10; a sourceX of 120 would leave -20, which the next
  // test for less than 1 turns into false.
  if (static_cast<uint32_t>(sourceX) + static_cast<uint32_t>(width) >= source.Width)
    width = Wrap(int64_t{source.Width} - sourceX);
  if (static_cast<uint32_t>(sourceY) + static_cast<uint32_t>(height) >= source.Height)
    height = Wrap(int64_t{source.Height} - sourceY);
  if (width < 1 || height < 1) return false;
  if (static_cast<uint32_t>(destX) + static_cast<uint32_t>(width) >= dest.Width)
    width = Wrap(int64_t{dest.Width} - destX);
  if (static_cast<uint32_t>(destY) + static_cast<uint32_t>(height) >= dest.Height)
    height = Wrap(int64_t{dest.Height} - destY);
  if (width < 1 || height < 1) return false;
  // Offsets that wrapped past the 32-bit range would still point outside a
  // picture here; such a copy is refused rather than made.
  if (sourceX < 0 || sourceY < 0 || destX < 0 || destY < 0) return false;
  // Summed in 64 bits, so this last check cannot wrap itself.
  if (int64_t{sourceX} + width > source.Width || int64_t{sourceY} + height > source.Height) return false;
  if (int64_t{destX} + width > dest.Width || int64_t{destY} + height > dest.Height) return false;
  return true;
}
