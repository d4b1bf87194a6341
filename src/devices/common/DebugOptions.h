// A small set over the three elements of a device component's debugging
// options (halt, log, raise or progress), written like a set literal:
// TKesraDebugOption{ksoHaltOnError, ksoDebugMessage}.
#pragma once

#include <cstdint>
#include <initializer_list>

template <typename E>
class TDebugOptionSet {
 public:
  constexpr TDebugOptionSet() = default;
  constexpr TDebugOptionSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TDebugOptionSet All() {
    TDebugOptionSet s;
    s.bits_ = 7;
    return s;
  }
  constexpr bool Contains(E e) const { return (bits_ >> static_cast<unsigned>(e)) & 1u; }
  constexpr void Include(E e) { bits_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(e)); }
  constexpr void Exclude(E e) { bits_ &= static_cast<uint8_t>(~(1u << static_cast<unsigned>(e))); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TDebugOptionSet&) const = default;

 private:
  uint8_t bits_ = 0;
};
