// Game-pad vibration: the one force-feedback effect, the player's choice of
// pattern, the settings mode with its indicator layers and preview, the
// single pulse, and the frame counters that start and stop the effect.
#include "app/SlotMainForm.h"
#include "devices/input/Vindral.h"
#include "devices/input/VindralFFX.h"
#include "runtime/RGameSys.h"

namespace {

// Preview length in frames of types 0..4.
constexpr int32_t kPreviewFrames[] = {5, 30, 15, 8, 22};
constexpr int32_t kPulseFrames = 10;

bool PatternType(int32_t type) { return type >= 1 && type <= 4; }

}  // namespace

void TvrkSlot_00::StartVibration() {
  if (FFEffect) FFEffect->Start(1, true);
}

void TvrkSlot_00::StopVibration() {
  if (FFEffect) FFEffect->Stop();
}

void TvrkSlot_00::InitPad() {
  // The effect belongs to the component's devices: it goes before they are made anew.
  FFEffect.reset();
  vindral_->Initialize();
  if (vindral_->JoyCount() <= 0 || !vindral_->HasForceFeedback(2)) return;
  vindral_->SetAutoCenter(2, false);
  FFEffect = std::make_unique<TVindralFFX>(vindral_.get());
  FFEffect->SetStyle(0);
  FFEffect->SetDirection(1, 1);
  FFEffect->SetGain(10000);
  FFEffect->SetMagnitude(10000);
  FFEffect->SetSamplePeriod(0);
  FFEffect->Apply(2);
}

void TvrkSlot_00::SetVibration(bool enable, int32_t type) {
  VibEnable = enable;
  VibType = type;
  StopVibration();
  if (!VibConfigMode) return;
  for (int32_t i = 1; i <= 6; ++i)
    if (TRGameImage* layer = gameSys_->GetLayer(i)) layer->SetFrame(-1);
  if (!enable) return;
  if (PatternType(type))
    if (TRGameImage* layer = gameSys_->GetLayer(2 + type)) layer->SetFrame(0);
  if (TRGameImage* layer = gameSys_->GetLayer(type <= 0 ? 1 : 2)) layer->SetFrame(0);
  if (!FFEffect) return;
  StartVibration();
  if (type >= 0 && type <= 4) VibOnCount = kPreviewFrames[type];
  VibOffCount = -1;
}

void TvrkSlot_00::MovieVibrationOn() {
  if (FFEffect && VibEnable && VibType == 0) StartVibration();
}

void TvrkSlot_00::MovieVibrationOff() {
  if (FFEffect && VibEnable && VibType == 0) StopVibration();
}

// The frames of an on or off phase of the chosen pattern; a type without a
// pattern keeps the count it has.
int32_t TvrkSlot_00::PhaseLength(bool on, int32_t current) {
  switch (VibType) {
    case 1: return on ? 3000 : 1;
    case 2: return 15;
    case 3: return 8;
    case 4: {
      // -200..198 from two draws; about half fall below 5 and become 5..29.
      int32_t a = random_->Next(200);
      int32_t b = random_->Next(200);
      int32_t r = a + b - 200;
      return r < 5 ? 5 + random_->Next(25) : r;
    }
    default: return current;
  }
}

void TvrkSlot_00::VibrationFrame(bool viewerExists) {
  if (!viewerExists) {
    // The single pulse (and the preview's second count in the settings mode).
    if (VibOnCount > 0 && --VibOnCount <= 0) {
      StopVibration();
      VibOnCount = -1;
    }
    return;
  }
  if (!VibEnable || !FFEffect || VibType <= 0) return;
  // Each phase counts down from a length of at most 3000 and is renewed at
  // 0, so neither counter can run out of range.
  if (VibOnCount < 0) {
    if (--VibOffCount <= 0) {
      StartVibration();
      VibOffCount = -1;
      VibOnCount = PhaseLength(true, VibOnCount);
    }
  } else if (--VibOnCount <= 0) {
    StopVibration();
    VibOnCount = -1;
    VibOffCount = PhaseLength(false, VibOffCount);
  }
}

void TvrkSlot_00::VibrationPreviewFrame() {
  if (!VibConfigMode || !FFEffect) return;
  if (VibOnCount >= 1)
    --VibOnCount;
  else
    StopVibration();
}

void TvrkSlot_00::CmdPadInit() { InitPad(); }

void TvrkSlot_00::CmdPadPulse() {
  if (!FFEffect) return;
  VibOnCount = kPulseFrames;
  StartVibration();
}

void TvrkSlot_00::CmdVibConfigOn() {
  VibConfigMode = true;
  SetVibration(VibEnable, VibType);
}

void TvrkSlot_00::CmdVibConfigOff() {
  VibConfigMode = false;
  StopVibration();
}

void TvrkSlot_00::CmdVibSync() {
  if (VibType != 0)
    SetVibration(true, 0);
  else
    SetVibration(!VibEnable, 0);
}

void TvrkSlot_00::CmdVibMass() {
  if (VibType > 0)
    SetVibration(!VibEnable, VibType);
  else
    SetVibration(true, 1);
}

void TvrkSlot_00::CmdVibIT() {
  if (VibType > 0) SetVibration(VibEnable, 2);
}
void TvrkSlot_00::CmdVibIT2() {
  if (VibType > 0) SetVibration(VibEnable, 3);
}
void TvrkSlot_00::CmdVibET() {
  if (VibType > 0) SetVibration(VibEnable, 1);
}
void TvrkSlot_00::CmdVibRD() {
  if (VibType > 0) SetVibration(VibEnable, 4);
}
