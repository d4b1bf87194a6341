/*
 * Counts milliseconds on the monotonic clock, cut to 32 bits and shifted by offset_, and sleeps
 * for a length or to the next whole millisecond.
 */
#include "platform/Clock.h"

#include <time.h>

#include <cerrno>

#include <chrono>
#include <thread>

uint32_t TSystemClock::Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  const uint64_t ms = static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms) + offset_;
}

void TSystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void TSystemClock::SleepToNextTick() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // The next whole millisecond, slept to as a moment rather than a length.
  t.tv_nsec = (t.tv_nsec / 1000000 + 1) * 1000000;
  if (t.tv_nsec >= 1000000000) {
    t.tv_nsec -= 1000000000;
    ++t.tv_sec;
  }
  // A signal ends the sleep early with EINTR; the absolute target lets the call simply repeat.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}
