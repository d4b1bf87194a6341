// Loads arbitrary bytes as a RICX file and decodes every frame into pictures
// of the player's size (the file's, rounded up to multiples of 8), in 24 and
// 32 bits, with a reference picture and with the picture itself as reference;
// then plays, loops, expands and rewinds it as a movie, drawing each frame.
#include <cstdint>
#include <vector>

#include "platform/Exception.h"
#include "platform/Stream.h"
#include "runtime/RBitmap.h"
#include "runtime/RIXFile.h"
#include "runtime/RIXMovie.h"

namespace {

struct Picture {
  std::vector<uint8_t> bytes;
  TRImageInfo info;
  Picture(uint32_t w, uint32_t h, uint32_t bits) {
    const uint32_t row = w * (bits / 8);
    bytes.assign(size_t(row) * h, 0);
    info.Width = w;
    info.Height = h;
    info.BitCount = bits;
    if (h >= 2) {
      info.Pitch = static_cast<int32_t>(row);
      info.Bits = bytes.data();
    }
  }
};

// Block data is deflated in a file, where mutations seldom keep it a zlib
// stream: an input of odd first byte is instead a small header (width,
// height, frame count) and the raw block data of its frames, evenly cut,
// made into a file by the writer.
std::vector<uint8_t> Compose(const uint8_t* data, size_t size) {
  TRIXFile file;
  file.Width = 1 + data[1] % 64u;
  file.Height = 1 + data[2] % 48u;
  file.FrameCount = static_cast<uint16_t>(1 + data[3] % 8u);
  file.Fps = 10;
  const size_t blocks = size - 4;
  for (uint16_t i = 0; i < file.FrameCount; ++i) file.FrameOffsets.push_back(int64_t(i * (blocks / file.FrameCount)));
  file.Data.Bytes().assign(data + 4, data + size);
  TMemoryStream out;
  file.SaveToStream(out);
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> composed;
  if (size >= 4 && (data[0] & 1)) {
    composed = Compose(data, size);
    data = composed.data();
    size = composed.size();
  }
  TRIXFile file;
  try {
    TMemoryStream in(data, size);
    file.LoadFromStream(in);
  } catch (const Exception&) {
    return 0;
  }
  const uint32_t w = (file.Width + 7) & ~7u, h = (file.Height + 7) & ~7u;
  // Keep one run short: skip pictures beyond 4 M pixels and stop after 64 M.
  if (uint64_t(w) * h > (4u << 20)) return 0;
  uint64_t budget = 64u << 20;
  for (uint32_t bits : {24u, 32u}) {
    Picture a(w, h, bits), b(w, h, bits);
    for (int32_t i = 0; i < file.FrameCount + 1 && budget > uint64_t(w) * h; ++i) {
      budget -= uint64_t(w) * h;
      try {
        file.DecodeFrame(a.info, i % 2 ? a.info : b.info, i);
      } catch (const Exception&) {
      }
      std::swap(a, b);
    }
  }

  // The player over the same bytes: every step, the loop, expansion.
  if (uint64_t(w) * h * (file.FrameCount + 2) > (16u << 20)) return 0;
  TRIXMovie movie;
  try {
    TMemoryStream in(data, size);
    movie.LoadFromStream(in);
    // Keyed and opaque, stretched and clipped by the screen's edges.
    TRBitmap screen;
    screen.SetImageFormat(48, 32, 24);
    const TRect whole{0, 0, static_cast<int32_t>(movie.Width), static_cast<int32_t>(movie.Height)};
    auto draw = [&] {
      movie.Transparent = !movie.Transparent;
      movie.Draw(screen.Canvas(), TRect{-5, -3, 40, 36}, whole);
      movie.Draw(screen.Canvas(), TRect{30, 20, 30 + whole.Right, 20 + whole.Bottom}, TRect{2, 1, 9, 7});
    };
    for (int32_t i = 0; i <= movie.FrameCount; ++i) {
      movie.Advance(movie.FrameDuration + 1);
      draw();
    }
    movie.Expand();
    movie.Advance(movie.FrameDuration + 1);
    draw();
    movie.Rewind();
    draw();
  } catch (const Exception&) {
  }
  movie.Clear();
  return 0;
}
