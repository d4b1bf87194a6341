// RIFF WAVE reading: finds the "WAVE" form, its "fmt " chunk and, after it,
// the "data" chunk. Sizes are checked against the bytes at hand: a chunk
// that claims more than the file holds is cut to the file's end, a "fmt "
// chunk must be readable in full (a chunk shorter than the record leaves the
// missing fields 0). Pure; safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/sound/KesraBuffer.h"

enum class TWaveReadResult {
  Ok,
  NotWave,  // no RIFF chunk of form type "WAVE"
  NoFmt,    // no "fmt " chunk in it
  BadFmt,   // the "fmt " chunk reads short (the file ends inside it)
  NoData,   // no "data" chunk after "fmt "
};

struct TWaveFile {
  TWaveReadResult result = TWaveReadResult::NotWave;
  TWaveFormatEx format;   // WAVE_FORMAT_EXTENSIBLE with PCM samples reads as PCM (tag 1)
  size_t dataOffset = 0;  // of the samples in the bytes
  size_t dataSize = 0;    // the data chunk's size, cut to the bytes at hand
};

// First character in the lowest byte.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

TWaveFile ReadWave(std::span<const uint8_t> bytes);
