#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A fake clock that refuses periods below Min.
class TPickyClock : public TFakeClock {
 public:
  explicit TPickyClock(uint32_t min) : min_(min) {}
  bool BeginPeriod(uint32_t ms) override {
    asked.push_back(ms);
    return ms >= min_;
  }
  std::vector<uint32_t> asked;

 private:
  uint32_t min_;
};

// Before the frame is due the pacer gives the time left to wait and never
// sleeps or spins itself.
TEST(FramePacer, GivesTheTimeLeftUntilTheFrameIsDue) {
  TFakeClock clock(1000);
  TFramePacer p;
  p.Start(clock.Now());
  int32_t fps = -7, late = -7;
  struct {
    uint32_t at;  // ms after DueTime
    bool due;
    uint32_t wait;
  } steps[] = {{0, false, 33}, {30, false, 3}, {31, false, 2}, {32, false, 1}, {33, true, 0}};
  for (auto s : steps) {
    clock.Set(1000 + s.at);
    bool due = p.Idle(clock, fps, late);
    EXPECT_EQ(due, s.due) << s.at;
    EXPECT_EQ(p.WaitMs, s.wait) << s.at;
  }
  EXPECT_EQ(clock.Slept(), 0u);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(p.DueTime, 1033u);
  EXPECT_EQ(fps, -7) << "no second has passed";
}

TEST(FramePacer, LatenessKeepsPhaseBelowTheLimitAndRestartsAtIt) {
  struct {
    uint32_t late;  // ms since DueTime
    uint32_t dueAfter;
    int32_t lateness;
  } cases[] = {{33, 1033, 0}, {50, 1033, 17}, {69, 1033, 36}, {70, 1070, 37}, {500, 1500, 467}};
  for (auto c : cases) {
    TFakeClock clock(1000);
    TFramePacer p;
    p.Start(1000);
    clock.Set(1000 + c.late);
    int32_t fps = 0, late = 0;
    ASSERT_TRUE(p.Idle(clock, fps, late));
    EXPECT_EQ(p.DueTime, c.dueAfter) << c.late;
    EXPECT_EQ(late, c.lateness) << c.late;
  }
  // A 69 ms frame keeps the schedule, so the next frame follows at once.
  TFakeClock clock(1000);
  TFramePacer p;
  p.Start(1000);
  clock.Set(1069);
  int32_t fps = 0, late = 0;
  ASSERT_TRUE(p.Idle(clock, fps, late));
  EXPECT_TRUE(p.Idle(clock, fps, late));
  EXPECT_EQ(late, 3);
}

TEST(FramePacer, FramesPerSecondAndCatchingUpAfterAStall) {
  TFakeClock clock(0);
  TFramePacer p;
  p.Start(0);
  int32_t fps = -1, late = 0, frames = 0;
  while (clock.Now() < 1000) {
    if (p.Idle(clock, fps, late)) ++frames;
    clock.Advance(1);
  }
  // Frames due at 33, 66, ... 990 count 30; the one at 1023 publishes 31.
  EXPECT_EQ(fps, -1);
  while (fps == -1) {
    p.Idle(clock, fps, late);
    clock.Advance(1);
  }
  EXPECT_EQ(fps, 31);
  EXPECT_EQ(p.SecondStart, 1000u);

  // A stall of 3.5 s: the next frames each publish a small count until the
  // second start has caught up in steps of 1000 ms.
  clock.Set(4600);
  std::vector<int32_t> published;
  for (int i = 0; i < 4; ++i) {
    fps = -1;
    while (!p.Idle(clock, fps, late)) clock.Advance(1);
    published.push_back(fps);
  }
  EXPECT_EQ(published, (std::vector<int32_t>{1, 1, 1, -1}));
  EXPECT_EQ(p.SecondStart, 4000u);
}

TEST(FramePacer, TheTimerWrapChangesNothing) {
  TFakeClock clock(0xFFFFFFFFu - 40);
  TFramePacer p;
  p.Start(clock.Now());
  int32_t fps = 0, late = 0;
  clock.Advance(33);  // still before the wrap
  ASSERT_TRUE(p.Idle(clock, fps, late));
  EXPECT_EQ(late, 0);
  clock.Advance(20);  // wrapped: d = 20
  EXPECT_FALSE(p.Idle(clock, fps, late));
  EXPECT_EQ(p.WaitMs, 13u);
  clock.Advance(13);
  ASSERT_TRUE(p.Idle(clock, fps, late));
  EXPECT_EQ(late, 0);
  EXPECT_EQ(p.DueTime, static_cast<uint32_t>(0xFFFFFFFFu - 40 + 66));
}

TEST(FramePacer, ShortSlotFramePeriodKeepsTheLimit) {
  TFakeClock clock(0);
  TFramePacer p;
  p.Start(0);
  p.FrameStep = 16;
  int32_t fps = 0, late = 0;
  clock.Set(69);
  ASSERT_TRUE(p.Idle(clock, fps, late));
  EXPECT_EQ(p.DueTime, 16u) << "69 < 70 keeps the phase";
  EXPECT_EQ(late, 53);
  EXPECT_EQ(p.ResyncLimit, 70u);
}

TEST(FramePacer, TimerPeriodIsTheSmallestAccepted) {
  TPickyClock accepts3(3);
  EXPECT_EQ(TFramePacer::FindTimerPeriod(accepts3), 3u);
  EXPECT_EQ(accepts3.asked, (std::vector<uint32_t>{1, 2, 3}));
  TPickyClock never(1000);
  EXPECT_EQ(TFramePacer::FindTimerPeriod(never), 0u);
  EXPECT_EQ(never.asked.size(), TFramePacer::MaxTimerPeriod);
}

}  // namespace
