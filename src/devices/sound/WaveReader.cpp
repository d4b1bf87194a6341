#include "devices/sound/WaveReader.h"

#include <algorithm>
#include <optional>

namespace {

uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

struct TChunk {
  size_t data;  // offset of the chunk's contents
  uint32_t size;
};

// Offset just past a chunk, padded to an even size; 64-bit so no size wraps.
uint64_t After(const TChunk& c) { return static_cast<uint64_t>(c.data) + c.size + (c.size & 1u); }

// Searches the chunks between Start and End for Id.
std::optional<TChunk> FindChunk(std::span<const uint8_t> b, uint64_t start, uint64_t end, uint32_t id) {
  uint64_t p = start;
  while (p + 8 <= end) {
    TChunk c{static_cast<size_t>(p + 8), Get32(b, static_cast<size_t>(p + 4))};
    if (Get32(b, static_cast<size_t>(p)) == id) return c;
    p = After(c);
  }
  return std::nullopt;
}

}  // namespace

TWaveFile ReadWave(std::span<const uint8_t> b) {
  TWaveFile w;
  const uint64_t n = b.size();
  // The RIFF chunk of form type WAVE, searched among the top-level chunks.
  std::optional<TChunk> riff;
  for (uint64_t p = 0; p + 8 <= n;) {
    TChunk c{static_cast<size_t>(p + 8), Get32(b, static_cast<size_t>(p + 4))};
    if (Get32(b, static_cast<size_t>(p)) == MakeFourCC('R', 'I', 'F', 'F') && p + 12 <= n &&
        Get32(b, static_cast<size_t>(p + 8)) == MakeFourCC('W', 'A', 'V', 'E')) {
      riff = c;
      break;
    }
    p = After(c);
  }
  if (!riff) return w;
  const uint64_t riffStart = riff->data + 4;
  const uint64_t riffEnd = std::min<uint64_t>(static_cast<uint64_t>(riff->data) + riff->size, n);

  auto fmt = FindChunk(b, riffStart, riffEnd, MakeFourCC('f', 'm', 't', ' '));
  if (!fmt) {
    w.result = TWaveReadResult::NoFmt;
    return w;
  }
  if (fmt->data + static_cast<uint64_t>(fmt->size) > n) {
    w.result = TWaveReadResult::BadFmt;
    return w;
  }
  // The record takes as many bytes as the chunk holds; fields past a short
  // chunk stay 0, and the sound device refuses such a format.
  uint8_t record[18] = {};
  std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(fmt->data), std::min<uint32_t>(fmt->size, 18), record);
  const std::span<const uint8_t> r(record);
  TWaveFormatEx& f = w.format;
  f.wFormatTag = Get16(r, 0);
  f.nChannels = Get16(r, 2);
  f.nSamplesPerSec = Get32(r, 4);
  f.nAvgBytesPerSec = Get32(r, 8);
  f.nBlockAlign = Get16(r, 12);
  f.wBitsPerSample = Get16(r, 14);
  f.cbSize = Get16(r, 16);
  // WAVE_FORMAT_EXTENSIBLE whose sub-format is PCM: plain PCM.
  static constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  if (f.wFormatTag == 0xFFFE && fmt->size >= 40 && Get16(b, fmt->data + 24) == 1 &&
      std::equal(kPcmGuidTail, kPcmGuidTail + 14, b.begin() + static_cast<std::ptrdiff_t>(fmt->data + 26))) {
    f.wFormatTag = 1;
    f.cbSize = 0;
  }

  auto data = FindChunk(b, After(*fmt), riffEnd, MakeFourCC('d', 'a', 't', 'a'));
  if (!data) {
    w.result = TWaveReadResult::NoData;
    return w;
  }
  w.dataOffset = data->data;
  w.dataSize = static_cast<size_t>(std::min<uint64_t>(data->size, n - data->data));
  w.result = TWaveReadResult::Ok;
  return w;
}
