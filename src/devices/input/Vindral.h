// The input component: game controllers and their force feedback. Device
// indices: 0 keyboard, 1 mouse, 2 .. JoyCount+1 the controllers in the
// order they were created, force-feedback ones first, at most 16. No device
// state is ever read; the keyboard and mouse reach the game through the
// window's events, the pad serves only for vibration.
//
// Its log "vindral.debug" takes failed checks with vnoDebugMessage; with
// vnoExceptOnError they raise EVindral. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/common/DebugOptions.h"
#include "devices/common/DeviceUnit.h"
#include "devices/input/VindralBackend.h"
#include "platform/Exception.h"

class EVindral : public Exception {
 public:
  using Exception::Exception;
};

enum TVindralDebugOptionItem { vnoHaltOnError, vnoDebugMessage, vnoExceptOnError };
using TVindralDebugOption = TDebugOptionSet<TVindralDebugOptionItem>;

constexpr int kVindralMaxJoysticks = 16;

class TVindral {
 public:
  // Window: the owner window (opaque). System: SDL's when empty.
  explicit TVindral(void* window = nullptr, std::unique_ptr<TVindralSystem> system = nullptr);
  ~TVindral();
  TVindral(const TVindral&) = delete;
  TVindral& operator=(const TVindral&) = delete;

  // Properties, set before Loaded.
  void SetDebugOption(TVindralDebugOption value);
  TVindralDebugOption DebugOption() const { return debugOption_; }
  int DeadZone = 30;  // stored only
  bool AutoInitialize = true;
  bool BackGround = false;
  void SetLogFolder(const std::string& folder) { unit_.SetLogFolder(folder); }

  void Loaded();
  // (Re)creates the input system and every device; free any effect first.
  void Initialize();

  int JoyCount() const { return joyCount_; }
  bool HasForceFeedback(int index) const;
  // The controller of a device index 2 .. JoyCount+1; nullptr after a
  // report otherwise.
  TVindralDevice* GetJoystick(int index);
  void SetAutoCenter(int index, bool on);

  const std::vector<std::string>& ProductNames() const { return productNames_; }
  const std::array<std::array<uint8_t, 40>, 2>& KeyMap() const { return keyMap_; }
  TVindralInput* DirectInput() const { return input_.get(); }
  TVindralDevice* Keyboard() const { return keyboard_.get(); }
  TVindralDevice* Mouse() const { return mouse_.get(); }
  void* Window() const { return window_; }

  void VindralDebugLog(std::string_view message);
  int32_t VindralCheck(int32_t code, std::string_view message);
  TDeviceUnit& Unit() { return unit_; }

 private:
  void ReleaseAll();
  void MakeSystemDevice(bool keyboard);
  void EnumJoysticksCallback(const TVindralInstance& instance);

  void* window_;
  std::unique_ptr<TVindralSystem> system_;
  TDeviceUnit unit_;
  TVindralDebugOption debugOption_;
  std::unique_ptr<TVindralInput> input_;
  std::unique_ptr<TVindralDevice> keyboard_, mouse_;
  std::vector<std::string> productNames_;
  std::array<std::unique_ptr<TVindralDevice>, kVindralMaxJoysticks> joysticks_;
  std::array<std::array<uint8_t, 40>, 2> keyMap_{};
  int joyCount_ = 0;
  std::array<bool, kVindralMaxJoysticks + 2> forceFeedback_{};
  bool enumForceFeedback_ = false;
};
