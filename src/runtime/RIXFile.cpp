#include "runtime/RIXFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/ZStream.h"

namespace {

const char kBadImage[] = "不正なRixイメージです";
const char kTruncated[] = "Rixイメージが途中で終わっています";
const char kBadSize[] = "Rixイメージの大きさが不正です";
const char kBadOffset[] = "Rixイメージのフレーム位置が不正です";
const char kBlocksShort[] = "Rixイメージのブロックデータが途中で終わっています";
const char kOffsetCount[] = "Rixイメージのフレーム位置の数がフレーム数と合いません";

constexpr uint32_t kMagic = 0x58434952;  // "RICX"
constexpr size_t kHeaderSize = 32;
// Deflate cannot expand one input byte into more than 1032 output bytes, so a
// larger claimed size is a lie that would only make us allocate.
constexpr uint64_t kMaxInflateRatio = 1032;

struct TBlockSizes {
  std::array<uint8_t, 256> n{};
  constexpr TBlockSizes() {
    n[0x00] = 192;
    n[0x10] = 3;
    n[0x20] = 12;
    for (int c = 0x30; c <= 0x3F; ++c) n[c] = static_cast<uint8_t>(3 * (((c >> 2) & 3) + 1) + 32);
  }
};
constexpr TBlockSizes kBlockSizes;

struct TDisplacement {
  int8_t dx, dy;
};
constexpr TDisplacement kCopyTable[13] = {{0, 0},  {1, 0},  {0, 1},   {-1, 0}, {0, -1}, {1, 1}, {-1, 1},
                                          {-1, -1}, {1, -1}, {2, 0}, {0, 2},   {-2, 0}, {0, -2}};

uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Pixels are handled packed as they are stored: blue | green << 8 | red << 16.
constexpr uint32_t kWhite = 0xFFFFFF;
// Per channel: half of A + B, and half of A, on three packed channels at once.
constexpr uint32_t Avg(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F); }
constexpr uint32_t Half(uint32_t a) { return (a >> 1) & 0x7F7F7F; }

// The one-key rules divide by 7, 9, 8 and 10, so they come from a table:
// entries 0..7 for each key value with and without the black bit, entries
// 8..15 with and without the white bit.
struct TOneKeyTable {
  uint8_t lo[2][256][8]{};
  uint8_t hi[2][256][8]{};
  constexpr TOneKeyTable() {
    for (int k = 0; k < 256; ++k) {
      for (int i = 0; i <= 6; ++i) {
        lo[1][k][i] = static_cast<uint8_t>(i * k / 7);
        lo[0][k][i] = static_cast<uint8_t>((i + 2) * k / 9);
      }
      lo[0][k][7] = lo[1][k][7] = static_cast<uint8_t>(k);
      for (int i = 8; i <= 15; ++i) {
        hi[1][k][i - 8] = static_cast<uint8_t>((k * (15 - i) + 255 * (i - 7)) / 8);
        hi[0][k][i - 8] = static_cast<uint8_t>((k * (17 - i) + 255 * (i - 7)) / 10);
      }
    }
  }
};
constexpr TOneKeyTable kOneKey;

uint32_t Key(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

// The 16 entries of palette code 0x30..0x3F from its keys, computed in the
// listed order, later rules reading earlier results.
void BuildLut(uint8_t code, const uint8_t* keys, uint32_t* p) {
  const bool black = code & 1;
  const bool white = code & 2;
  switch ((code >> 2) & 3) {
    case 0: {
      const uint8_t(*lo)[8] = kOneKey.lo[black];
      const uint8_t(*hi)[8] = kOneKey.hi[white];
      const uint8_t b = keys[0], g = keys[1], r = keys[2];
      for (int i = 0; i < 8; ++i) {
        p[i] = lo[b][i] | (lo[g][i] << 8) | (lo[r][i] << 16);
        p[i + 8] = hi[b][i] | (hi[g][i] << 8) | (hi[r][i] << 16);
      }
      break;
    }
    case 1:
      // (P5 * (9 - i) + P9 * (i - 5)) div 4 is the half of a half.
      p[5] = Key(keys);
      p[9] = Key(keys + 3);
      p[7] = Avg(p[5], p[9]);
      p[6] = Avg(p[5], p[7]);
      p[8] = Avg(p[9], p[7]);
      for (int i = 10; i <= 14; ++i) p[i] = Avg(p[i - 5], kWhite);
      p[1] = Half(p[5]);
      p[2] = Half(p[6]);
      p[3] = Half(p[8]);
      p[4] = Half(p[9]);
      p[0] = black ? 0 : Half(p[7]);
      p[15] = white ? kWhite : Avg(p[10], kWhite);
      break;
    case 2:
      p[5] = Key(keys);
      p[7] = Key(keys + 3);
      p[9] = Key(keys + 6);
      p[6] = Avg(p[5], p[7]);
      p[8] = Avg(p[9], p[7]);
      p[10] = Avg(p[9], p[5]);
      p[1] = Half(p[5]);
      p[2] = Half(p[6]);
      p[3] = Half(p[7]);
      p[4] = Half(p[9]);
      p[11] = Avg(p[5], kWhite);
      p[12] = Avg(p[6], kWhite);
      p[13] = Avg(p[7], kWhite);
      p[14] = Avg(p[9], kWhite);
      p[0] = black ? 0 : Half(p[10]);
      p[15] = white ? kWhite : Avg(p[10], kWhite);
      break;
    default:
      p[3] = Key(keys);
      p[5] = Key(keys + 3);
      p[7] = Key(keys + 6);
      p[9] = Key(keys + 9);
      p[4] = Avg(p[3], p[5]);
      p[6] = Avg(p[5], p[7]);
      p[8] = Avg(p[7], p[9]);
      p[10] = Avg(p[9], p[3]);
      p[11] = Avg(p[7], p[3]);
      p[12] = Avg(p[9], p[5]);
      p[1] = Half(p[3]);
      p[2] = Half(p[5]);
      p[13] = Avg(p[3], kWhite);
      p[14] = Avg(p[5], kWhite);
      p[0] = black ? 0 : Half(p[7]);
      p[15] = white ? kWhite : Avg(p[7], kWhite);
      break;
  }
}

// One block row of 8 pixels as the three 64-bit words of its 24 bytes.
struct TRowWords {
  uint64_t w[3];
};
inline TRowWords Pack8(const uint32_t* px) {
  const uint64_t p0 = px[0], p1 = px[1], p2 = px[2], p3 = px[3], p4 = px[4], p5 = px[5], p6 = px[6], p7 = px[7];
  return TRowWords{{p0 | (p1 << 24) | (p2 << 48), (p2 >> 16) | (p3 << 8) | (p4 << 32) | (p5 << 56),
                    (p5 >> 8) | (p6 << 16) | (p7 << 40)}};
}

// Stores one block row given as 24 bytes blue, green, red; a 32-bit picture
// keeps the fourth byte of each pixel.
template <int Bpp>
inline void Emit(uint8_t* p, const TRowWords& r) {
  if constexpr (Bpp == 3) {
    std::memcpy(p, &r.w[0], 8);
    std::memcpy(p + 8, &r.w[1], 8);
    std::memcpy(p + 16, &r.w[2], 8);
  } else {
    uint8_t bytes[24];
    std::memcpy(bytes, r.w, 24);
    for (int x = 0; x < 8; ++x) std::memcpy(p + 4 * x, bytes + 3 * x, 3);
  }
}
template <int Bpp>
inline void EmitBytes(uint8_t* p, const uint8_t* bgr) {
  if constexpr (Bpp == 3) {
    std::memcpy(p, bgr, 24);
  } else {
    for (int x = 0; x < 8; ++x) std::memcpy(p + 4 * x, bgr + 3 * x, 3);
  }
}

// Copies the 8 pixels at S (a row of the reference, same depth) to P.
template <int Bpp>
inline void EmitBytesFrom(uint8_t* p, const uint8_t* s) {
  if constexpr (Bpp == 3) {
    std::memcpy(p, s, 24);
  } else {
    for (int x = 0; x < 8; ++x) std::memcpy(p + 4 * x, s + 4 * x, 3);
  }
}

using TU16x8 = uint16_t __attribute__((vector_size(16)));
using TU8x8 = uint8_t __attribute__((vector_size(8)));

// Each channel of pixel (x, y) is (TL (7-x)(7-y) + TR x(7-y) + BL (7-x)y +
// BR xy + 25) div 49. The sum grows by a fixed step per row, so it is kept
// for the 24 bytes of a row at once; the arithmetic wraps in 16 bits, and the
// true sum always fits them.
template <int Bpp>
inline void Gradient(uint8_t* block, int32_t pitch, const uint8_t* k) {
  alignas(16) uint16_t start[24], step[24];
  for (int j = 0; j < 24; ++j) {
    const int c = j % 3, x = j / 3;
    const int tl = k[c], tr = k[3 + c], bl = k[6 + c], br = k[9 + c];
    start[j] = static_cast<uint16_t>(49 * tl + 25 + 7 * x * (tr - tl));
    step[j] = static_cast<uint16_t>(7 * (bl - tl) + x * (tl + br - bl - tr));
  }
  TU16x8 n[3], s[3];
  std::memcpy(n, start, sizeof n);
  std::memcpy(s, step, sizeof s);
  const TU16x8 d49 = {49, 49, 49, 49, 49, 49, 49, 49};
  for (int y = 0; y < 8; ++y) {
    TRowWords r;
    for (int v = 0; v < 3; ++v) {
      const TU8x8 q = __builtin_convertvector(n[v] / d49, TU8x8);
      std::memcpy(&r.w[v], &q, 8);
      n[v] += s[v];
    }
    Emit<Bpp>(block + static_cast<intptr_t>(y) * pitch, r);
  }
}

int32_t Clamp(int32_t at, int32_t d, uint32_t limit) {
  int32_t s = at + d;
  if (s < 0) return at;
  if (static_cast<uint32_t>(s) >= limit) s = static_cast<int32_t>(limit) - 1;
  return s < 0 ? at : s;  // a file of width or height 0 copies in place
}

struct TInflater {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~TInflater() { libdeflate_free_decompressor(d); }
};

// Inflates exactly Out.size() bytes; answers how many input bytes it used.
size_t Inflate(std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  TInflater inflater;
  if (!inflater.d) throw std::bad_alloc();
  size_t inUsed = 0, outMade = 0;
  libdeflate_result r =
      libdeflate_zlib_decompress_ex(inflater.d, in.data(), in.size(), out.data(), out.size(), &inUsed, &outMade);
  if (r == LIBDEFLATE_SUCCESS) {
    if (outMade != out.size()) RaiseInvalidRix(kTruncated);
    return inUsed;
  }
  // More data than announced, a bad checksum or damage: the streaming
  // inflater reads exactly what is needed and tells damage from truncation.
  TMemoryStream source(std::move(in));
  TZDecompressionStream z(source);
  size_t done = 0;
  while (done < out.size()) {
    auto want = static_cast<int32_t>(std::min<size_t>(out.size() - done, size_t(1) << 30));
    int32_t n = z.Read(out.data() + done, want);
    if (n <= 0) RaiseInvalidRix(kTruncated);
    done += static_cast<size_t>(n);
  }
  return static_cast<size_t>(source.GetPosition());
}

}  // namespace

void RaiseInvalidRix(const std::string& message) { throw EInvalidRix(message); }

int TRIXFile::BlockDataSize(uint8_t code) { return kBlockSizes.n[code]; }

TRIXFile::TRIXFile() { Clear(); }

void TRIXFile::Clear() {
  Data.Clear();
  std::vector<uint8_t>().swap(Data.Bytes());
  FrameOffsets.clear();
  FrameOffsets.shrink_to_fit();
  Width = 0;
  Height = 0;
  FrameCount = 0;
  Fps = 1;
}

void TRIXFile::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, TFileMode::OpenRead);
  LoadFromStream(f);
}

void TRIXFile::SaveToFile(const std::string& fileName) const {
  TFileStream f(fileName, TFileMode::Create);
  SaveToStream(f);
}

void TRIXFile::LoadFromStream(TStream& stream) {
  Clear();
  try {
    uint8_t h[kHeaderSize];
    if (stream.Read(h, 8) != 8 || Get32(h) != kMagic || Get32(h + 4) != 0) RaiseInvalidRix(kBadImage);
    if (stream.Read(h + 8, kHeaderSize - 8) != static_cast<int32_t>(kHeaderSize - 8)) RaiseInvalidRix(kTruncated);
    const uint32_t width = Get32(h + 8);
    const uint32_t height = Get32(h + 12);
    const uint16_t frameCount = Get16(h + 16);
    const uint16_t fps = Get16(h + 18);
    const auto dataSize = static_cast<uint32_t>(Get64(h + 24));
    if (width > MaxSide || height > MaxSide) RaiseInvalidRix(kBadSize);

    const int64_t start = stream.GetPosition();
    const int64_t left = stream.GetSize() - start;
    const int64_t tableBytes = int64_t(frameCount) * 8;
    if (left < tableBytes) RaiseInvalidRix(kTruncated);
    const auto packed = static_cast<uint64_t>(left - tableBytes);
    if (dataSize > packed * kMaxInflateRatio) RaiseInvalidRix(kBadSize);
    // Every block takes at least its code byte, so a frame cannot be smaller.
    const uint64_t blocks = uint64_t((width + 7) / 8) * ((height + 7) / 8);
    if (frameCount > 0 && blocks > dataSize) RaiseInvalidRix(kBlocksShort);

    std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
    stream.ReadBuffer(table.data(), tableBytes);
    std::vector<int64_t> offsets(frameCount);
    for (size_t i = 0; i < frameCount; ++i) offsets[i] = static_cast<int64_t>(Get64(&table[i * 8]));

    std::vector<uint8_t> data(dataSize);
    if (dataSize > 0) {
      std::vector<uint8_t> in(static_cast<size_t>(packed));
      stream.ReadBuffer(in.data(), static_cast<int64_t>(packed));
      const size_t used = Inflate(in, data);
      stream.SetPosition(start + tableBytes + static_cast<int64_t>(used));
    }

    Width = width;
    Height = height;
    FrameCount = frameCount;
    Fps = fps;
    FrameOffsets = std::move(offsets);
    Data.Bytes() = std::move(data);
    Data.SetPosition(0);
  } catch (...) {
    Clear();
    throw;
  }
}

void TRIXFile::SaveToStream(TStream& stream) const {
  if (FrameOffsets.size() != FrameCount) RaiseInvalidRix(kOffsetCount);
  const std::vector<uint8_t>& data = Data.Bytes();
  std::vector<uint8_t> head;
  head.reserve(kHeaderSize + FrameOffsets.size() * 8);
  Put(head, kMagic, 4);
  Put(head, 0, 4);
  Put(head, Width, 4);
  Put(head, Height, 4);
  Put(head, FrameCount, 2);
  Put(head, Fps, 2);
  Put(head, 0, 4);
  Put(head, data.size(), 8);
  for (int64_t o : FrameOffsets) Put(head, static_cast<uint64_t>(o), 8);
  stream.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));

  TZCompressionStream z(stream, 9);
  size_t done = 0;
  while (done < data.size()) {
    auto n = static_cast<int32_t>(std::min<size_t>(data.size() - done, size_t(1) << 30));
    z.WriteBuffer(data.data() + done, n);
    done += static_cast<size_t>(n);
  }
  z.Finish();
}

void TRIXFile::BuildPalette(uint8_t code, const uint8_t* keys) {
  BuildLut(code, keys, lut_);
  PaletteFromLut();
}

void TRIXFile::PaletteFromLut() {
  for (int i = 0; i < 16; ++i)
    Palette[i] = TRIXColor{static_cast<uint8_t>(lut_[i] >> 16), static_cast<uint8_t>(lut_[i] >> 8),
                           static_cast<uint8_t>(lut_[i])};
}

void TRIXFile::DecodeFrame(const TRImageInfo& dest, const TRImageInfo& ref, int32_t index) {
  if (index < 0 || index >= FrameCount || static_cast<size_t>(index) >= FrameOffsets.size())
    RaiseInvalidRix("リストのインデックスが範囲を超えました");
  if (dest.BitCount < 24) RaiseInvalidRix("24Bit未満のイメージです");
  if (dest.BitCount != ref.BitCount) RaiseInvalidRix("不正な比較イメージです");
  if (dest.Width < Width) RaiseInvalidRix("不正なイメージの幅です");
  if (dest.Height < Height) RaiseInvalidRix("不正なイメージの高さです");
  if (dest.Width % 8 != 0 || dest.Height % 8 != 0) RaiseInvalidRix("イメージサイズが8の倍数ではありませんでした");
  if (dest.Width != ref.Width || dest.Height != ref.Height) RaiseInvalidRix("不正な比較イメージです");
  if (dest.BitCount != 24 && dest.BitCount != 32) RaiseInvalidRix("24Bit未満のイメージです");

  // The whole frame must lie inside Data before the first pixel is written.
  const std::vector<uint8_t>& data = Data.Bytes();
  const int64_t size = static_cast<int64_t>(data.size());
  const int64_t offset = FrameOffsets[index];
  if (offset < 0 || offset > size) RaiseInvalidRix(kBadOffset);
  const uint64_t blocks = uint64_t(dest.Width / 8) * (dest.Height / 8);
  auto pos = static_cast<size_t>(offset);
  for (uint64_t b = 0; b < blocks; ++b) {
    if (pos >= data.size()) RaiseInvalidRix(kBlocksShort);
    pos += 1 + kBlockSizes.n[data[pos]];
  }
  if (pos > data.size()) RaiseInvalidRix(kBlocksShort);
  if (blocks > 0 && (!dest.Bits || !ref.Bits)) RaiseInvalidRix("不正なイメージの高さです");

  if (blocks > 0) {
    const bool palette = dest.BitCount == 24 ? DecodeBlocks<3>(dest, ref, data.data() + offset)
                                             : DecodeBlocks<4>(dest, ref, data.data() + offset);
    if (palette) PaletteFromLut();
  }
  Data.SetPosition(static_cast<int64_t>(pos));
}

// Answers whether a palette block was decoded.
template <int Bpp>
bool TRIXFile::DecodeBlocks(const TRImageInfo& dest, const TRImageInfo& ref, const uint8_t* src) {
  const int32_t pitch = dest.Pitch;
  const bool aliased = dest.Bits == ref.Bits;
  const auto cols = static_cast<int32_t>(dest.Width / 8);
  const auto rows = static_cast<int32_t>(dest.Height / 8);
  bool palette = false;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t by = 8 * r;
    uint8_t* rowStart = dest.Row(by);
    const uint8_t* refStart = ref.Row(by);
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t bx = 8 * c;
      uint8_t* block = rowStart + static_cast<intptr_t>(bx) * Bpp;
      const uint8_t code = *src++;
      switch (code) {
        case 0x00:
          for (int y = 0; y < 8; ++y) EmitBytes<Bpp>(block + static_cast<intptr_t>(y) * pitch, src + 24 * y);
          break;
        case 0x10: {
          const uint32_t k = Key(src);
          const uint32_t px[8] = {k, k, k, k, k, k, k, k};
          const TRowWords w = Pack8(px);
          for (int y = 0; y < 8; ++y) Emit<Bpp>(block + static_cast<intptr_t>(y) * pitch, w);
          break;
        }
        case 0x20:
          Gradient<Bpp>(block, pitch, src);
          break;
        case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36: case 0x37:
        case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E: case 0x3F: {
          BuildLut(code, src, lut_);
          palette = true;
          const uint8_t* idx = src + 3 * (((code >> 2) & 3) + 1);
          for (int y = 0; y < 8; ++y) {
            uint32_t i;
            std::memcpy(&i, idx + 4 * y, 4);
            const uint32_t px[8] = {lut_[i & 15],         lut_[(i >> 4) & 15],  lut_[(i >> 8) & 15],
                                    lut_[(i >> 12) & 15], lut_[(i >> 16) & 15], lut_[(i >> 20) & 15],
                                    lut_[(i >> 24) & 15], lut_[i >> 28]};
            Emit<Bpp>(block + static_cast<intptr_t>(y) * pitch, Pack8(px));
          }
          break;
        }
        case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: case 0x85: case 0x86:
        case 0x87: case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: {
          const TDisplacement d = kCopyTable[code - 0x80];
          const int32_t sx0 = bx + d.dx, sy0 = by + d.dy;
          if (!aliased && sx0 >= 0 && sy0 >= 0 && static_cast<uint32_t>(sx0 + 7) < Width &&
              static_cast<uint32_t>(sy0 + 7) < Height) {
            // Wholly inside the file: eight straight row copies.
            const uint8_t* s = refStart + static_cast<intptr_t>(d.dy) * ref.Pitch + static_cast<intptr_t>(sx0) * Bpp;
            for (int y = 0; y < 8; ++y)
              EmitBytesFrom<Bpp>(block + static_cast<intptr_t>(y) * pitch, s + static_cast<intptr_t>(y) * ref.Pitch);
            break;
          }
          // At the edges, or reading the picture being written: pixel by
          // pixel, in order, so that a block reads back what it wrote.
          int32_t sx[8];
          for (int x = 0; x < 8; ++x) sx[x] = Clamp(bx + x, d.dx, Width);
          for (int y = 0; y < 8; ++y) {
            uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
            const uint8_t* s = ref.Row(Clamp(by + y, d.dy, Height));
            for (int x = 0; x < 8; ++x) {
              const uint8_t* q = s + static_cast<intptr_t>(sx[x]) * Bpp;
              uint8_t* o = p + Bpp * x;
              o[0] = q[0];
              o[1] = q[1];
              o[2] = q[2];
            }
          }
          break;
        }
        default:
          break;
      }
      src += kBlockSizes.n[code];
    }
  }
  return palette;
}
