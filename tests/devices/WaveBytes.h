// Builds small RIFF WAVE files and PCM blocks for the sound tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavetest {

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Byte by byte: GCC 12 takes a four-byte range insert into an empty vector
// for an overflow in optimised builds.
inline void PutId(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

inline std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body, int64_t claimed = -1) {
  std::vector<uint8_t> b;
  PutId(b, id);
  Put32(b, claimed < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimed));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

inline std::vector<uint8_t> FmtBody(uint16_t channels, uint32_t rate, uint16_t bits, bool withCbSize = false) {
  std::vector<uint8_t> b;
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(b, 1);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  if (withCbSize) Put16(b, 0);
  return b;
}

// RIFF "WAVE" around the given chunks.
inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks, const char* form = "WAVE") {
  std::vector<uint8_t> body;
  PutId(body, form);
  for (auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

inline std::vector<uint8_t> Wav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data) {
  return Riff({Chunk("fmt ", FmtBody(channels, rate, bits)), Chunk("data", data)});
}

// 16-bit mono square wave of Frames frames, Period frames per cycle.
inline std::vector<uint8_t> Square16(size_t frames, size_t period, int16_t amp) {
  std::vector<uint8_t> b;
  for (size_t i = 0; i < frames; ++i) Put16(b, static_cast<uint16_t>((i % period) < period / 2 ? amp : -amp));
  return b;
}

}  // namespace wavetest
