// Strict field reading of the machine's definition lines: a missing field
// raises EListError with its index, a field that is no whole number
// EConvertError, an index outside its table EListError with the value.
#pragma once

#include <cstdint>

#include "platform/Exception.h"
#include "platform/Rect.h"
#include "runtime/Fields.h"

namespace vrkslot {

inline int32_t FieldNumber(const TFields& f, size_t i) {
  const std::string& text = f[i];
  auto n = ParseNumber(text);
  if (!n) throw EConvertError::NotInteger(text);
  return *n;
}

// Raises the list-index error for Value unless Low <= Value <= High.
inline void CheckIndex(int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) throw EListError(static_cast<long>(value));
}

// Additions of counts that never overflow.
inline int32_t SatAdd(int32_t a, int64_t b) { return Clamp32(int64_t{a} + b); }

}  // namespace vrkslot
