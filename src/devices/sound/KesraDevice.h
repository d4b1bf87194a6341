// Where the sound component's mix goes: the audio output behind TKesra.
// The SDL device plays through SDL's audio device; the fake device plays
// nowhere and lets a test pull the mix and make device calls fail.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "devices/sound/KesraBuffer.h"

class TKesraDevice {
 public:
  TKesraDevice() : core_(std::make_shared<TKesraCore>()) {}
  virtual ~TKesraDevice() = default;
  TKesraDevice(const TKesraDevice&) = delete;
  TKesraDevice& operator=(const TKesraDevice&) = delete;

  // Opens the output; false when there is no sound device. From then on
  // the output may render on its own thread until Close.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Frames per second of the output (valid after a successful Open).
  virtual uint32_t OutputRate() const = 0;

  const std::shared_ptr<TKesraCore>& Core() const { return core_; }

 protected:
  std::shared_ptr<TKesraCore> core_;
};

// SDL's audio device, 16-bit stereo at the rate SDL prefers, on the driver
// that SDL_AUDIODRIVER names or else SDL's own choice. When that driver
// opens no device (a machine without a sound card, where SDL picks ALSA and
// fails) there is no device: Open fails.
std::unique_ptr<TKesraDevice> MakeKesraSdlDevice();

// Test device: no thread; Render pulls the mix. SetResult makes a device
// call fail with a code.
class TKesraFakeDevice : public TKesraDevice {
 public:
  explicit TKesraFakeDevice(bool opens = true, uint32_t rate = 44100) : opens_(opens), rate_(rate) {}
  bool Open() override { return open_ = opens_; }
  void Close() override { open_ = false; }
  uint32_t OutputRate() const override { return rate_; }
  bool IsOpen() const { return open_; }

  void SetResult(TKesraCall call, int32_t code) { core_->SetResult(call, code); }
  // Frames of interleaved stereo.
  std::vector<int16_t> Render(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    core_->Render(out, rate_);
    return out;
  }

 private:
  bool opens_;
  uint32_t rate_;
  bool open_ = false;
};
