// Arbitrary bytes as a packed text list (".rsd"), and as a plain text list.
#include <cstddef>
#include <cstdint>

#include "platform/Exception.h"
#include "runtime/RStringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRStringList list;
  try {
    list.LoadPackedText(data, size);
  } catch (const EZDecompressionError&) {
  }
  list.LoadText(data, size);
  return 0;
}
