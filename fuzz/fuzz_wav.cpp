// Arbitrary bytes as a WAV file: the reader and, when it accepts them, the
// buffer creation and a short mix must stay inside the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/sound/KesraBuffer.h"
#include "devices/sound/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  TWaveFile w = ReadWave(bytes);
  if (w.result != TWaveReadResult::Ok) return 0;
  if (w.dataOffset + w.dataSize > size) __builtin_trap();
  auto core = std::make_shared<TKesraCore>();
  int32_t code = 0;
  auto buffer = TKesraBuffer::Create(core, w.format, static_cast<uint32_t>(w.dataSize), 0, code);
  if (!buffer) return 0;
  buffer->Write(0, data + w.dataOffset, static_cast<uint32_t>(w.dataSize));
  buffer->Play(kPlayLooping);
  int16_t out[512];
  core->Render(out, 22050);
  return 0;
}
