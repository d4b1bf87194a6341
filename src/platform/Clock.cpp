#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {
uint64_t NowNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
}  // namespace

TSystemClock::TSystemClock(uint32_t offset) : startNs_(NowNs()), offset_(offset) {}

uint32_t TSystemClock::Now() { return static_cast<uint32_t>((NowNs() - startNs_) / 1000000u) + offset_ + 1000u; }

void TSystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
