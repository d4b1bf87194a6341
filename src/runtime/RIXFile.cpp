/*
 * Reads and writes RICX movie data and turns one frame at a time into pixels. Loading measures the
 * header's claims against the bytes left in the stream before it allocates the tables and the
 * block data, and fills the members once everything has been read. Decoding takes two passes: the
 * first walks the code bytes, noting where each block begins and making sure the frame ends inside
 * Data, and the second gives those places to the DecodeBlocks loop picked by bit depth and
 * processor. Saving writes the members back in the same layout.
 */
#include "runtime/RIXFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/SystemInfo.h"
#include "platform/ZStream.h"

#include "runtime/RIXBlocks.h"
#include "runtime/RIXDecodeLoop.h"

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

// Bytes of data that follow each code byte. Codes not set here, the copies among them, stay at 0,
// so the walk in DecodeFrame steps over their code byte alone. For 0x34, (0x34 >> 2) & 3 is 1,
// giving two key colours: 3 * 2 + 32 = 38 bytes, the 32 being 64 four-bit indices.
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

// The top byte is widened to unsigned before the shift, because as an int a value of 0x80 or more
// would reach the sign bit.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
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
    // With outMade passed in, libdeflate counts a stream shorter than the buffer as a success, so
    // the length has to be compared here.
    if (outMade != out.size()) RaiseInvalidRix(kTruncated);
    return inUsed;
  }
  // More data than announced, a bad checksum or damage: the streaming
  // inflater reads exactly what is needed and tells damage from truncation.
  TMemoryStream source(std::move(in));
  // This pass starts again from the first input byte and overwrites whatever libdeflate left in
  // out. The input has been moved into source, so in must not be read after this point.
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

using namespace rix_detail;

void RaiseInvalidRix(const std::string& message) { throw EInvalidRix(message); }

TRIXFile::TRIXFile() { Clear(); }

void TRIXFile::Clear() {
  Data.Clear();
  std::vector<uint8_t>().swap(Data.Bytes());
  std::vector<uint32_t>().swap(blockAt_);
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
    // With 32 bits kept, every position in Data fits the uint32_t entries of blockAt_.
    const auto dataSize = static_cast<uint32_t>(Get64(h + 24));
    if (width > MaxSide || height > MaxSide) RaiseInvalidRix(kBadSize);

    const int64_t start = stream.GetPosition();
    const int64_t left = stream.GetSize() - start;
    const int64_t tableBytes = int64_t(frameCount) * 8;
    if (left < tableBytes) RaiseInvalidRix(kTruncated);
    // All the rest of the stream counts as packed, so this is an upper bound when other data
    // follows the movie. With 100 bytes left, a dataSize above 103200 is refused.
    const auto packed = static_cast<uint64_t>(left - tableBytes);
    if (dataSize > packed * kMaxInflateRatio) RaiseInvalidRix(kBadSize);
    // Every block takes at least its code byte, so a frame cannot be smaller.
    const uint64_t blocks = uint64_t((width + 7) / 8) * ((height + 7) / 8);
    // A 640 x 480 movie has 80 * 60 = 4800 blocks, so less than 4800 bytes of data is refused. The
    // frame count is not multiplied in, since frames may share their data.
    if (frameCount > 0 && blocks > dataSize) RaiseInvalidRix(kBlocksShort);

    std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
    stream.ReadBuffer(table.data(), tableBytes);
    std::vector<int64_t> offsets(frameCount);
    // Offsets are stored as read and may be negative or too large; DecodeFrame tests the one it
    // uses.
    for (size_t i = 0; i < frameCount; ++i) offsets[i] = static_cast<int64_t>(Get64(&table[i * 8]));

    std::vector<uint8_t> data(dataSize);
    if (dataSize > 0) {
      std::vector<uint8_t> in(static_cast<size_t>(packed));
      stream.ReadBuffer(in.data(), static_cast<int64_t>(packed));
      const size_t used = Inflate(in, data);
      // The whole rest was read, so the stream is moved back to the end of the zlib data for
      // whatever follows it.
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

// BuildLut leaves blue in the low byte, so 0x00FF8040 becomes R 255, G 128, B 64.
void TRIXFile::BuildPalette(uint8_t code, const uint8_t* keys) {
  uint32_t lut[16];
  BuildLut(code, keys, lut);
  for (int i = 0; i < 16; ++i)
    Palette[i] = TRIXColor{static_cast<uint8_t>(lut[i] >> 16), static_cast<uint8_t>(lut[i] >> 8),
                           static_cast<uint8_t>(lut[i])};
}

void TRIXFile::DecodeFrame(const TRImageInfo& dest, const TRImageInfo& ref, int32_t index) {
  // FrameCount and FrameOffsets are public and can disagree, so the index has to fit both.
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
  // Where each block's code stands is noted on the way, so that the decoding
  // does not wait on one block to find the next. (Data holds less than 4 GB.)
  blockAt_.resize(static_cast<size_t>(blocks) + 8);
  uint32_t* at = blockAt_.data();
  for (uint64_t b = 0; b < blocks;) {
    if (pos >= data.size()) RaiseInvalidRix(kBlocksShort);
    // A run of up to eight codes with bit 6 or 7 set (copies and unknown
    // codes, which carry no data) at once: still pictures are mostly such runs.
    if (blocks - b >= 8 && data.size() - pos >= 8) {
      uint64_t eight;
      std::memcpy(&eight, &data[pos], 8);
      // Shifting left by one puts bit 6 of each byte under its bit 7; the bit carried into the
      // next byte is masked away. The lowest marked byte ends the run: for codes 0x80 0x81 0x10
      // the first set bit is 23, and 23 / 8 gives a run of 2. This needs the first code in the
      // lowest byte, as on a little-endian processor.
      const uint64_t bare = ~(eight | (eight << 1)) & 0x8080808080808080ull;  // bit 7: the code carries data
      const unsigned run = bare == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(bare)) / 8;
      if (run > 0) {
        const auto p = static_cast<uint32_t>(pos);
        for (unsigned i = 0; i < 8; ++i) at[b + i] = p + i;  // those past the run are written again
        pos += run;
        b += run;
        continue;
      }
    }
    at[b++] = static_cast<uint32_t>(pos);
    pos += 1 + kBlockSizes.n[data[pos]];
  }
  // The loop tests only where a block starts, so the data of the last one could still reach past
  // the end.
  if (pos > data.size()) RaiseInvalidRix(kBlocksShort);
  if (blocks > 0 && (!dest.Bits || !ref.Bits)) RaiseInvalidRix("不正なイメージの高さです");

  if (blocks > 0) {
    const uint8_t* last;
    if (dest.BitCount == 32)
      last = DecodeBlocks<4, TRowsPlain>(dest, ref, data.data(), at, Width, Height);
#ifdef RIX_PALETTE_SSSE3
    else if (CpuHasAvx512Vbmi())
      last = DecodeBlocks24Avx512(dest, ref, data.data(), at, Width, Height);
#endif
    else
      last = DecodeBlocks<3, TRowsPlain>(dest, ref, data.data(), at, Width, Height);
    // last points at a code byte inside Data, with its key colours right behind it. A frame
    // without palette blocks leaves Palette as it was.
    if (last) BuildPalette(last[0], last + 1);
  }
  Data.SetPosition(static_cast<int64_t>(pos));
}
