/*
 * Keeps one effect's description in separate blocks and turns it into a backend effect when Apply
 * runs. SetStyle picks the effect type and which block counts, and EffectParams merges the blocks
 * with the scalars in params_. Apply gets the controller from the owner and creates the effect
 * from that merged description. Before that the setters just store values and Start and Stop do
 * nothing; afterwards a setter also resends the merged description with a flag naming the changed
 * part.
 */
#include "devices/input/VindralFFX.h"

namespace {

struct TStyleRow {
  TVindralEffectType type;
  uint8_t kind;
};
// Indexed by style number, so the row order matters: style 3 gives Sine with kind 2, and kind 2
// gives a block of 16 bytes below.
constexpr TStyleRow kStyles[11] = {
    {TVindralEffectType::ConstantForce, 0}, {TVindralEffectType::RampForce, 1}, {TVindralEffectType::Square, 2},
    {TVindralEffectType::Sine, 2},          {TVindralEffectType::Triangle, 2},  {TVindralEffectType::SawtoothUp, 2},
    {TVindralEffectType::SawtoothDown, 2},  {TVindralEffectType::Spring, 3},    {TVindralEffectType::Damper, 3},
    {TVindralEffectType::Inertia, 3},       {TVindralEffectType::Friction, 3},
};
// Bytes of the block for each kind, four per field: the condition block has six fields, hence 24.
constexpr uint32_t kBlockSizes[4] = {4, 8, 16, 24};

}  // namespace

TVindralFFX::TVindralFFX(TVindral* owner) : owner_(owner) {
  SetStyle(3);
  params_.dwFlags = 0x12;  // cartesian, object offsets
  params_.dwDuration = 0xFFFFFFFFu;
  params_.dwSamplePeriod = 0;
  params_.dwGain = 10000;
  params_.dwTriggerButton = 0xFFFFFFFFu;
  params_.dwTriggerRepeatInterval = 0;
  params_.cAxes = 2;
  params_.dwStartDelay = 0;
}

TVindralFFX::~TVindralFFX() = default;

TVindralEffectParams TVindralFFX::EffectParams() const {
  TVindralEffectParams p = params_;
  p.rgdwAxes = axes_;
  p.rglDirection = direction_;
  p.envelope = envelope_;
  p.kind = kind_;
  p.cbTypeSpecificParams = kBlockSizes[kind_];
  p.constant = constantForce_;
  p.ramp = rampForce_;
  p.periodic = periodic_;
  // The description has room for one condition, so conditions_[1] is not handed over.
  p.condition = conditions_[0];
  return p;
}

void TVindralFFX::SetStyle(uint8_t value) {
  style_ = value;
  if (applied_)
    owner_->VindralCheck(1, "Applyした後でStyleオブジェクトを変更することは出来ません、Styleを変更する前に、Unloadしてください");
  // The bound keeps the table index in range; above 10 the previous type and kind stay.
  if (value <= 10) {
    guid_ = kStyles[value].type;
    kind_ = kStyles[value].kind;
  }
}

void TVindralFFX::Apply(int index) {
  if (!owner_->HasForceFeedback(index)) return;
  if (applied_) {
    owner_->VindralCheck(1, "エフェクトオブジェクトは、すでに他のジョイスティックで使われています");
    return;
  }
  TVindralDevice* joystick = owner_->GetJoystick(index);
  if (!joystick) return;
  std::unique_ptr<TVindralEffect> effect;
  const int32_t code = joystick->CreateEffect(guid_, EffectParams(), effect);
  owner_->VindralCheck(code, "フォースフィードバックエフェクトの作成に失敗しました");
  // Only a created effect counts as applied; a failed one can be tried again.
  if (code == 0 && effect) {
    effect_ = std::move(effect);
    applied_ = true;
  }
}

void TVindralFFX::Start(uint32_t iterations, bool solo) {
  if (effect_) effect_->Start(iterations, DIES_NODOWNLOAD | (solo ? DIES_SOLO : 0));
}

void TVindralFFX::Stop() {
  if (effect_) effect_->Stop();
}

void TVindralFFX::SetDirection(int32_t x, int32_t y) {
  direction_[0] = x;
  direction_[1] = y;
  if (effect_) effect_->SetParameters(EffectParams(), DIEP_DIRECTION);
}

void TVindralFFX::SetGain(uint32_t value) {
  params_.dwGain = value;
  if (effect_) effect_->SetParameters(EffectParams(), DIEP_GAIN);
}

void TVindralFFX::SetSamplePeriod(uint32_t value) {
  params_.dwSamplePeriod = value;
  if (effect_) effect_->SetParameters(EffectParams(), DIEP_SAMPLEPERIOD);
}

// Changes the constant-force block alone; a periodic effect takes its strength from periodic_.
void TVindralFFX::SetMagnitude(int32_t value) {
  constantForce_.lMagnitude = value;
  if (effect_) effect_->SetParameters(EffectParams(), DIEP_TYPESPECIFICPARAMS);
}
