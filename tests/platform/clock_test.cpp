// The system clock: the program's time source and the random seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Clock.h"

namespace {

// The seed comes from this clock at start-up, so a clock made later must not
// read as if time began with it: clocks made at different moments agree.
TEST(SystemClock, ReadsTheSystemsTimeWhenEverItWasMade) {
  TSystemClock early;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  TSystemClock late;
  const int32_t apart = static_cast<int32_t>(early.Now() - late.Now());
  EXPECT_LE(std::abs(apart), 5) << "clocks made 60 ms apart read " << apart << " ms apart";
  // It moves with real time, and an offset shifts it.
  const uint32_t before = late.Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(late.Now() - before, 20u);
  TSystemClock shifted(1000);
  EXPECT_NEAR(static_cast<int32_t>(shifted.Now() - late.Now()), 1000, 5);
}

// The sleep to the next millisecond returns once the reading has moved on,
// and soon (how close to the boundary is the frame benchmarks' figure).
TEST(SystemClock, SleepsToTheNextMillisecond) {
  TSystemClock clock;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {
    const uint32_t before = clock.Now();
    clock.SleepToNextTick();
    EXPECT_NE(clock.Now(), before);
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(200)) << "a loaded machine may be slow, but not that slow";
}

}  // namespace
