// The program's one time source: unsigned 32-bit milliseconds that wrap,
// like the multimedia timer, plus Sleep and the timer period. Game code asks
// this interface, never the system, so tests can drive time by hand.
#pragma once

#include <cstdint>

class TClock {
 public:
  virtual ~TClock() = default;
  virtual uint32_t Now() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  // Sleeps until Now has moved on by one, no longer: to the next millisecond.
  virtual void SleepToNextTick() { Sleep(1); }
  // Requests a timer resolution; answers whether it is accepted.
  virtual bool BeginPeriod(uint32_t ms) { return ms >= 1; }
  virtual void EndPeriod(uint32_t) {}
};

// The system's monotonic milliseconds, counted from boot like the multimedia
// timer, so readings differ from run to run (the random seed relies on it);
// Offset shifts them, so that a wrap can be tested.
class TSystemClock : public TClock {
 public:
  explicit TSystemClock(uint32_t offset = 0) : offset_(offset) {}
  uint32_t Now() override;
  void Sleep(uint32_t ms) override;
  void SleepToNextTick() override;

 private:
  uint32_t offset_;
};

// Time that moves only when told; Sleep advances it.
class TFakeClock : public TClock {
 public:
  explicit TFakeClock(uint32_t start = 0) : now_(start) {}
  uint32_t Now() override { return now_; }
  void Sleep(uint32_t ms) override {
    now_ += ms;
    slept_ += ms;
  }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t t) { now_ = t; }
  uint64_t Slept() const { return slept_; }

 private:
  uint32_t now_;
  uint64_t slept_ = 0;
};
