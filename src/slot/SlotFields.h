// Strict field reading of the machine's definition lines: a missing field
// raises EListError with its index, a field that is no whole number
// EConvertError, an index outside its table EListError with the value.
#pragma once

#include <cstdint>

#include "platform/Exception.h"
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
inline int32_t SatAdd(int32_t a, int64_t b) {
  int64_t r = static_cast<int64_t>(a) + b;
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r);
}

}  // namespace vrkslot
