// BMP files: reading every common variant, writing one plain form.
//
// Read: the Windows headers of 40 bytes and more (V4, V5), the OS/2 headers
// of 12 and 16 to 64 bytes, bottom-up and top-down rows, palettes, BI_RGB,
// BI_RLE8, BI_RLE4 and BI_BITFIELDS / BI_ALPHABITFIELDS for 16 and 32 bits.
// Nothing is allocated beyond what the stream really holds (pixel data are
// read in chunks), apart from RLE pictures, whose size is bounded by their
// data size.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Bitmap.h"
#include "platform/BitmapPixels.h"
#include "platform/Stream.h"

using namespace bitmap_detail;

namespace {

const char kInvalid[] = "ビットマップ イメージは有効ではありません";
const char kTruncated[] = "ビットマップ イメージが途中で切れています";
const char kTooLarge[] = "ビットマップ イメージが大きすぎます";
const char kUnsupported[] = "このビットマップ形式には対応していません";

constexpr int32_t kMaxSide = 16384;
constexpr size_t kChunk = size_t{1} << 20;
// An RLE picture may claim at most this many pixels per byte of its data:
// well above what runs can encode (255 pixels in 2 bytes).
constexpr int64_t kMaxRlePixelsPerByte = 256;

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Fields are put together byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened to 32 bits before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// Appends exactly Count bytes of the stream to Out, growing Out only as the
// bytes arrive; a stream that ends early raises the truncation error.
void ReadExact(TStream& s, std::vector<uint8_t>& out, size_t count) {
  size_t end = out.size() + count;
  while (out.size() < end) {
    size_t n = std::min(kChunk, end - out.size());
    size_t old = out.size();
    out.resize(old + n);
    int32_t got = s.Read(out.data() + old, static_cast<int32_t>(n));
    if (got != static_cast<int32_t>(n)) throw EInvalidGraphic(kTruncated);
  }
}

// Like ReadExact, but stops quietly at the end of the stream.
void ReadUpTo(TStream& s, std::vector<uint8_t>& out, size_t count) {
  size_t end = out.size() + count;
  while (out.size() < end) {
    size_t n = std::min(kChunk, end - out.size());
    size_t old = out.size();
    out.resize(old + n);
    int32_t got = std::max(0, s.Read(out.data() + old, static_cast<int32_t>(n)));
    out.resize(old + static_cast<size_t>(got));
    if (got != static_cast<int32_t>(n)) return;
  }
}

// Passes over bytes by reading and discarding them, so the stream need not seek; one that ends
// inside the gap raises the truncation error.
void Skip(TStream& s, uint64_t count) {
  std::vector<uint8_t> buf;
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, kChunk));
    buf.clear();
    ReadExact(s, buf, n);
    count -= n;
  }
}

struct TBmpHeader {
  int32_t Width = 0;
  int32_t Height = 0;  // rows, always positive
  bool TopDown = false;
  int Bits = 0;
  uint32_t Compression = kRgb;
  uint32_t SizeImage = 0;
  uint32_t ColorsUsed = 0;
  uint32_t Masks[3] = {0, 0, 0};  // red, green, blue
  bool Core = false;              // 3-byte palette entries
};

// One channel of a colour mask, scaled to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint64_t Max = 0;
  explicit TChannel(uint32_t mask) : Mask(mask) {
    if (mask != 0) {
      Shift = std::countr_zero(mask);
      Max = mask >> Shift;
    }
  }
  // Scales the field to 0..255, rounding to nearest through the added Max / 2. With mask 0x7C00,
  // Shift is 10 and Max 31, so a field of 16 gives (16 * 255 + 15) / 31 = 132.
  uint8_t Of(uint32_t pixel) const {
    if (Max == 0) return 0;
    return static_cast<uint8_t>((((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

// Plays the RLE commands in d into pixels, which must already hold height * pitch zeroed bytes:
// pixels that the data jump over or never reach stay at index 0. Data that end early simply end
// the picture, except inside a literal run, which raises the truncation error.
void DecodeRle(const std::vector<uint8_t>& d, bool four, int32_t width, int32_t height, int32_t pitch,
               std::vector<uint8_t>& pixels) {
  int64_t x = 0, y = 0;  // y counts file rows, from the bottom
  auto put = [&](unsigned index) {
    // Pixels outside the picture are dropped but x still advances, so an overlong run cannot spill
    // into the next row.
    if (x >= 0 && x < width && y < height) {
      uint8_t* row = pixels.data() + static_cast<size_t>(height - 1 - y) * pitch;
      if (four) {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (index & 15)) : static_cast<uint8_t>((b & 0x0F) | (index << 4));
      } else {
        row[x] = static_cast<uint8_t>(index);
      }
    }
    ++x;
  };
  size_t i = 0;
  const size_t n = d.size();
  while (i + 1 < n && y < height) {
    // Commands are byte pairs: a count above 0 repeats v, while a count of 0 makes v a command: 0
    // ends the row, 1 ends the picture, 2 moves, and 3 or more announces that many literal pixels.
    unsigned c = d[i], v = d[i + 1];
    i += 2;
    if (c > 0) {
      // In four-bit data v holds two indices that alternate, high half first: count 5 with v =
      // 0x12 gives 1, 2, 1, 2, 1.
      for (unsigned k = 0; k < c; ++k) put(four ? ((k & 1) ? (v & 15) : (v >> 4)) : v);
    } else if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      break;
    } else if (v == 2) {
      if (i + 1 >= n) break;
      x += d[i];
      y += d[i + 1];
      i += 2;
    } else {
      size_t bytes = four ? (v + 1) / 2 : v;
      if (i + bytes > n) throw EInvalidGraphic(kTruncated);
      for (unsigned k = 0; k < v; ++k) put(four ? ((k & 1) ? (d[i + k / 2] & 15) : (d[i + k / 2] >> 4)) : d[i + k]);
      // Literal runs are padded to an even length: five 4-bit pixels take 3 bytes and i moves by
      // 4. This may carry i past n, which the loop condition catches.
      i += (bytes + 1) & ~size_t{1};
    }
  }
}

// Reads up to the end of the header and of any separate masks, leaving the number of bytes
// consumed in pos, counted from the start of the file header; LoadFromStream needs it to find the
// gap before the pixels.
TBmpHeader ReadHeader(TStream& s, uint64_t& pos, uint32_t& offBits) {
  std::vector<uint8_t> h;
  ReadExact(s, h, 18);
  if (h[0] != 'B' || h[1] != 'M') throw EInvalidGraphic(kInvalid);
  offBits = U32(&h[10]);
  uint32_t size = U32(&h[14]);
  TBmpHeader r;
  if (size == 12) {
    ReadExact(s, h, 8);
    const uint8_t* p = &h[18];
    r.Width = U16(p);
    r.Height = U16(p + 2);
    r.Bits = U16(p + 6);
    r.Core = true;
    pos = 26;
    return r;
  }
  if (size < 16 || size > 4096) throw EInvalidGraphic(kInvalid);
  // Fields the header is too short to hold read as 0.
  size_t known = std::min<size_t>(size, 124) - 4;
  ReadExact(s, h, known);
  Skip(s, size - 4 - known);
  h.resize(18 + 120, 0);
  const uint8_t* p = &h[18];
  int64_t height = static_cast<int32_t>(U32(p + 4));
  r.Width = static_cast<int32_t>(U32(p));
  r.TopDown = height < 0;
  // INT32_MIN has no positive counterpart in int32_t, so it cannot become a row count.
  if (r.Width < 0 || height == INT32_MIN) throw EInvalidGraphic(kInvalid);
  r.Height = static_cast<int32_t>(height < 0 ? -height : height);
  r.Bits = U16(p + 10);
  r.Compression = U32(p + 12);
  r.SizeImage = U32(p + 16);
  r.ColorsUsed = U32(p + 28);
  bool os2 = size < 40 || size == 64;
  // OS/2 headers give 3 and 4 other meanings than Windows ones, so 3 must not go on to be read as
  // bit fields.
  if (os2 && (r.Compression == 3 || r.Compression == 4)) throw EInvalidGraphic(kUnsupported);
  pos = 14 + uint64_t{size};
  if (r.Compression == kBitFields || r.Compression == kAlphaBitFields) {
    // From 52 bytes on the masks are part of the header; shorter headers are followed by them. The
    // fourth mask of BI_ALPHABITFIELDS is read to keep pos right but not kept.
    if (size >= 52) {
      for (int k = 0; k < 3; ++k) r.Masks[k] = U32(p + 36 + 4 * k);
    } else {
      size_t extra = r.Compression == kAlphaBitFields ? 16 : 12;
      std::vector<uint8_t> m;
      ReadExact(s, m, extra);
      for (int k = 0; k < 3; ++k) r.Masks[k] = U32(&m[4 * k]);
      pos += extra;
    }
  }
  return r;
}

}  // namespace

void TBitmap::LoadFromStream(TStream& stream) {
  uint64_t pos = 0;
  uint32_t offBits = 0;
  TBmpHeader hd = ReadHeader(stream, pos, offBits);

  const int bits = hd.Bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    throw EInvalidGraphic(kUnsupported);
  const uint32_t comp = hd.Compression;
  bool fields = comp == kBitFields || comp == kAlphaBitFields;
  if (!(comp == kRgb || (comp == kRle8 && bits == 8) || (comp == kRle4 && bits == 4) ||
        (fields && (bits == 16 || bits == 32))))
    throw EInvalidGraphic(comp == kRle8 || comp == kRle4 || fields ? kInvalid : kUnsupported);
  bool rle = comp == kRle8 || comp == kRle4;
  // DecodeRle places rows from the bottom up only.
  if (rle && hd.TopDown) throw EInvalidGraphic(kInvalid);
  if (hd.Width > kMaxSide || hd.Height > kMaxSide) throw EInvalidGraphic(kTooLarge);

  // Palette: as many entries as the header asks and the space before the
  // pixel data holds.
  std::vector<TPaletteEntry> palette;
  if (bits <= 8) {
    const size_t entry = hd.Core ? 3 : 4;
    uint64_t count = (hd.ColorsUsed == 0 || hd.ColorsUsed > (1u << bits)) ? (1u << bits) : hd.ColorsUsed;
    if (offBits != 0) {
      if (offBits < pos) throw EInvalidGraphic(kInvalid);
      // An offset of 118 with pos at 54 leaves room for (118 - 54) / 4 = 16 entries, though a
      // ColorsUsed of 0 asks for 256 at 8 bits.
      count = std::min<uint64_t>(count, (offBits - pos) / entry);
    }
    std::vector<uint8_t> raw;
    ReadExact(stream, raw, static_cast<size_t>(count * entry));
    pos += count * entry;
    for (size_t i = 0; i < count; ++i)
      palette.push_back(TPaletteEntry{raw[i * entry], raw[i * entry + 1], raw[i * entry + 2], 0});
  }
  if (offBits != 0) {
    if (offBits < pos) throw EInvalidGraphic(kInvalid);
    Skip(stream, offBits - pos);
  }

  // The format the rows are kept in.
  TPixelFormat format;
  bool convert = false;
  switch (bits) {
    case 1: format = TPixelFormat::Bit1; break;
    case 4: format = TPixelFormat::Bit4; break;
    case 8: format = TPixelFormat::Bit8; break;
    case 16:
      // Without masks, 16-bit pixels are 5-5-5; masks for 5-6-5 are kept as Bit16, and other
      // layouts are converted to four bytes a pixel.
      format = TPixelFormat::Bit15;
      if (fields) {
        const uint32_t* m = hd.Masks;
        if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) format = TPixelFormat::Bit16;
        else if (!(m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F)) format = TPixelFormat::Custom, convert = true;
      }
      break;
    case 24: format = TPixelFormat::Bit24; break;
    default:
      format = TPixelFormat::Bit32;
      if (fields && !(hd.Masks[0] == 0xFF0000 && hd.Masks[1] == 0xFF00 && hd.Masks[2] == 0xFF))
        format = TPixelFormat::Custom, convert = true;
      break;
  }

  const int32_t w = hd.Width, h = hd.Height;
  const int32_t filePitch = static_cast<int32_t>(RowBytes(w, bits));
  const int32_t pitch = static_cast<int32_t>(RowBytes(w, StorageBits(format)));
  std::vector<uint8_t> pixels;
  if (rle) {
    std::vector<uint8_t> data;
    if (hd.SizeImage != 0) ReadExact(stream, data, hd.SizeImage);
    else ReadUpTo(stream, data, static_cast<size_t>(2 * int64_t{w} * h + 2 * int64_t{h} + 2));
    // Checked before the pixel buffer is allocated, so that a few bytes cannot claim a huge
    // picture. The 4096 lets small pictures through whatever their data size.
    if (int64_t{w} * h > kMaxRlePixelsPerByte * static_cast<int64_t>(data.size()) + 4096)
      throw EInvalidGraphic(kTooLarge);
    pixels.assign(static_cast<size_t>(pitch) * h, 0);
    DecodeRle(data, comp == kRle4, w, h, pitch, pixels);
  } else if (!convert) {
    // Rows as in the file; bottom-up files are turned over in place.
    ReadExact(stream, pixels, static_cast<size_t>(filePitch) * h);
    // The swap steps by pitch through rows read at filePitch, so the two must be equal for each
    // format that is not converted. With an odd h the middle row stays put.
    if (!hd.TopDown && h > 1 && pitch > 0) {
      std::vector<uint8_t> tmp(static_cast<size_t>(pitch));
      for (int32_t a = 0, b = h - 1; a < b; ++a, --b) {
        uint8_t* ra = pixels.data() + static_cast<size_t>(a) * pitch;
        uint8_t* rb = pixels.data() + static_cast<size_t>(b) * pitch;
        std::memcpy(tmp.data(), ra, pitch);
        std::memcpy(ra, rb, pitch);
        std::memcpy(rb, tmp.data(), pitch);
      }
    }
  } else {
    // Converted rows may be wider than the file's (16 bits become 32), so they need a buffer of
    // their own. The fourth byte of each pixel stays 0.
    std::vector<uint8_t> data;
    ReadExact(stream, data, static_cast<size_t>(filePitch) * h);
    pixels.assign(static_cast<size_t>(pitch) * h, 0);
    TChannel red(hd.Masks[0]), green(hd.Masks[1]), blue(hd.Masks[2]);
    for (int32_t r = 0; r < h; ++r) {
      const uint8_t* src = data.data() + static_cast<size_t>(r) * filePitch;
      uint8_t* dst = pixels.data() + static_cast<size_t>(hd.TopDown ? r : h - 1 - r) * pitch;
      for (int32_t x = 0; x < w; ++x) {
        uint32_t v = bits == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
        dst[4 * x] = blue.Of(v);
        dst[4 * x + 1] = green.Of(v);
        dst[4 * x + 2] = red.Of(v);
      }
    }
  }

  // The bitmap changes only here, after everything that can fail on bad data, so a throw above
  // leaves the old picture whole.
  width_ = w;
  height_ = h;
  pitch_ = pitch;
  format_ = format;
  pixels_ = std::move(pixels);
  palette_ = std::move(palette);
}

void TBitmap::LoadFromFile(const std::string& path) {
  TFileStream f(path, TFileMode::OpenRead);
  LoadFromStream(f);
}

// Writes the 40-byte header, masks or palette, then rows bottom-up. Bit16 needs its masks because
// plain BI_RGB at 16 bits means 5-5-5; Device and Custom lose their fourth byte and go out as 24
// bits.
void TBitmap::SaveToStream(TStream& stream) const {
  TPixelFormat f = format_;
  int bits = StorageBits(f);
  uint32_t compression = kRgb;
  std::vector<uint8_t> extra;  // masks or palette after the header
  if (f == TPixelFormat::Bit16) {
    compression = kBitFields;
    Put32(extra, 0xF800);
    Put32(extra, 0x07E0);
    Put32(extra, 0x001F);
  } else if (f == TPixelFormat::Device || f == TPixelFormat::Custom) {
    bits = 24;
  }
  uint32_t colorsUsed = 0;
  if (bits <= 8) {
    std::vector<TPaletteEntry> pal = palette_;
    if (pal.empty()) pal.resize(size_t{1} << bits);
    else colorsUsed = static_cast<uint32_t>(pal.size());
    for (const auto& e : pal) {
      extra.push_back(e.Blue);
      extra.push_back(e.Green);
      extra.push_back(e.Red);
      extra.push_back(0);
    }
  }
  const int32_t filePitch = static_cast<int32_t>(RowBytes(width_, bits));
  const uint64_t imageSize = static_cast<uint64_t>(filePitch) * height_;
  // 54 plus the extras: 66 with the three masks, 1078 with a palette of 256.
  const uint64_t offBits = 14 + 40 + extra.size();
  std::vector<uint8_t> head;
  head.push_back('B');
  head.push_back('M');
  Put32(head, static_cast<uint32_t>(offBits + imageSize));
  Put32(head, 0);
  Put32(head, static_cast<uint32_t>(offBits));
  Put32(head, 40);
  Put32(head, static_cast<uint32_t>(width_));
  Put32(head, static_cast<uint32_t>(height_));
  Put16(head, 1);
  Put16(head, static_cast<uint32_t>(bits));
  Put32(head, compression);
  Put32(head, static_cast<uint32_t>(imageSize));
  Put32(head, 0);
  Put32(head, 0);
  Put32(head, colorsUsed);
  Put32(head, 0);
  head.insert(head.end(), extra.begin(), extra.end());
  stream.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));

  std::vector<uint8_t> row(static_cast<size_t>(filePitch));
  for (int32_t y = height_ - 1; y >= 0 && width_ > 0; --y) {
    const uint8_t* src = pixels_.data() + static_cast<size_t>(y) * pitch_;
    if (bits == 24 && f != TPixelFormat::Bit24) {
      for (int32_t x = 0; x < width_; ++x) std::memcpy(&row[3 * static_cast<size_t>(x)], src + 4 * x, 3);
      stream.WriteBuffer(row.data(), filePitch);
    } else {
      stream.WriteBuffer(src, filePitch);
    }
  }
}

void TBitmap::SaveToFile(const std::string& path) const {
  // Encoded in memory first, so the file is not touched unless the whole picture could be written.
  TMemoryStream m;
  SaveToStream(m);
  WriteWholeFileAtomic(path, m.Memory(), m.Bytes().size());
}
