// Device-independent bitmaps and their canvas.
//
// Pixel memory: owned by the bitmap, one block, rows stored top-down (row 0
// first) and padded to a multiple of 4 bytes, so RowPitch() > 0 and
// ScanLine(y) == ScanLine(0) + y * RowPitch(). Row layout per format:
//   Bit1, Bit4, Bit8  palette indices, the leftmost pixel in the high bits
//   Bit15             16-bit little-endian words 0RRRRRGGGGGBBBBB
//   Bit16             16-bit little-endian words RRRRRGGGGGGBBBBB
//   Bit24             bytes blue, green, red
//   Bit32             bytes blue, green, red, fourth byte (kept, never used
//                     as a colour)
//   Device, Custom    stored like Bit32 with the fourth byte 0; Device is the
//                     format of a new bitmap, Custom that of a file with
//                     unusual colour masks (converted to 8 bits a channel).
// Size and format changes keep the overlapping pixels (converted to the new
// format; a new palette format gets a default palette and nearest colours);
// new pixels are black (index 0 for palette formats).
//
// Colours are TColor: red in the low byte, then green, then blue, high byte 0.
//
// A bitmap and its canvas are used by one thread at a time. A bitmap is not
// copyable (its canvas refers to it); use Assign.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/Rect.h"

class TStream;
class TBitmap;

// A damaged, truncated, unsupported or absurdly large picture.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

using TColor = uint32_t;
constexpr TColor RGBToColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr uint8_t ColorRed(TColor c) { return static_cast<uint8_t>(c); }
constexpr uint8_t ColorGreen(TColor c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t ColorBlue(TColor c) { return static_cast<uint8_t>(c >> 16); }
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// What PixelColor answers outside the picture; equals no 24-bit colour.
constexpr TColor clInvalid = 0xFFFFFFFF;

enum class TPixelFormat { Device, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32, Custom };

// Bits per pixel of the stored rows (Device and Custom: 32).
int StorageBits(TPixelFormat format);

// A palette entry, in the byte order of BMP files.
struct TPaletteEntry {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Reserved = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

// How a copy combines each source pixel S with the destination pixel D,
// bit by bit on the colour.
enum class TCopyMode {
  SrcCopy,    // S
  SrcAnd,     // S and D
  SrcPaint,   // S or D
  SrcInvert,  // S xor D
};

// Whether TransparentColor is the one set, or taken from the picture.
enum class TTransparentMode { Auto, Fixed };

// Drawing on one bitmap. Every operation clips to the bitmap; pixels whose
// source lies outside the source bitmap are left as they are.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& owner) : owner_(owner) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBitmap& Bitmap() const { return owner_; }

  TCopyMode CopyMode = TCopyMode::SrcCopy;
  TColor BrushColor = clWhite;

  // Fills Rect with BrushColor (plain copy).
  void FillRect(const TRect& rect);
  // Copies the Source rectangle of Canvas's bitmap into Dest, stretched to it
  // by repeating or dropping whole pixels, combined by CopyMode. Source and
  // destination may be the same bitmap.
  void CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source);
  // The whole picture stretched into Dest: keyed (see DrawKeyed, with the
  // picture's TransparentColor) when the picture is Transparent, otherwise as
  // CopyRect.
  void StretchDraw(const TRect& dest, const TBitmap& picture);
  // The whole picture at (X, Y) at its own size, as StretchDraw.
  void Draw(int32_t x, int32_t y, const TBitmap& picture);
  // Source of the picture stretched into Dest, leaving out every source pixel
  // whose 24-bit colour equals Key (low 24 bits). CopyMode plays no part.
  void DrawKeyed(const TRect& dest, const TBitmap& picture, const TRect& source, TColor key);

  TColor PixelColor(int32_t x, int32_t y) const;  // clInvalid outside
  void SetPixelColor(int32_t x, int32_t y, TColor color);  // ignored outside

 private:
  TBitmap& owner_;
};

class TBitmap {
 public:
  TBitmap();
  virtual ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Copies size, format, palette, pixels and transparency settings.
  void Assign(const TBitmap& source);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Negative sizes count as 0. A side above MaxSide raises EInvalidGraphic.
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  void SetSize(int32_t width, int32_t height);
  static constexpr int32_t MaxSide = 32768;

  TPixelFormat PixelFormat() const { return format_; }
  void SetPixelFormat(TPixelFormat format);
  bool Monochrome() const { return format_ == TPixelFormat::Bit1; }

  // Row Y (0 = top); raises EInvalidGraphic outside 0 .. Height - 1.
  uint8_t* ScanLine(int32_t y);
  const uint8_t* ScanLine(int32_t y) const;
  // Bytes from the start of one row to the next (rows are 4-byte aligned).
  int32_t RowPitch() const { return pitch_; }

  // The palette of Bit1, Bit4 and Bit8 pictures (empty for the others). A
  // pixel whose index lies beyond the palette reads as black. SetPalette
  // keeps at most 2^bits entries and is ignored by other formats.
  const std::vector<TPaletteEntry>& Palette() const { return palette_; }
  void SetPalette(std::vector<TPaletteEntry> palette);

  // Transparent draws leave out the key colour. In Auto mode the key is the
  // colour of the bottom-left pixel (0, Height - 1), white for a monochrome
  // picture, clInvalid for an empty one; setting a colour makes it Fixed.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }

  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }

  // Colour of pixel (X, Y), clInvalid outside.
  TColor PixelColor(int32_t x, int32_t y) const;

  // BMP files. Loading replaces size, format, palette and pixels and raises
  // EInvalidGraphic for a damaged, truncated, unsupported or absurd picture
  // (the bitmap is then unchanged); the stream is read from its position.
  // Saving writes a bottom-up BMP with a 40-byte header (Device and Custom
  // as 24 bits).
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& path);
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const std::string& path) const;

 private:
  friend class TCanvas;
  void Reshape(int32_t width, int32_t height, TPixelFormat format);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t pitch_ = 0;
  TPixelFormat format_ = TPixelFormat::Device;
  std::vector<uint8_t> pixels_;
  std::vector<TPaletteEntry> palette_;
  bool transparent_ = false;
  TTransparentMode transparentMode_ = TTransparentMode::Auto;
  TColor transparentColor_ = 0;
  TCanvas canvas_;
};

// Helpers shared by the bitmap code; exposed for tests and pixel converters.
namespace bitmap_detail {
// The palette a bitmap gets when it changes to a palette format from another
// format: 2 (black, white), 16 (the standard VGA colours) or 256 entries (a
// 6 x 6 x 6 colour cube and a grey ramp).
std::vector<TPaletteEntry> DefaultPalette(TPixelFormat format);
// Bytes of one row of Width pixels of Bits bits, padded to 4 bytes; -1 when
// it does not fit an int32.
int64_t RowBytes(int64_t width, int bits);
// The source coordinate of destination pixel I of a stretch of SW source
// pixels from SL over DW destination pixels: the source pixel under the
// destination pixel's centre (the rule of every stretched canvas copy).
inline int64_t StretchSource(int64_t i, int64_t sL, int64_t sw, int64_t dw) {
  return sL + static_cast<int64_t>(static_cast<__int128>(2 * i + 1) * sw / (2 * dw));
}
}  // namespace bitmap_detail
