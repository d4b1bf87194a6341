// The program's one random generator: uniform integers 0 .. n-1.
// A linear congruential generator with a 32-bit seed, so a seeded run
// replays exactly. Used on the main thread only.
#pragma once

#include <cstdint>

class TRandom {
 public:
  explicit TRandom(uint32_t seed = 0) : seed_(seed) {}
  void Seed(uint32_t seed) { seed_ = seed; }
  uint32_t GetSeed() const { return seed_; }
  // 0 .. n-1; 0 when n <= 0.
  int32_t Next(int32_t n) {
    seed_ = seed_ * 0x08088405u + 1u;
    if (n <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(seed_) * static_cast<uint32_t>(n)) >> 32);
  }

 private:
  uint32_t seed_;
};
