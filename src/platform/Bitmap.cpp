/*
 * Keeps pictures in packed rows and converts them when size or format changes. The size and format
 * setters funnel into one reshaping step, which builds a new buffer and palette beside the old
 * ones and swaps them in when finished. Between unlike formats pixels travel as TColor: one
 * routine decodes them from a row and an encoder packs them into another, searching the palette
 * when the target is indexed. A new format has to be handled in the storage bits, the decoder and
 * the encoder together.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/BitmapPixels.h"

namespace bitmap_detail {

// Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
// bytes. The 64-bit result lets an oversized row be caught before it is narrowed.
int64_t RowBytes(int64_t width, int bits) {
  int64_t bytes = ((width * bits + 31) / 32) * 4;
  return bytes > INT32_MAX ? -1 : bytes;
}

std::vector<TPaletteEntry> DefaultPalette(TPixelFormat format) {
  std::vector<TPaletteEntry> p;
  auto add = [&p](uint8_t r, uint8_t g, uint8_t b) { p.push_back(TPaletteEntry{b, g, r, 0}); };
  switch (format) {
    case TPixelFormat::Bit1:
      add(0, 0, 0);
      add(255, 255, 255);
      break;
    case TPixelFormat::Bit4: {
      static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                         {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
      for (auto& c : vga) add(c[0], c[1], c[2]);
      break;
    }
    case TPixelFormat::Bit8:
      // Entry r * 36 + g * 6 + b holds each cube colour, so levels (1, 2, 3) land at index 51 as
      // (51, 102, 153). The 216 cube entries and 40 greys make 256.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            add(static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51));
      // 40 greys between the cube's own greys (4 + 6i is never a multiple of 51).
      for (int i = 0; i < 40; ++i) {
        auto v = static_cast<uint8_t>(4 + 6 * i);
        add(v, v, v);
      }
      break;
    default:
      break;
  }
  return p;
}

TColorTable::TColorTable(const std::vector<TPaletteEntry>& palette) {
  size_t n = std::min<size_t>(palette.size(), Colors.size());
  for (size_t i = 0; i < n; ++i) Colors[i] = RGBToColor(palette[i].Red, palette[i].Green, palette[i].Blue);
}

TColor ReadColor(TPixelFormat format, const TColorTable& table, const uint8_t* row, int32_t x) {
  switch (format) {
    case TPixelFormat::Bit1:
      return table.Colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case TPixelFormat::Bit4:
      return table.Colors[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
    case TPixelFormat::Bit8:
      return table.Colors[row[x]];
    case TPixelFormat::Bit15: {
      unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
      return RGBToColor(Expand5((w >> 10) & 31), Expand5((w >> 5) & 31), Expand5(w & 31));
    }
    case TPixelFormat::Bit16: {
      unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
      return RGBToColor(Expand5((w >> 11) & 31), Expand6((w >> 5) & 63), Expand5(w & 31));
    }
    case TPixelFormat::Bit24:
      return BgrToColor(row + 3 * x);
    default:
      return BgrToColor(row + 4 * x);
  }
}

// Takes the entry with the smallest squared distance in red, green and blue; ties go to the lowest
// index, and an empty palette yields 0. The remembered answer is keyed by colour alone, so the
// palette must not change while the encoder is in use.
uint8_t TPixelEncoder::NearestIndex(TColor color) {
  if (color == lastColor_) return lastIndex_;
  int best = 0;
  int bestDist = INT32_MAX;
  for (size_t i = 0; i < palette_.size() && i < 256; ++i) {
    int dr = palette_[i].Red - ColorRed(color);
    int dg = palette_[i].Green - ColorGreen(color);
    int db = palette_[i].Blue - ColorBlue(color);
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  lastColor_ = color;
  lastIndex_ = static_cast<uint8_t>(best);
  return lastIndex_;
}

void TPixelEncoder::Write(uint8_t* row, int32_t x, TColor c) {
  switch (format_) {
    case TPixelFormat::Bit1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (NearestIndex(c) & 1) row[x >> 3] |= bit;
      else row[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    case TPixelFormat::Bit4: {
      uint8_t i = NearestIndex(c) & 15;
      uint8_t& b = row[x >> 1];
      // Pixel 3 replaces the low half of byte 1 and keeps the high half, which belongs to pixel 2.
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | i) : static_cast<uint8_t>((b & 0x0F) | (i << 4));
      break;
    }
    case TPixelFormat::Bit8:
      row[x] = NearestIndex(c);
      break;
    case TPixelFormat::Bit15: {
      // Dropping the low three bits loses precision: 200 is stored as 25 and reads back through
      // Expand5 as 206, which would be stored as 25 again.
      unsigned w = ((ColorRed(c) >> 3) << 10) | ((ColorGreen(c) >> 3) << 5) | (ColorBlue(c) >> 3);
      row[2 * x] = static_cast<uint8_t>(w);
      row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    case TPixelFormat::Bit16: {
      unsigned w = ((ColorRed(c) >> 3) << 11) | ((ColorGreen(c) >> 2) << 5) | (ColorBlue(c) >> 3);
      row[2 * x] = static_cast<uint8_t>(w);
      row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    case TPixelFormat::Bit24:
      ColorToBgr(c, row + 3 * x);
      break;
    case TPixelFormat::Bit32:
    case TPixelFormat::Device:
    case TPixelFormat::Custom:
      ColorToBgr(c, row + 4 * x);
      row[4 * x + 3] = 0;
      break;
  }
}

}  // namespace bitmap_detail

using namespace bitmap_detail;

int StorageBits(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::Bit1: return 1;
    case TPixelFormat::Bit4: return 4;
    case TPixelFormat::Bit8: return 8;
    case TPixelFormat::Bit15:
    case TPixelFormat::Bit16: return 16;
    case TPixelFormat::Bit24: return 24;
    default: return 32;
  }
}

namespace {
bool IsPaletted(TPixelFormat f) {
  return f == TPixelFormat::Bit1 || f == TPixelFormat::Bit4 || f == TPixelFormat::Bit8;
}
// One gigabyte of pixels is far beyond any picture of the game.
constexpr int64_t kMaxPixelBytes = int64_t{1} << 30;
}  // namespace

TBitmap::TBitmap() : canvas_(*this) {}
TBitmap::~TBitmap() = default;

// Copies the vectors, so the two bitmaps share no pixel memory. The canvas is left out: it stays
// bound to this bitmap and keeps its own copy mode and brush.
void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  width_ = source.width_;
  height_ = source.height_;
  pitch_ = source.pitch_;
  format_ = source.format_;
  pixels_ = source.pixels_;
  palette_ = source.palette_;
  transparent_ = source.transparent_;
  transparentMode_ = source.transparentMode_;
  transparentColor_ = source.transparentColor_;
}

void TBitmap::SetWidth(int32_t width) { Reshape(std::max(width, 0), height_, format_); }
void TBitmap::SetHeight(int32_t height) { Reshape(width_, std::max(height, 0), format_); }
void TBitmap::SetSize(int32_t width, int32_t height) { Reshape(std::max(width, 0), std::max(height, 0), format_); }
void TBitmap::SetPixelFormat(TPixelFormat format) { Reshape(width_, height_, format); }

// The limit checks and allocations, which can throw, come before the first member is written, so a
// failure leaves the picture as it was. On success the pixel block is replaced, and earlier
// ScanLine pointers are no longer valid.
void TBitmap::Reshape(int32_t width, int32_t height, TPixelFormat format) {
  if (width == width_ && height == height_ && format == format_) return;
  if (width > MaxSide || height > MaxSide) throw EInvalidGraphic("ビットマップの大きさが大きすぎます");
  int bits = StorageBits(format);
  int64_t pitch = RowBytes(width, bits);
  // Two permitted sides can still be too much together: 32768 x 32768 needs 4 GiB at 32 bits and
  // is refused, while at 8 bits it is exactly 1 GiB and passes.
  if (pitch < 0 || pitch * height > kMaxPixelBytes) throw EInvalidGraphic("ビットマップの大きさが大きすぎます");

  std::vector<TPaletteEntry> palette;
  bool keepIndices = false;
  if (IsPaletted(format)) {
    size_t capacity = size_t{1} << bits;
    // Indices carry over when the old palette fits the new format: 16 entries going from Bit8 to
    // Bit4 stay, while 256 do not, and their pixels are matched by colour against the default
    // palette.
    keepIndices = IsPaletted(format_) && palette_.size() <= capacity && !palette_.empty();
    palette = keepIndices ? palette_ : DefaultPalette(format);
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch * height), 0);
  int32_t w = std::min(width, width_);
  int32_t h = std::min(height, height_);
  if (w > 0 && h > 0) {
    int oldBits = StorageBits(format_);
    // The byte copy also preserves the fourth byte of Bit32 pixels, which the encoder would clear.
    // Formats under 8 bits are kept out because n counts whole bytes per pixel.
    if (format == format_ && bits >= 8) {
      size_t n = static_cast<size_t>(w) * static_cast<size_t>(bits / 8);
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(pixels.data() + y * pitch, pixels_.data() + static_cast<size_t>(y) * pitch_, n);
    } else if (keepIndices) {
      // Palette format to palette format with the palette kept: move indices.
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = pixels_.data() + static_cast<size_t>(y) * pitch_;
        uint8_t* dst = pixels.data() + y * pitch;
        for (int32_t x = 0; x < w; ++x) {
          int64_t sb = int64_t{x} * oldBits;
          unsigned idx = (src[sb >> 3] >> (8 - oldBits - (sb & 7))) & ((1u << oldBits) - 1);
          int64_t db = int64_t{x} * bits;
          // OR is enough since the new buffer starts at zero. Going from Bit4 to Bit8, pixel 3 is
          // read from the low half of byte 1 and written unshifted to byte 3.
          dst[db >> 3] = static_cast<uint8_t>(dst[db >> 3] | (idx << (8 - bits - (db & 7))));
        }
      }
    } else {
      // Decoding needs the old palette and encoding the new one, so palette_ may be replaced only
      // after this loop. The encoder merely refers to the local palette.
      TColorTable table(palette_);
      TPixelEncoder enc(format, palette);
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = pixels_.data() + static_cast<size_t>(y) * pitch_;
        uint8_t* dst = pixels.data() + y * pitch;
        for (int32_t x = 0; x < w; ++x) enc.Write(dst, x, ReadColor(format_, table, src, x));
      }
    }
  }
  width_ = width;
  height_ = height;
  pitch_ = static_cast<int32_t>(pitch);
  format_ = format;
  pixels_ = std::move(pixels);
  palette_ = std::move(palette);
}

uint8_t* TBitmap::ScanLine(int32_t y) {
  return const_cast<uint8_t*>(static_cast<const TBitmap*>(this)->ScanLine(y));
}

const uint8_t* TBitmap::ScanLine(int32_t y) const {
  if (y < 0 || y >= height_ || width_ == 0)
    throw EInvalidGraphic("スキャンラインのインデックスが範囲を超えています (" + std::to_string(y) + ")");
  return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch_);
}

void TBitmap::SetPalette(std::vector<TPaletteEntry> palette) {
  if (!IsPaletted(format_)) return;
  // Shortens an oversized palette but never pads a small one. Pixel indices are untouched, so
  // existing pixels take on the new colours.
  palette.resize(std::min(palette.size(), size_t{1} << StorageBits(format_)));
  palette_ = std::move(palette);
}

TColor TBitmap::PixelColor(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clInvalid;
  const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * pitch_;
  if (IsPaletted(format_)) {
    int bits = StorageBits(format_);
    int64_t b = int64_t{x} * bits;
    unsigned idx = (row[b >> 3] >> (8 - bits - (b & 7))) & ((1u << bits) - 1);
    if (idx >= palette_.size()) return clBlack;
    const TPaletteEntry& e = palette_[idx];
    return RGBToColor(e.Red, e.Green, e.Blue);
  }
  static const TColorTable kNoPalette{std::vector<TPaletteEntry>{}};
  return ReadColor(format_, kNoPalette, row, x);
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == TTransparentMode::Fixed) return transparentColor_;
  if (Monochrome()) return clWhite;
  // Read afresh on each call, so drawing over the bottom-left corner changes the key. With no rows
  // this asks for y = -1 and gets clInvalid.
  return PixelColor(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  transparentMode_ = TTransparentMode::Fixed;
}
