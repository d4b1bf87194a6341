/*
 * Binds waves to playback channels and reports failed device calls. Loaded applies the debug
 * options and runs Initialize, which builds the channels before opening the output, so they exist
 * even when it does not open. SetWaveData then gives a channel its buffer, and the play calls act
 * on that buffer or do nothing without one. Device results come from the core's table and pass
 * through KesraCheck, which logs a failure and, by option, raises or halts.
 */
#include "devices/sound/Kesra.h"

#include <cstdio>

#include "devices/sound/KesraWave.h"

TKesraListener::TKesraListener(TKesra* owner) : Owner(owner) {
  if (owner->HasListener3D())
    owner->KesraCheck(owner->Device()->Core()->Result(TKesraCall::SetListenerParameters),
                      "Listenerに指定されたパラメータが不適切です");
}

// --- channel ---------------------------------------------------------------

TKesraChannel::TKesraChannel(TKesra* owner) : Params3D(this), owner_(owner) {}

// The buffer is released without being stopped: a duplicate ends with it.
TKesraChannel::~TKesraChannel() = default;

void TKesraChannel::SetWaveData(TKesraGenWave* wave) {
  if (!owner_->Initialized()) return;
  if (shared_ && wave == wave_) return;  // a playing stream goes on undisturbed
  // The wave co-owns a stream's buffer, so dropping the reference alone would leave it sounding.
  if (shared_ && buffer_) buffer_->Stop();
  buffer_.reset();
  if (!wave) {
    wave_ = nullptr;
    shared_ = false;
    return;
  }
  TKesraCore& core = *owner_->Device()->Core();
  if ((wave->Stream() || wave->UseFX()) && wave->Buffer()) {
    buffer_ = wave->Buffer();
    wave->Channel = this;
  } else {
    int32_t code = core.Result(TKesraCall::DuplicateSoundBuffer);
    // A device failure keeps its own code; a missing buffer becomes InvalidParam, which keeps the
    // Duplicate call below from a null pointer.
    if (code == 0 && !wave->Buffer()) code = kesra_code::InvalidParam;
    if (owner_->KesraCheck(code, "setWaveData サウンドバッファの複製に失敗しました") == 0) {
      auto dup = wave->Buffer()->Duplicate();
      // If this check fails, dup goes out of scope and its destructor takes the voice out of the
      // mixer.
      if (owner_->KesraCheck(core.Result(TKesraCall::QueryDuplicate8), "setWaveData QueryInterfaceに失敗しました") == 0)
        buffer_ = std::move(dup);
    }
  }
  shared_ = wave->Stream();
  wave_ = wave;
}

void TKesraChannel::Play() {
  if (!buffer_) return;
  buffer_->SetCurrentPosition(0);
  buffer_->Play(0);
}

void TKesraChannel::PlayLoop() {
  if (!buffer_) return;
  buffer_->SetCurrentPosition(0);
  buffer_->Play(kPlayLooping);
}

void TKesraChannel::Stop() {
  if (buffer_) buffer_->Stop();
}

// The level lives in the buffer, not the channel: it is lost without one, and a newly bound
// duplicate starts at its wave's volume.
void TKesraChannel::SetVolume(int32_t value) {
  if (buffer_) buffer_->SetVolume(value);
}

uint32_t TKesraChannel::GetStatus() { return buffer_ ? buffer_->GetStatus() : 0; }

// --- component -------------------------------------------------------------

TKesra::TKesra(void* window, std::unique_ptr<TKesraDevice> device)
    : window_(window),
      device_(device ? std::move(device) : MakeKesraSdlDevice()),
      unit_(std::make_shared<TDeviceUnit>("Kesra_DebugLog.txt", TDeviceLogStyle::Debug)) {
  SetDebugOption({ksoHaltOnError});
}

TKesra::~TKesra() {
  FreeChannels();
  listener_.reset();
  // A raised report (or a log file error) cannot leave a destructor.
  try {
    // Each release has its own try, so a raise in one skips neither the others nor the final
    // Close.
    if (listener3D_) KesraCheck(device_->Core()->Result(TKesraCall::ReleaseListener3D), "DirectSound3D Listnerの解放に失敗しました");
  } catch (const Exception&) {
  }
  try {
    if (primaryBuffer_) KesraCheck(device_->Core()->Result(TKesraCall::ReleasePrimaryBuffer), "一次バッファの解放に失敗しました");
  } catch (const Exception&) {
  }
  try {
    if (opened_) KesraCheck(device_->Core()->Result(TKesraCall::ReleaseDevice), "DirectSoundの解放に失敗しました");
  } catch (const Exception&) {
  }
  if (opened_) device_->Close();
}

void TKesra::SetDebugOption(TKesraDebugOption value) {
  debugOption_ = value;
  unit_->HaltFlag = value.Contains(ksoHaltOnError);
  unit_->LogFlag = value.Contains(ksoDebugMessage);
  unit_->ThirdFlag = value.Contains(ksoExceptOnError);
}

void TKesra::Loaded() {
  SetDebugOption(debugOption_);
  Initialize();
}

void TKesra::FreeChannels() {
  for (auto& c : channels_) c.reset();
  channels_.clear();
}

bool TKesra::Initialize() {
  FreeChannels();
  channels_.reserve(channelCount_);
  for (uint32_t i = 0; i < channelCount_; ++i) channels_.push_back(std::make_unique<TKesraChannel>(this));
  initialized_ = false;
  // opened_ survives a second Initialize, so the device is not opened twice, but the channels are
  // rebuilt and earlier channel pointers become invalid.
  if (!opened_) opened_ = device_->Open();
  if (!opened_) return false;
  // Set before the checks: a failure in them is reported, yet the component still counts as
  // initialised.
  initialized_ = true;
  TKesraCore& core = *device_->Core();
  KesraCheck(core.Result(TKesraCall::SetCooperativeLevel), "DirectSoundの協調レベルの設定に失敗しました");
  primaryBuffer_ = KesraCheck(core.Result(TKesraCall::CreatePrimaryBuffer), "一次バッファの作成に失敗しました") == 0;
  if (use3D_ && primaryBuffer_) {
    listener3D_ = KesraCheck(core.Result(TKesraCall::QueryListener3D), "DirectSound3D Listenerの作成に失敗しました") == 0;
    listener_.reset();
    // listener3D_ must be settled by now, because the constructor checks the parameter call only
    // when it is set.
    listener_ = std::make_unique<TKesraListener>(this);
  }
  return true;
}

TKesraChannel* TKesra::GetChannel(int index) {
  if (index >= 0 && static_cast<size_t>(index) < channels_.size()) return channels_[static_cast<size_t>(index)].get();
  char text[160];
  std::snprintf(text, sizeof text, "チャンネル番号%dは無効です、%d～%dの範囲で指定してください", index, 0,
                static_cast<int>(channels_.size()) - 1);
  KesraDebugLog(text);
  // KesraDebugLog does not halt by itself; with the raise flag it has already thrown and this is
  // not reached.
  if (unit_->HaltFlag) unit_->Halt();
  return nullptr;
}

void TKesra::KesraDebugLog(std::string_view message) {
  unit_->WriteLine(message);
  if (unit_->ThirdFlag) throw EKesra(std::string(message));
}

int32_t TKesra::KesraCheck(int32_t code, std::string_view message) {
  if (code == 0) return 0;
  KesraDebugLog(std::string(message) + ErrorCodeSuffix(code));
  if (unit_->HaltFlag) unit_->Halt();
  return code;
}
