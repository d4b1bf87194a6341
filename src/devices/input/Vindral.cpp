/*
 * Opens the keyboard, the mouse and a limited number of joysticks, and fills a fixed key map.
 * Loaded applies the debug options and may call Initialize, which drops what is held before it
 * builds everything anew. Joysticks are enumerated twice, force-feedback ones first, with
 * enumForceFeedback_ telling the shared callback which pass is running. Callers number joysticks
 * from 2, so joystick n sits in slot n - 2 of joysticks_, while forceFeedback_ uses the caller's
 * number. Failures that pass through VindralCheck are logged and, depending on the options, throw
 * or halt.
 */
#include "devices/input/Vindral.h"

namespace {

// Keyboard scan codes of the key map.
enum : uint8_t {
  DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_0 = 0x0B, DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_Z = 0x2C,
  DIK_X = 0x2D, DIK_C = 0x2E, DIK_SPACE = 0x39, DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49,
  DIK_NUMPAD4 = 0x4B, DIK_NUMPAD6 = 0x4D, DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51,
  DIK_UP = 0xC8, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_DOWN = 0xD0,
};

constexpr uint32_t kAxisOffsets[8] = {0, 4, 8, 12, 16, 20, 24, 28};

}  // namespace

TVindral::TVindral(void* window, std::unique_ptr<TVindralSystem> system)
    : window_(window),
      system_(system ? std::move(system) : MakeVindralSdlSystem()),
      unit_("vindral.debug", TDeviceLogStyle::Debug) {
  SetDebugOption({vnoHaltOnError});
}

TVindral::~TVindral() { ReleaseAll(); }

void TVindral::SetDebugOption(TVindralDebugOption value) {
  debugOption_ = value;
  unit_.HaltFlag = value.Contains(vnoHaltOnError);
  unit_.LogFlag = value.Contains(vnoDebugMessage);
  unit_.ThirdFlag = value.Contains(vnoExceptOnError);
}

// The line is handed to the log before the throw, so the message is not lost when the exception
// unwinds.
void TVindral::VindralDebugLog(std::string_view message) {
  unit_.WriteLine(message);
  if (unit_.ThirdFlag) throw EVindral(std::string(message));
}

// Any code but 0 counts as failure. With vnoExceptOnError the log call throws, so neither the halt
// nor the return is reached.
int32_t TVindral::VindralCheck(int32_t code, std::string_view message) {
  if (code == 0) return 0;
  VindralDebugLog(std::string(message) + ErrorCodeSuffix(code));
  if (unit_.HaltFlag) unit_.Halt();
  return code;
}

void TVindral::Loaded() {
  SetDebugOption(debugOption_);
  if (AutoInitialize) Initialize();
}

// Devices are unacquired and dropped before the input object that made them. Empty slots are
// passed over, so it can run before the first Initialize and again from the destructor.
void TVindral::ReleaseAll() {
  for (auto* d : {&keyboard_, &mouse_}) {
    if (*d) (*d)->Unacquire();
    d->reset();
  }
  // Walks all slots, not just joyCount_ of them: if a check throws in EnumJoysticksCallback, a
  // device is already stored but not yet counted.
  for (auto& j : joysticks_) {
    if (j) j->Unacquire();
    j.reset();
  }
  input_.reset();
  joyCount_ = 0;
}

void TVindral::MakeSystemDevice(bool keyboard) {
  std::unique_ptr<TVindralDevice> d;
  const int32_t code = keyboard ? input_->CreateKeyboard(d) : input_->CreateMouse(d);
  if (VindralCheck(code, keyboard ? "DirectInputDevice(キーボード)の作成に失敗しました"
                                  : "DirectInputDevice(マウス)の作成に失敗しました") != 0 ||
      !d)
    return;
  // Kept because ownership moves to the member on the next line. A failed format or cooperative
  // level is reported, but the device stays in place.
  TVindralDevice* dev = d.get();
  (keyboard ? keyboard_ : mouse_) = std::move(d);
  VindralCheck(dev->SetDataFormat(keyboard ? TVindralDataFormat::Keyboard : TVindralDataFormat::Mouse),
               keyboard ? "DirectInputDeviceのデータフォーマット(キーボード)の指定に失敗しました"
                        : "DirectInputDeviceのデータフォーマット(マウス)の指定に失敗しました");
  VindralCheck(dev->SetCooperativeLevel(window_, DISCL_NONEXCLUSIVE | (BackGround ? DISCL_BACKGROUND : DISCL_FOREGROUND)),
               "DirectInputDeviceの協調レベルの設定に失敗しました");
}

void TVindral::Initialize() {
  ReleaseAll();
  for (auto& set : keyMap_) set.fill(0);
  // The digit row is contiguous: DIK_1 + 8 is 0x0A, the 9 key, and 0 follows at 0x0B. They fill
  // slots 6 to 15.
  const uint8_t buttons0[16] = {DIK_Z, DIK_X, DIK_C, DIK_A, DIK_S, DIK_D, DIK_1, DIK_1 + 1,
                                DIK_1 + 2, DIK_1 + 3, DIK_1 + 4, DIK_1 + 5, DIK_1 + 6, DIK_1 + 7, DIK_1 + 8, DIK_0};
  for (int i = 0; i < 16; ++i) keyMap_[0][static_cast<size_t>(i)] = buttons0[i];
  keyMap_[0][32] = DIK_UP;
  keyMap_[0][33] = DIK_DOWN;
  keyMap_[0][34] = DIK_LEFT;
  keyMap_[0][35] = DIK_RIGHT;
  keyMap_[1][0] = DIK_SPACE;
  keyMap_[1][1] = DIK_ESCAPE;
  // Slots 32 to 35 follow the order of the first set, up, down, left, right; 36 to 39 are the
  // diagonals up-left, up-right, down-left and down-right.
  const uint8_t pad1[8] = {DIK_NUMPAD8, DIK_NUMPAD2, DIK_NUMPAD4, DIK_NUMPAD6,
                           DIK_NUMPAD7, DIK_NUMPAD9, DIK_NUMPAD1, DIK_NUMPAD3};
  for (int i = 0; i < 8; ++i) keyMap_[1][static_cast<size_t>(32 + i)] = pad1[i];

  std::unique_ptr<TVindralInput> input;
  if (VindralCheck(system_->DirectInput8Create(input), "DirectInputの作成に失敗しました") != 0 || !input) return;
  input_ = std::move(input);
  MakeSystemDevice(true);
  MakeSystemDevice(false);

  forceFeedback_.fill(false);
  productNames_.clear();
  joyCount_ = 0;
  // The callback reads this flag, so it must be set before the first pass and cleared before the
  // second.
  enumForceFeedback_ = true;
  input_->EnumDevices(true, [this](const TVindralInstance& i) { EnumJoysticksCallback(i); });
  enumForceFeedback_ = false;
  input_->EnumDevices(false, [this](const TVindralInstance& i) { EnumJoysticksCallback(i); });
  if (keyboard_) keyboard_->Acquire();
  if (mouse_) mouse_->Acquire();
}

// Example: a force-feedback pad found in the first pass takes joysticks_[0] and sets
// forceFeedback_[2]. The second pass skips it by product name, and a plain stick then takes
// joysticks_[1] with forceFeedback_[3] false.
void TVindral::EnumJoysticksCallback(const TVindralInstance& instance) {
  if (!enumForceFeedback_) {
    // Created in the force-feedback pass already.
    for (size_t i = 0; i < productNames_.size(); ++i)
      if (forceFeedback_[i + 2] && productNames_[i] == instance.productName) return;
  }
  if (joyCount_ >= kVindralMaxJoysticks) return;
  std::unique_ptr<TVindralDevice> d;
  // A joystick that cannot be created is passed over without a log line and uses up no slot.
  if (input_->CreateDevice(instance, d) != 0 || !d) return;
  TVindralDevice* dev = d.get();
  joysticks_[static_cast<size_t>(joyCount_)] = std::move(d);
  VindralCheck(dev->SetDataFormat(TVindralDataFormat::Joystick),
               "DirectInputDeviceのデータフォーマット(ジョイスティック)の指定に失敗しました");
  const uint32_t side = BackGround ? DISCL_BACKGROUND : DISCL_FOREGROUND;
  // Force feedback in DirectInput needs exclusive access, so that is tried first. Only a failure
  // of the shared fallback is reported.
  if (dev->SetCooperativeLevel(window_, DISCL_EXCLUSIVE | side) != 0)
    VindralCheck(dev->SetCooperativeLevel(window_, DISCL_NONEXCLUSIVE | side),
                 "DirectInputDeviceの協調レベルの設定に失敗しました");
  for (uint32_t offset : kAxisOffsets) dev->SetAxisRange(offset, -32768, 32767);
  productNames_.push_back(instance.productName);
  // Acquired last, since DirectInput refuses changes to the data format and axis range of an
  // acquired device.
  dev->Acquire();
  forceFeedback_[static_cast<size_t>(joyCount_ + 2)] = enumForceFeedback_;
  ++joyCount_;
}

// Numbers 0 and 1 pass the range test but answer false, as entries are set only from 2 on. With
// one joystick the highest accepted number is 2.
bool TVindral::HasForceFeedback(int index) const {
  if (index < 0 || index > joyCount_ + 1) return false;
  return forceFeedback_[static_cast<size_t>(index)];
}

// With two joysticks 2 and 3 are valid. Any other number is logged and gives null, or an exception
// under vnoExceptOnError.
TVindralDevice* TVindral::GetJoystick(int index) {
  if (index >= 2 && index < joyCount_ + 2) return joysticks_[static_cast<size_t>(index - 2)].get();
  VindralDebugLog("無効なジョイスティック番号です。");
  return nullptr;
}

void TVindral::SetAutoCenter(int index, bool on) {
  if (!HasForceFeedback(index)) return;
  // The force-feedback test has already refused numbers below 2, so the slot index cannot be
  // negative.
  TVindralDevice* d = joysticks_[static_cast<size_t>(index - 2)].get();
  if (!d) return;
  // The device is released around the change because DirectInput does not accept the auto-center
  // property while it is acquired.
  d->Unacquire();
  d->SetAutoCenter(on);
  d->Acquire();
}
