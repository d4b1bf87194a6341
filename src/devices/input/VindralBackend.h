// What the input component works on: an input system that makes the system
// keyboard and mouse and enumerates and creates game controllers, and the
// force-feedback effects of a controller. The SDL backend maps them onto
// SDL joysticks and haptics (rumble counts as force feedback); the fake
// backend answers from tables. Result codes: 0 success, negative HRESULT-
// style values on failure. Windows are opaque handles. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Cooperative levels.
constexpr uint32_t DISCL_EXCLUSIVE = 1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 2;
constexpr uint32_t DISCL_FOREGROUND = 4;
constexpr uint32_t DISCL_BACKGROUND = 8;

// Effect start and parameter flags.
constexpr uint32_t DIES_SOLO = 1;
constexpr uint32_t DIES_NODOWNLOAD = 0x80000000u;
constexpr uint32_t DIEP_SAMPLEPERIOD = 2;
constexpr uint32_t DIEP_GAIN = 4;
constexpr uint32_t DIEP_DIRECTION = 0x40;
constexpr uint32_t DIEP_TYPESPECIFICPARAMS = 0x100;

constexpr int32_t kVindralFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kVindralUnsupported = static_cast<int32_t>(0x80004001u);

enum class TVindralDataFormat { Keyboard, Mouse, Joystick };

// The effect types (DirectInput's predefined effect GUIDs).
enum class TVindralEffectType {
  ConstantForce, RampForce, Square, Sine, Triangle, SawtoothUp, SawtoothDown, Spring, Damper, Inertia, Friction
};

struct TDIConstantForce {
  int32_t lMagnitude = 10000;
};
struct TDIRampForce {
  int32_t lStart = 0;
  int32_t lEnd = 10000;
};
struct TDIPeriodic {
  uint32_t dwMagnitude = 10000;
  int32_t lOffset = 0;
  uint32_t dwPhase = 0;
  uint32_t dwPeriod = 125000;  // microseconds
};
struct TDICondition {
  int32_t lOffset = 0;
  int32_t lPositiveCoefficient = 10000;
  int32_t lNegativeCoefficient = 10000;
  uint32_t dwPositiveSaturation = 10000;
  uint32_t dwNegativeSaturation = 10000;
  int32_t lDeadBand = 0;
};
struct TDIEnvelope {
  uint32_t dwSize = 20;
  uint32_t dwAttackLevel = 0;
  uint32_t dwAttackTime = 0;
  uint32_t dwFadeLevel = 0;
  uint32_t dwFadeTime = 0;
};

// An effect description (a DIEFFECT with its blocks by value): Kind says
// which block is the type-specific one, of cbTypeSpecificParams bytes.
struct TVindralEffectParams {
  uint32_t dwSize = 56;
  uint32_t dwFlags = 0;
  uint32_t dwDuration = 0;
  uint32_t dwSamplePeriod = 0;
  uint32_t dwGain = 0;
  uint32_t dwTriggerButton = 0;
  uint32_t dwTriggerRepeatInterval = 0;
  uint32_t cAxes = 0;
  std::array<uint32_t, 3> rgdwAxes{};
  std::array<int32_t, 3> rglDirection{};
  TDIEnvelope envelope;
  uint32_t cbTypeSpecificParams = 0;
  uint8_t kind = 0;  // 0 constant, 1 ramp, 2 periodic, 3 condition
  TDIConstantForce constant;
  TDIRampForce ramp;
  TDIPeriodic periodic;
  TDICondition condition;
  uint32_t dwStartDelay = 0;
};

class TVindralEffect {
 public:
  virtual ~TVindralEffect() = default;
  virtual int32_t Start(uint32_t iterations, uint32_t flags) = 0;
  virtual int32_t Stop() = 0;
  virtual int32_t SetParameters(const TVindralEffectParams& params, uint32_t flags) = 0;
};

// One device: the system keyboard, the system mouse or a controller.
class TVindralDevice {
 public:
  virtual ~TVindralDevice() = default;
  virtual int32_t SetDataFormat(TVindralDataFormat format) = 0;
  virtual int32_t SetCooperativeLevel(void* window, uint32_t flags) = 0;
  virtual int32_t SetAxisRange(uint32_t offset, int32_t min, int32_t max) = 0;
  virtual int32_t SetAutoCenter(bool on) = 0;
  virtual int32_t Acquire() = 0;
  virtual int32_t Unacquire() = 0;
  virtual int32_t CreateEffect(TVindralEffectType type, const TVindralEffectParams& params,
                               std::unique_ptr<TVindralEffect>& out) = 0;
};

struct TVindralInstance {
  int index = 0;  // the system's own handle
  std::string productName;
};

class TVindralInput {
 public:
  virtual ~TVindralInput() = default;
  virtual int32_t CreateKeyboard(std::unique_ptr<TVindralDevice>& out) = 0;
  virtual int32_t CreateMouse(std::unique_ptr<TVindralDevice>& out) = 0;
  // Attached controllers, only those with force feedback when asked.
  virtual int32_t EnumDevices(bool forceFeedbackOnly, const std::function<void(const TVindralInstance&)>& each) = 0;
  virtual int32_t CreateDevice(const TVindralInstance& instance, std::unique_ptr<TVindralDevice>& out) = 0;
};

class TVindralSystem {
 public:
  virtual ~TVindralSystem() = default;
  virtual int32_t DirectInput8Create(std::unique_ptr<TVindralInput>& out) = 0;
};

// SDL joysticks and haptics.
std::unique_ptr<TVindralSystem> MakeVindralSdlSystem();
