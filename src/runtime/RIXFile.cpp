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

// One channel of the 16 palette entries; keys are that channel of the key
// colours in file order.
void PaletteChannel(uint8_t code, const int* key, int* p) {
  const bool black = code & 1;
  const bool white = code & 2;
  switch ((code >> 2) & 3) {
    case 0: {
      const int k = key[0];
      p[7] = k;
      for (int i = 0; i <= 6; ++i) p[i] = black ? i * k / 7 : (i + 2) * k / 9;
      for (int i = 8; i <= 15; ++i)
        p[i] = white ? (k * (15 - i) + 255 * (i - 7)) / 8 : (k * (17 - i) + 255 * (i - 7)) / 10;
      break;
    }
    case 1:
      p[5] = key[0];
      p[9] = key[1];
      for (int i = 6; i <= 8; ++i) p[i] = (p[5] * (9 - i) + p[9] * (i - 5)) / 4;
      for (int i = 10; i <= 14; ++i) p[i] = (p[i - 5] + 255) / 2;
      p[1] = p[5] / 2;
      p[2] = p[6] / 2;
      p[3] = p[8] / 2;
      p[4] = p[9] / 2;
      p[0] = black ? 0 : p[7] / 2;
      p[15] = white ? 255 : (p[10] + 255) / 2;
      break;
    case 2:
      p[5] = key[0];
      p[7] = key[1];
      p[9] = key[2];
      p[6] = (p[5] + p[7]) / 2;
      p[8] = (p[9] + p[7]) / 2;
      p[10] = (p[9] + p[5]) / 2;
      p[1] = p[5] / 2;
      p[2] = p[6] / 2;
      p[3] = p[7] / 2;
      p[4] = p[9] / 2;
      p[11] = (p[5] + 255) / 2;
      p[12] = (p[6] + 255) / 2;
      p[13] = (p[7] + 255) / 2;
      p[14] = (p[9] + 255) / 2;
      p[0] = black ? 0 : p[10] / 2;
      p[15] = white ? 255 : (p[10] + 255) / 2;
      break;
    default:
      p[3] = key[0];
      p[5] = key[1];
      p[7] = key[2];
      p[9] = key[3];
      p[4] = (p[3] + p[5]) / 2;
      p[6] = (p[5] + p[7]) / 2;
      p[8] = (p[7] + p[9]) / 2;
      p[10] = (p[9] + p[3]) / 2;
      p[11] = (p[7] + p[3]) / 2;
      p[12] = (p[9] + p[5]) / 2;
      p[1] = p[3] / 2;
      p[2] = p[5] / 2;
      p[13] = (p[3] + 255) / 2;
      p[14] = (p[5] + 255) / 2;
      p[0] = black ? 0 : p[7] / 2;
      p[15] = white ? 255 : (p[7] + 255) / 2;
      break;
  }
}

// Stores blue, green, red at P. For 24-bit rows the pixels of a block row are
// written left to right with 4-byte stores that the next pixel overwrites;
// only the last pixel of the row takes an exact 3-byte store.
template <int Bpp>
inline void PutPixel(uint8_t* p, const uint8_t* bgr, bool last) {
  if (Bpp == 3 && !last) {
    std::memcpy(p, bgr, 4);
  } else {
    p[0] = bgr[0];
    p[1] = bgr[1];
    p[2] = bgr[2];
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
  const int count = ((code >> 2) & 3) + 1;
  int channel[3][16];
  for (int c = 0; c < 3; ++c) {  // c: blue, green, red as stored
    int key[4];
    for (int k = 0; k < count; ++k) key[k] = keys[3 * k + c];
    PaletteChannel(code, key, channel[c]);
  }
  for (int i = 0; i < 16; ++i)
    Palette[i] = TRIXColor{static_cast<uint8_t>(channel[2][i]), static_cast<uint8_t>(channel[1][i]),
                           static_cast<uint8_t>(channel[0][i])};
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
    if (dest.BitCount == 24)
      DecodeBlocks<3>(dest, ref, data.data() + offset);
    else
      DecodeBlocks<4>(dest, ref, data.data() + offset);
  }
  Data.SetPosition(static_cast<int64_t>(pos));
}

template <int Bpp>
void TRIXFile::DecodeBlocks(const TRImageInfo& dest, const TRImageInfo& ref, const uint8_t* src) {
  const int32_t pitch = dest.Pitch;
  const bool aliased = dest.Bits == ref.Bits;
  const auto cols = static_cast<int32_t>(dest.Width / 8);
  const auto rows = static_cast<int32_t>(dest.Height / 8);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t bx = 8 * c, by = 8 * r;
      uint8_t* block = dest.Row(by) + static_cast<intptr_t>(bx) * Bpp;
      const uint8_t code = *src++;
      if (code == 0x00) {
        for (int y = 0; y < 8; ++y) {
          uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
          if (Bpp == 3) {
            std::memcpy(p, src + 24 * y, 24);
          } else {
            for (int x = 0; x < 8; ++x) PutPixel<Bpp>(p + Bpp * x, src + 24 * y + 3 * x, true);
          }
        }
      } else if (code == 0x10) {
        const uint8_t bgr[4] = {src[0], src[1], src[2], 0};
        uint8_t row[8 * Bpp + 1];
        for (int x = 0; x < 8; ++x) PutPixel<Bpp>(row + Bpp * x, bgr, x == 7);
        for (int y = 0; y < 8; ++y) {
          uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
          if (Bpp == 3) {
            std::memcpy(p, row, 24);
          } else {
            for (int x = 0; x < 8; ++x) PutPixel<Bpp>(p + Bpp * x, bgr, true);
          }
        }
      } else if (code == 0x20) {
        for (int y = 0; y < 8; ++y) {
          uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
          for (int x = 0; x < 8; ++x) {
            const int w0 = (7 - x) * (7 - y), w1 = x * (7 - y), w2 = (7 - x) * y, w3 = x * y;
            uint8_t bgr[4];
            for (int ch = 0; ch < 3; ++ch)
              bgr[ch] = static_cast<uint8_t>(
                  (src[ch] * w0 + src[3 + ch] * w1 + src[6 + ch] * w2 + src[9 + ch] * w3 + 25) / 49);
            bgr[3] = 0;
            PutPixel<Bpp>(p + Bpp * x, bgr, x == 7);
          }
        }
      } else if (code >= 0x30 && code <= 0x3F) {
        const int keys = ((code >> 2) & 3) + 1;
        BuildPalette(code, src);
        uint8_t lut[16][4];
        for (int i = 0; i < 16; ++i) {
          lut[i][0] = Palette[i].B;
          lut[i][1] = Palette[i].G;
          lut[i][2] = Palette[i].R;
          lut[i][3] = 0;
        }
        const uint8_t* idx = src + 3 * keys;
        for (int y = 0; y < 8; ++y) {
          uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
          for (int x = 0; x < 8; x += 2) {
            const uint8_t two = idx[(8 * y + x) / 2];
            PutPixel<Bpp>(p + Bpp * x, lut[two & 15], false);
            PutPixel<Bpp>(p + Bpp * (x + 1), lut[two >> 4], x == 6);
          }
        }
      } else if (code >= 0x80 && code <= 0x8C) {
        const TDisplacement d = kCopyTable[code - 0x80];
        int32_t sx[8];
        for (int x = 0; x < 8; ++x) sx[x] = Clamp(bx + x, d.dx, Width);
        const bool straight = !aliased && Bpp == 3 && sx[7] - sx[0] == 7;
        for (int y = 0; y < 8; ++y) {
          uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
          const uint8_t* s = ref.Row(Clamp(by + y, d.dy, Height));
          if (straight) {
            std::memcpy(p, s + 3 * sx[0], 24);
          } else {
            for (int x = 0; x < 8; ++x) {
              const uint8_t* q = s + static_cast<intptr_t>(sx[x]) * Bpp;
              uint8_t* o = p + Bpp * x;
              o[0] = q[0];
              o[1] = q[1];
              o[2] = q[2];
            }
          }
        }
      }
      src += kBlockSizes.n[code];
    }
  }
}
