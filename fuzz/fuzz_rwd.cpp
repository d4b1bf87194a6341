// Raw wave (".rwd") reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/Exception.h"
#include "platform/Stream.h"
#include "runtime/RMediaFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(data, size);
  try {
    TRRawWave wave = ReadRawWave(stream, static_cast<int64_t>(size), "fuzz.rwd");
    if (wave.Data.size() + 20 > size) __builtin_trap();  // never more than the input holds
  } catch (const Exception&) {
  }
  return 0;
}
