// The sound component's output on SDL's audio device.
#include <SDL.h>

#include "devices/sound/KesraDevice.h"

namespace {

class TKesraSdlDevice : public TKesraDevice {
 public:
  ~TKesraSdlDevice() override { Close(); }

  bool Open() override {
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    if (OpenDevice()) return true;
    // No sound card (the driver starts but opens no device): the component
    // runs without a device. No stand-in driver, which would count silent
    // sounds as playing.
    Close();
    return false;
  }

  void Close() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (subsystem_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_ = false;
    }
  }

  uint32_t OutputRate() const override { return rate_; }

 private:
  bool OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    rate_ = static_cast<uint32_t>(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<TKesraSdlDevice*>(userdata);
    self->core_->Render(std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2),
                        self->rate_);
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  uint32_t rate_ = 44100;
};

}  // namespace

std::unique_ptr<TKesraDevice> MakeKesraSdlDevice() { return std::make_unique<TKesraSdlDevice>(); }
