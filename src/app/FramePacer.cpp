/*
 * Steps the due time on from itself, not from the clock, so small delays do not add up.
 */
#include "app/FramePacer.h"

bool TFramePacer::Idle(TClock& clock, int32_t& fps, int32_t& lateness) {
  uint32_t now = clock.Now();
  uint32_t d = now - DueTime;
  if (d < FrameStep) {
    WaitMs = FrameStep - d;
    return false;
  }
  WaitMs = 0;
  ++FrameCount;
  if (now - SecondStart >= 1000) {
    SecondStart += 1000;
    fps = FrameCount;
    FrameCount = 0;
  }
  lateness = static_cast<int32_t>(d - FrameStep);
  // With step 33 and limit 70, d = 50 leaves 16 ms to the next frame; d = 80 restarts from now.
  if (d < ResyncLimit)
    DueTime += FrameStep;
  else
    DueTime = now;
  return true;
}

uint32_t TFramePacer::FindTimerPeriod(TClock& clock) {
  for (uint32_t ms = 1; ms <= MaxTimerPeriod; ++ms)
    if (clock.BeginPeriod(ms)) return ms;
  return 0;
}
