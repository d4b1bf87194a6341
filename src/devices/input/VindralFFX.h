// One force-feedback effect on one controller of the input component. The
// description (type, blocks, direction, gain...) is kept complete so that a
// style can be chosen before Apply creates the effect; afterwards Start and
// Stop drive it and the setters change it at once. Must be freed before the
// input component initialises again or goes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "devices/input/Vindral.h"

class TVindralFFX {
 public:
  explicit TVindralFFX(TVindral* owner);
  ~TVindralFFX();
  TVindralFFX(const TVindralFFX&) = delete;
  TVindralFFX& operator=(const TVindralFFX&) = delete;

  void SetStyle(uint8_t value);
  void Apply(int index);
  void Start(uint32_t iterations, bool solo);
  void Stop();
  void SetDirection(int32_t x, int32_t y);
  void SetGain(uint32_t value);
  void SetSamplePeriod(uint32_t value);
  void SetMagnitude(int32_t value);

  bool Applied() const { return applied_; }
  TVindralEffect* Effect() const { return effect_.get(); }
  uint8_t Style() const { return style_; }
  uint8_t Kind() const { return kind_; }
  TVindralEffectType EffectGuid() const { return guid_; }
  // The description as it is handed over, blocks included.
  TVindralEffectParams EffectParams() const;

 private:
  TVindral* owner_;
  std::unique_ptr<TVindralEffect> effect_;
  bool applied_ = false;
  TDIConstantForce constantForce_;
  TDIRampForce rampForce_;
  TDIPeriodic periodic_;
  TDICondition conditions_[2];
  TDIEnvelope envelope_;
  std::array<uint32_t, 3> axes_{0, 4, 8};
  std::array<int32_t, 3> direction_{0, -1, 0};
  TVindralEffectType guid_ = TVindralEffectType::Sine;
  uint8_t style_ = 0;
  uint8_t kind_ = 2;
  TVindralEffectParams params_;  // the scalar part of the description
};
