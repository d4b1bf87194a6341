// The input component on SDL: controllers are SDL joysticks; force feedback
// is an SDL haptic device with a constant force, or, on the many pads that
// offer only rumble, the joystick's rumble at the effect's strength.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/input/VindralBackend.h"

namespace {

// Keeps the subsystems up while anything of the input system lives.
struct TSubsystems {
  // Record which start succeeded, so the destructor quits just those. SDL counts subsystem starts,
  // and an unmatched quit could shut down a subsystem that other code still uses.
  bool joystick = false, haptic = false;
  TSubsystems() {
    joystick = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    haptic = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  }
  ~TSubsystems() {
    if (haptic) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (joystick) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
};

// An open controller, shared with its effects so that neither outlives the other's handles.
struct TJoy {
  // Released after the destructor body has closed both handles, so SDL's subsystems are still up
  // at that moment.
  std::shared_ptr<TSubsystems> subsystems;
  SDL_Joystick* joystick = nullptr;
  SDL_Haptic* haptic = nullptr;
  unsigned int hapticFeatures = 0;
  ~TJoy() {
    // The haptic handle was opened from the joystick, so it is closed first.
    if (haptic) SDL_HapticClose(haptic);
    if (joystick) SDL_JoystickClose(joystick);
  }
  bool HasConstant() const { return haptic && (hapticFeatures & SDL_HAPTIC_CONSTANT); }
  bool HasRumble() const { return joystick && SDL_JoystickHasRumble(joystick); }
};

// Scales magnitude and gain, each out of 10000, to SDL's 0 to 65535. Magnitude 5000 at gain 10000
// gives 32767. The sign is dropped because rumble has no direction. The 64-bit arithmetic is
// needed: the full product is about 6.5 million million, and the absolute value of the lowest
// 32-bit number would not fit either.
uint16_t RumbleStrength(const TVindralEffectParams& p) {
  const int64_t magnitude = std::min<int64_t>(std::abs(static_cast<int64_t>(p.constant.lMagnitude)), 10000);
  const int64_t gain = std::min<uint32_t>(p.dwGain, 10000);
  return static_cast<uint16_t>(magnitude * gain * 65535 / (10000LL * 10000LL));
}

// Rumble in place of a constant force. SDL ends a rumble after its
// duration, so a running effect is renewed well before that.
class TRumbleEffect : public TVindralEffect {
 public:
  static constexpr uint32_t kRumbleMs = 10000;
  // Well under kRumbleMs, so a renewal that comes a few seconds late still arrives before the
  // rumble runs out.
  static constexpr std::chrono::milliseconds kRenew{4000};

  TRumbleEffect(std::shared_ptr<TJoy> joy, const TVindralEffectParams& p) : joy_(std::move(joy)), strength_(RumbleStrength(p)) {}
  // The order matters: the thread is told to quit and joined before the final zero rumble, so it
  // cannot switch the motor on again afterwards. Joining is also required because the thread uses
  // this object's members.
  ~TRumbleEffect() override {
    {
      std::lock_guard lock(m_);
      quit_ = true;
    }
    cv_.notify_all();
    if (renew_.joinable()) renew_.join();
    if (running_) SDL_JoystickRumble(joy_->joystick, 0, 0, 0);
  }
  // The iteration count and flags are not used; the rumble goes on until Stop or destruction.
  int32_t Start(uint32_t, uint32_t) override {
    uint16_t s;
    {
      std::lock_guard lock(m_);
      running_ = true;
      s = strength_;
    }
    // The thread is made at the first Start and kept through later Stop and Start calls, idling
    // while running_ is false.
    if (!renew_.joinable()) renew_ = std::thread([this] { Renew(); });
    return SDL_JoystickRumble(joy_->joystick, s, s, kRumbleMs) == 0 ? 0 : kVindralFail;
  }
  int32_t Stop() override {
    {
      std::lock_guard lock(m_);
      running_ = false;
    }
    return SDL_JoystickRumble(joy_->joystick, 0, 0, 0) == 0 ? 0 : kVindralFail;
  }
  // Recomputes the strength whatever the flags say. A running rumble changes at once; a stopped
  // one keeps the new strength for the next Start.
  int32_t SetParameters(const TVindralEffectParams& p, uint32_t) override {
    bool running;
    uint16_t s = RumbleStrength(p);
    {
      std::lock_guard lock(m_);
      strength_ = s;
      running = running_;
    }
    if (running) SDL_JoystickRumble(joy_->joystick, s, s, kRumbleMs);
    return 0;
  }

 private:
  void Renew() {
    std::unique_lock lock(m_);
    while (!quit_) {
      // Wakes after four seconds, or at once when quit_ is set. The predicate filters out spurious
      // wake-ups, which would otherwise renew too early.
      cv_.wait_for(lock, kRenew, [this] { return quit_; });
      if (quit_ || !running_) continue;
      const uint16_t s = strength_;
      // Released so that Start, Stop and SetParameters need not wait for SDL; the strength was
      // copied while the lock was held.
      lock.unlock();
      SDL_JoystickRumble(joy_->joystick, s, s, kRumbleMs);
      lock.lock();
    }
  }

  std::shared_ptr<TJoy> joy_;
  std::mutex m_;
  std::condition_variable cv_;
  bool running_ = false;
  bool quit_ = false;
  uint16_t strength_;
  std::thread renew_;
};

// Converts the description to SDL's units: microseconds become milliseconds, and levels out of
// 10000 become 16-bit levels. Gain has no field here and is set on the device by the callers.
SDL_HapticEffect HapticConstant(const TVindralEffectParams& p) {
  SDL_HapticEffect e{};
  e.type = SDL_HAPTIC_CONSTANT;
  e.constant.direction.type = SDL_HAPTIC_CARTESIAN;
  e.constant.direction.dir[0] = p.rglDirection[0];
  e.constant.direction.dir[1] = p.rglDirection[1];
  // The all-ones duration means endless and must be tested before dividing, or it would become a
  // finite 4294967 ms. An ordinary 2500000 becomes 2500 ms.
  e.constant.length = p.dwDuration == 0xFFFFFFFFu ? SDL_HAPTIC_INFINITY
                                                   : static_cast<Uint32>(std::min<uint64_t>(p.dwDuration / 1000, 0x7FFFFFFF));
  // SDL's field has 16 bits, so longer delays stop at 65535 ms instead of wrapping: 70 seconds
  // would otherwise become 4464 ms.
  e.constant.delay = static_cast<Uint16>(std::min<uint32_t>(p.dwStartDelay / 1000, 0xFFFF));
  // The sign is kept, as it reverses the force: 5000 gives 16383 and -10000 gives -32767. The
  // clamp comes before the narrowing so that larger input cannot wrap.
  e.constant.level = static_cast<Sint16>(std::clamp<int64_t>(static_cast<int64_t>(p.constant.lMagnitude) * 32767 / 10000, -32767, 32767));
  e.constant.attack_length = static_cast<Uint16>(std::min<uint32_t>(p.envelope.dwAttackTime / 1000, 0xFFFF));
  // Capping at 10000 first also keeps the product within 32 bits. A level of 2500 gives 16383.
  e.constant.attack_level = static_cast<Uint16>(std::min<uint32_t>(p.envelope.dwAttackLevel, 10000) * 65535 / 10000);
  e.constant.fade_length = static_cast<Uint16>(std::min<uint32_t>(p.envelope.dwFadeTime / 1000, 0xFFFF));
  e.constant.fade_level = static_cast<Uint16>(std::min<uint32_t>(p.envelope.dwFadeLevel, 10000) * 65535 / 10000);
  return e;
}

// Owns an effect slot on the haptic device. Its share of the controller keeps the haptic handle
// open until the destructor has freed the slot, even if the device object went earlier.
class THapticEffect : public TVindralEffect {
 public:
  THapticEffect(std::shared_ptr<TJoy> joy, int id) : joy_(std::move(joy)), id_(id) {}
  ~THapticEffect() override { SDL_HapticDestroyEffect(joy_->haptic, id_); }
  int32_t Start(uint32_t iterations, uint32_t) override {
    // Passes on the all-ones count as SDL's endless run; other counts go through unchanged.
    const Uint32 n = iterations == 0xFFFFFFFFu ? SDL_HAPTIC_INFINITY : iterations;
    return SDL_HapticRunEffect(joy_->haptic, id_, n) == 0 ? 0 : kVindralFail;
  }
  int32_t Stop() override { return SDL_HapticStopEffect(joy_->haptic, id_) == 0 ? 0 : kVindralFail; }
  int32_t SetParameters(const TVindralEffectParams& p, uint32_t flags) override {
    // SDL's gain runs from 0 to 100 and belongs to the whole device, so this also changes the
    // controller's other effects. A gain of 7550 becomes 75.
    if ((flags & DIEP_GAIN) && (joy_->hapticFeatures & SDL_HAPTIC_GAIN))
      SDL_HapticSetGain(joy_->haptic, static_cast<int>(std::min<uint32_t>(p.dwGain, 10000) / 100));
    // SDL takes a complete effect on update, so it is rebuilt in full whichever flag was given.
    SDL_HapticEffect e = HapticConstant(p);
    return SDL_HapticUpdateEffect(joy_->haptic, id_, &e) == 0 ? 0 : kVindralFail;
  }

 private:
  std::shared_ptr<TJoy> joy_;
  int id_;
};

// The system keyboard and mouse: made, never read.
class TSystemDevice : public TVindralDevice {
 public:
  int32_t SetDataFormat(TVindralDataFormat) override { return 0; }
  int32_t SetCooperativeLevel(void*, uint32_t) override { return 0; }
  int32_t SetAxisRange(uint32_t, int32_t, int32_t) override { return kVindralUnsupported; }
  int32_t SetAutoCenter(bool) override { return kVindralUnsupported; }
  int32_t Acquire() override { return 0; }
  int32_t Unacquire() override { return 0; }
  int32_t CreateEffect(TVindralEffectType, const TVindralEffectParams&, std::unique_ptr<TVindralEffect>&) override {
    return kVindralUnsupported;
  }
};

class TJoystickDevice : public TVindralDevice {
 public:
  explicit TJoystickDevice(std::shared_ptr<TJoy> joy) : joy_(std::move(joy)) {}
  int32_t SetDataFormat(TVindralDataFormat f) override { return f == TVindralDataFormat::Joystick ? 0 : kVindralFail; }
  int32_t SetCooperativeLevel(void*, uint32_t) override { return 0; }
  int32_t SetAxisRange(uint32_t offset, int32_t, int32_t) override {
    // Offsets count bytes with four per axis: offset 8 is axis 2 and needs a controller with at
    // least three axes. The range itself is not used, since SDL already reports axes as signed
    // 16-bit values.
    return static_cast<int>(offset / 4) < SDL_JoystickNumAxes(joy_->joystick) ? 0 : kVindralUnsupported;
  }
  int32_t SetAutoCenter(bool on) override {
    // Rumble-only pads have no haptic handle or lack this feature, so callers must expect the
    // unsupported code from working controllers.
    if (!joy_->haptic || !(joy_->hapticFeatures & SDL_HAPTIC_AUTOCENTER)) return kVindralUnsupported;
    return SDL_HapticSetAutocenter(joy_->haptic, on ? 100 : 0) == 0 ? 0 : kVindralFail;
  }
  int32_t Acquire() override { return 0; }
  int32_t Unacquire() override { return 0; }
  int32_t CreateEffect(TVindralEffectType type, const TVindralEffectParams& p,
                       std::unique_ptr<TVindralEffect>& out) override {
    // Both ways below produce a constant force, so other types are refused before any device
    // setting changes.
    if (type != TVindralEffectType::ConstantForce) return kVindralUnsupported;
    if (joy_->HasConstant()) {
      if (joy_->hapticFeatures & SDL_HAPTIC_GAIN)
        SDL_HapticSetGain(joy_->haptic, static_cast<int>(std::min<uint32_t>(p.dwGain, 10000) / 100));
      SDL_HapticEffect e = HapticConstant(p);
      const int id = SDL_HapticNewEffect(joy_->haptic, &e);
      // A negative id means SDL could not create the effect; control then falls through to rumble
      // if the pad has it.
      if (id >= 0) {
        out = std::make_unique<THapticEffect>(joy_, id);
        return 0;
      }
    }
    if (joy_->HasRumble()) {
      out = std::make_unique<TRumbleEffect>(joy_, p);
      return 0;
    }
    return kVindralUnsupported;
  }

 private:
  std::shared_ptr<TJoy> joy_;
};

// Returns null if the joystick cannot be opened. A haptic part that fails to open is no error: the
// features stay 0 and the pad can still serve through rumble. The index is SDL's current device
// index, which can shift when controllers come or go.
std::shared_ptr<TJoy> OpenJoy(const std::shared_ptr<TSubsystems>& subsystems, int index) {
  auto joy = std::make_shared<TJoy>();
  joy->subsystems = subsystems;
  joy->joystick = SDL_JoystickOpen(index);
  if (!joy->joystick) return nullptr;
  if (subsystems->haptic && SDL_JoystickIsHaptic(joy->joystick) == SDL_TRUE) {
    joy->haptic = SDL_HapticOpenFromJoystick(joy->joystick);
    if (joy->haptic) joy->hapticFeatures = SDL_HapticQuery(joy->haptic);
  }
  return joy;
}

class TSdlInput : public TVindralInput {
 public:
  explicit TSdlInput(std::shared_ptr<TSubsystems> s) : subsystems_(std::move(s)) {}
  int32_t CreateKeyboard(std::unique_ptr<TVindralDevice>& out) override {
    out = std::make_unique<TSystemDevice>();
    return 0;
  }
  int32_t CreateMouse(std::unique_ptr<TVindralDevice>& out) override {
    out = std::make_unique<TSystemDevice>();
    return 0;
  }
  int32_t EnumDevices(bool forceFeedbackOnly, const std::function<void(const TVindralInstance&)>& each) override {
    // Lets SDL notice attached and removed controllers before they are counted.
    SDL_JoystickUpdate();
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
      const char* name = SDL_JoystickNameForIndex(i);
      if (forceFeedbackOnly) {
        // Force feedback can be judged only on an open controller. This probe closes at the end of
        // the block, before the callback runs, and CreateDevice opens the controller again.
        auto joy = OpenJoy(subsystems_, i);
        if (!joy || !(joy->HasConstant() || joy->HasRumble())) continue;
      }
      // SDL may return a null name, from which a std::string must not be built.
      each(TVindralInstance{i, name ? name : ""});
    }
    return 0;
  }
  int32_t CreateDevice(const TVindralInstance& instance, std::unique_ptr<TVindralDevice>& out) override {
    auto joy = OpenJoy(subsystems_, instance.index);
    if (!joy) return kVindralFail;
    out = std::make_unique<TJoystickDevice>(std::move(joy));
    return 0;
  }

 private:
  std::shared_ptr<TSubsystems> subsystems_;
};

class TSdlVindralSystem : public TVindralSystem {
 public:
  int32_t DirectInput8Create(std::unique_ptr<TVindralInput>& out) override {
    // Shared by the input and the controllers it opens, so SDL stays up until the last of them
    // goes. Missing joystick support is a failure, while missing haptic support still leaves
    // rumble.
    auto s = std::make_shared<TSubsystems>();
    if (!s->joystick) return kVindralFail;
    out = std::make_unique<TSdlInput>(std::move(s));
    return 0;
  }
};

}  // namespace

std::unique_ptr<TVindralSystem> MakeVindralSdlSystem() { return std::make_unique<TSdlVindralSystem>(); }
