// Small RICX fixtures for tests: a movie is a list of frames, a frame a list
// of blocks, a block its code byte followed by its data. The bytes are made by
// TRIXFile::SaveToStream, so every fixture also goes through the writer.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/Stream.h"
#include "runtime/ImageInfo.h"
#include "runtime/RIXFile.h"

namespace rixtest {

using Block = std::vector<uint8_t>;
using Frame = std::vector<Block>;
using Rgb = std::array<uint8_t, 3>;  // red, green, blue

inline void PutBgr(Block& b, Rgb c) {
  b.push_back(c[2]);
  b.push_back(c[1]);
  b.push_back(c[0]);
}

inline Block Fill(Rgb c) {
  Block b{0x10};
  PutBgr(b, c);
  return b;
}
// Pixel (x, y) of the block gets Colour(x, y).
inline Block Raw(const std::function<Rgb(int x, int y)>& colour) {
  Block b{0x00};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) PutBgr(b, colour(x, y));
  return b;
}
inline Block Gradient(Rgb tl, Rgb tr, Rgb bl, Rgb br) {
  Block b{0x20};
  for (Rgb c : {tl, tr, bl, br}) PutBgr(b, c);
  return b;
}
// Code 0x30..0x3F with as many keys as the code names; Index(x, y) is the
// palette entry of pixel (x, y).
inline Block Palette(uint8_t code, const std::vector<Rgb>& keys, const std::function<int(int x, int y)>& index) {
  Block b{code};
  for (Rgb k : keys) PutBgr(b, k);
  for (int i = 0; i < 64; i += 2) {
    const int lo = index(i % 8, i / 8) & 15, hi = index((i + 1) % 8, (i + 1) / 8) & 15;
    b.push_back(static_cast<uint8_t>(lo | (hi << 4)));
  }
  return b;
}
inline Block Copy(int n) { return Block{static_cast<uint8_t>(0x80 + n)}; }
inline Block Code(uint8_t code) { return Block{code}; }

// Fills File with the frames laid out one after the other.
inline void Compose(TRIXFile& file, uint32_t width, uint32_t height, uint16_t fps, const std::vector<Frame>& frames) {
  file.Clear();
  file.Width = width;
  file.Height = height;
  file.Fps = fps;
  file.FrameCount = static_cast<uint16_t>(frames.size());
  std::vector<uint8_t> data;
  for (const Frame& f : frames) {
    file.FrameOffsets.push_back(static_cast<int64_t>(data.size()));
    for (const Block& b : f) data.insert(data.end(), b.begin(), b.end());
  }
  file.Data.Bytes() = std::move(data);
}

// The bytes of a RICX file of these frames.
inline std::vector<uint8_t> Build(uint32_t width, uint32_t height, uint16_t fps, const std::vector<Frame>& frames) {
  TRIXFile file;
  Compose(file, width, height, fps, frames);
  TMemoryStream out;
  file.SaveToStream(out);
  return out.Bytes();
}

// A frame of Count copies of one block.
inline Frame Repeat(const Block& b, size_t count) { return Frame(count, b); }

// A picture in plain memory with its pixel-access record; BottomUp stores the
// rows in reverse, as a negative pitch. Rows carry 4 bytes of padding that
// nothing may touch.
struct Picture {
  std::vector<uint8_t> bytes;
  TRImageInfo info;

  Picture(uint32_t width, uint32_t height, uint32_t bitCount, uint8_t fill = 0, bool bottomUp = false) {
    const int32_t row = static_cast<int32_t>(width * (bitCount / 8) + 4);
    bytes.assign(static_cast<size_t>(row) * height, fill);
    info.Width = width;
    info.Height = height;
    info.BitCount = bitCount;
    if (height >= 2) {
      info.Pitch = bottomUp ? -row : row;
      info.Bits = bytes.data() + (bottomUp ? static_cast<size_t>(row) * (height - 1) : 0);
    }
  }
  Picture(const Picture& o) : bytes(o.bytes), info(o.info) {
    if (info.Bits) info.Bits = bytes.data() + (o.info.Bits - o.bytes.data());
  }
  Picture& operator=(const Picture&) = delete;

  uint8_t* At(int32_t x, int32_t y) const { return info.Row(y) + static_cast<intptr_t>(x) * (info.BitCount / 8); }
  Rgb Get(int32_t x, int32_t y) const {
    const uint8_t* p = At(x, y);
    return Rgb{p[2], p[1], p[0]};
  }
  void Set(int32_t x, int32_t y, Rgb c) {
    uint8_t* p = At(x, y);
    p[0] = c[2];
    p[1] = c[1];
    p[2] = c[0];
  }
};

}  // namespace rixtest
