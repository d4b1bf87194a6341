// An input system for tests: the attached pads, the results of every call
// and a record of what was asked of each device and effect.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/input/VindralBackend.h"

// Shared by the fake objects below, which hold a reference to it and write to it even in their
// destructors, so it must outlive them. Log entries are appended and not removed by the fakes, so
// a test can still read them after the device or effect is gone.
struct TVindralFakeState {
  // One attached controller. Its position in pads is the handle that enumeration reports, so
  // reordering pads invalidates instances already handed out.
  struct TPad {
    std::string name;
    bool forceFeedback = false;
    bool createFails = false;
    int32_t formatResult = 0;
    // Separate results for the two cooperative levels let a test refuse exclusive access and still
    // accept the non-exclusive one.
    int32_t exclusiveResult = 0;
    int32_t nonExclusiveResult = 0;
    int32_t createEffectResult = 0;
  };
  struct TEffectLog {
    TVindralEffectType type;
    TVindralEffectParams created;
    std::vector<std::pair<uint32_t, uint32_t>> starts;  // iterations, flags
    int stops = 0;
    std::vector<std::pair<uint32_t, TVindralEffectParams>> updates;  // flags, description
    // Cleared by the effect's destructor, which lets a test check that effects are freed before
    // their device.
    bool alive = true;
  };
  struct TDeviceLog {
    std::string name;  // "keyboard", "mouse" or the pad's name
    TVindralDataFormat format{};
    std::vector<uint32_t> cooperativeLevels;
    std::vector<uint32_t> axisOffsets;
    std::vector<bool> autoCenter;
    int acquires = 0, unacquires = 0;
    bool alive = true;
  };

  int32_t createResult = 0;
  int32_t keyboardCreate = 0, keyboardFormat = 0, keyboardCooperative = 0;
  int32_t mouseCreate = 0, mouseFormat = 0, mouseCooperative = 0;
  std::vector<TPad> pads;
  std::vector<TDeviceLog> devices;
  std::vector<TEffectLog> effects;
  int inputsAlive = 0;

  // Counts the devices not yet destroyed, system keyboard and mouse included; effects and inputs
  // are not part of it.
  int Alive() const {
    int n = 0;
    for (auto& d : devices) n += d.alive;
    return n;
  }
};

class TVindralFakeEffect : public TVindralEffect {
 public:
  // Keeps an index and not a pointer to the log entry, because a later push_back may move the
  // vector's elements.
  TVindralFakeEffect(TVindralFakeState& s, size_t i) : s_(s), i_(i) {}
  ~TVindralFakeEffect() override { s_.effects[i_].alive = false; }
  int32_t Start(uint32_t iterations, uint32_t flags) override {
    s_.effects[i_].starts.push_back({iterations, flags});
    return 0;
  }
  int32_t Stop() override {
    ++s_.effects[i_].stops;
    return 0;
  }
  int32_t SetParameters(const TVindralEffectParams& p, uint32_t flags) override {
    s_.effects[i_].updates.push_back({flags, p});
    return 0;
  }

 private:
  TVindralFakeState& s_;
  size_t i_;
};

// A pad_ of -1 marks the keyboard or mouse. The format and system cooperative results are fixed
// when the device is made, while a pad's cooperative and effect results are read from the state at
// the call, so a test can change those in between.
class TVindralFakeDevice : public TVindralDevice {
 public:
  TVindralFakeDevice(TVindralFakeState& s, size_t log, int pad, int32_t format, int32_t coop)
      : s_(s), log_(log), pad_(pad), format_(format), coop_(coop) {}
  ~TVindralFakeDevice() override { s_.devices[log_].alive = false; }
  int32_t SetDataFormat(TVindralDataFormat f) override {
    s_.devices[log_].format = f;
    return format_;
  }
  int32_t SetCooperativeLevel(void*, uint32_t flags) override {
    // Recorded before the result is chosen, so a refused level shows up too. Flags 5 (exclusive,
    // foreground) return exclusiveResult and flags 10 (non-exclusive, background) return
    // nonExclusiveResult; a retry after a refusal leaves both entries in order.
    s_.devices[log_].cooperativeLevels.push_back(flags);
    if (pad_ < 0) return coop_;
    const auto& p = s_.pads[static_cast<size_t>(pad_)];
    return (flags & DISCL_EXCLUSIVE) ? p.exclusiveResult : p.nonExclusiveResult;
  }
  int32_t SetAxisRange(uint32_t offset, int32_t min, int32_t max) override {
    // The full signed 16-bit range is the one that gets logged; another range also succeeds but
    // leaves no entry, so a missing offset can mean a wrong range.
    if (min == -32768 && max == 32767) s_.devices[log_].axisOffsets.push_back(offset);
    return 0;
  }
  int32_t SetAutoCenter(bool on) override {
    s_.devices[log_].autoCenter.push_back(on);
    return 0;
  }
  int32_t Acquire() override {
    ++s_.devices[log_].acquires;
    return 0;
  }
  int32_t Unacquire() override {
    ++s_.devices[log_].unacquires;
    return 0;
  }
  int32_t CreateEffect(TVindralEffectType type, const TVindralEffectParams& p,
                       std::unique_ptr<TVindralEffect>& out) override {
    // The keyboard and mouse refuse effects. A failing code returns before anything is logged and
    // leaves the caller's pointer as it was.
    const int32_t code = pad_ < 0 ? kVindralUnsupported : s_.pads[static_cast<size_t>(pad_)].createEffectResult;
    if (code != 0) return code;
    s_.effects.push_back({type, p, {}, 0, {}, true});
    // The entry was just appended, so its index is size minus one: the first effect gets 0.
    out = std::make_unique<TVindralFakeEffect>(s_, s_.effects.size() - 1);
    return 0;
  }

 private:
  TVindralFakeState& s_;
  size_t log_;
  int pad_;
  int32_t format_, coop_;
};

class TVindralFakeInput : public TVindralInput {
 public:
  // Raised here and lowered in the destructor, so a value above 1 shows that a new input was made
  // before the old one went.
  explicit TVindralFakeInput(TVindralFakeState& s) : s_(s) { ++s_.inputsAlive; }
  ~TVindralFakeInput() override { --s_.inputsAlive; }
  int32_t CreateKeyboard(std::unique_ptr<TVindralDevice>& out) override {
    return Make("keyboard", -1, s_.keyboardCreate, s_.keyboardFormat, s_.keyboardCooperative, out);
  }
  int32_t CreateMouse(std::unique_ptr<TVindralDevice>& out) override {
    return Make("mouse", -1, s_.mouseCreate, s_.mouseFormat, s_.mouseCooperative, out);
  }
  int32_t EnumDevices(bool forceFeedbackOnly, const std::function<void(const TVindralInstance&)>& each) override {
    for (size_t i = 0; i < s_.pads.size(); ++i)
      if (!forceFeedbackOnly || s_.pads[i].forceFeedback) each({static_cast<int>(i), s_.pads[i].name});
    return 0;
  }
  int32_t CreateDevice(const TVindralInstance& instance, std::unique_ptr<TVindralDevice>& out) override {
    // An index outside pads throws std::out_of_range here instead of returning a code.
    const auto& p = s_.pads.at(static_cast<size_t>(instance.index));
    return Make(p.name, instance.index, p.createFails ? kVindralFail : 0, p.formatResult, 0, out);
  }

 private:
  // Common to keyboard, mouse and pads. A non-zero create code returns before a log entry exists,
  // so devices lists successful creations in their order.
  int32_t Make(const std::string& name, int pad, int32_t create, int32_t format, int32_t coop,
               std::unique_ptr<TVindralDevice>& out) {
    if (create != 0) return create;
    s_.devices.push_back({});
    s_.devices.back().name = name;
    out = std::make_unique<TVindralFakeDevice>(s_, s_.devices.size() - 1, pad, format, coop);
    return 0;
  }
  TVindralFakeState& s_;
};

class TVindralFakeSystem : public TVindralSystem {
 public:
  explicit TVindralFakeSystem(TVindralFakeState& s) : s_(s) {}
  int32_t DirectInput8Create(std::unique_ptr<TVindralInput>& out) override {
    // A failure code is returned without making an input, so inputsAlive does not change.
    if (s_.createResult != 0) return s_.createResult;
    out = std::make_unique<TVindralFakeInput>(s_);
    return 0;
  }

 private:
  TVindralFakeState& s_;
};
