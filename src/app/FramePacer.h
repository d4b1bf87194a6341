// The frame pacer: decides at each idle moment whether a frame is due, keeps
// the schedule, and publishes the frame rate and the lateness. Pure logic
// over a TClock (milliseconds, unsigned 32-bit: every difference is taken
// modulo 2^32, so the wrap needs no special case). Main thread only.
#pragma once

#include <cstdint>

#include "platform/Clock.h"

struct TFramePacer {
  uint32_t FrameStep = 33;
  uint32_t ResyncLimit = 70;  // set once at start-up, never recomputed
  uint32_t TimerPeriod = 1;   // the resolution asked of the clock at start-up
  uint32_t DueTime = 0;       // when the last frame was due
  uint32_t SecondStart = 0;   // start of the current one-second count
  int32_t FrameCount = 0;

  // Starts the schedule and the count at Now.
  void Start(uint32_t now) {
    DueTime = SecondStart = now;
    FrameCount = 0;
  }

  // One idle moment. Not due: answers false and leaves in WaitMs the
  // milliseconds until the frame is due, which the caller spends waiting for
  // input rather than spinning (waited from a reading truncated to the
  // millisecond, they end at the due moment or just after it). Due: counts
  // the frame, publishes Fps (each time a second has passed) and Lateness,
  // moves the schedule on and answers true; the caller then runs the frame.
  bool Idle(TClock& clock, int32_t& fps, int32_t& lateness);
  uint32_t WaitMs = 0;

  // The smallest period from 1 ms up that the clock accepts, trying at most
  // MaxTimerPeriod values; 0 when none is accepted (then nothing is to be
  // ended at shutdown).
  static constexpr uint32_t MaxTimerPeriod = 100;
  static uint32_t FindTimerPeriod(TClock& clock);
};
