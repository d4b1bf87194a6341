// The sound component: the sound device and its playback channels.
//
// TKesra opens one audio device (Loaded / Initialize) and holds ChannelCount
// channels (8). A channel plays one wave at a time through a duplicate of
// the wave's static buffer, so one wave can sound on several channels, each
// with its own position, volume and status. Without a sound device the
// component stays uninitialised: waves made against it have no buffer and
// every channel operation does nothing (GetStatus answers 0).
//
// Volumes are hundredths of a decibel of attenuation: 0 full, -10000 silent.
// Status: 0 silent, 1 playing once, 5 playing looped.
// Main thread only (the device mixes on its own thread behind a lock).
// Waves should be freed before the component; a wave or duplicate that
// outlives it stays safe and silent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/common/DebugOptions.h"
#include "devices/common/DeviceUnit.h"
#include "devices/sound/KesraBuffer.h"
#include "devices/sound/KesraDevice.h"
#include "platform/Exception.h"

class EKesra : public Exception {
 public:
  using Exception::Exception;
};

enum TKesraDebugOptionItem { ksoHaltOnError, ksoDebugMessage, ksoExceptOnError };
using TKesraDebugOption = TDebugOptionSet<TKesraDebugOptionItem>;

class TKesra;
class TKesraChannel;
class TKesraGenWave;

struct TKesraVector {
  float x = 0, y = 0, z = 0;
};

// 3D parameters of a channel (a DS3DBUFFER). No channel of this program
// holds a 3D buffer, so they stay in the record.
struct TKesraBuffer3D {
  uint32_t dwSize = 64;
  TKesraVector vPosition;
  TKesraVector vVelocity;
  uint32_t dwInsideConeAngle = 360;
  uint32_t dwOutsideConeAngle = 360;
  TKesraVector vConeOrientation{0, 0, 1.0f};
  int32_t lConeOutsideVolume = 0;
  float flMinDistance = 5.0f;
  float flMaxDistance = 100.0f;
  uint32_t dwMode = 0;
};

class TKesraParams3D {
 public:
  explicit TKesraParams3D(TKesraChannel* channel) : Channel(channel) {}
  void GetParams(TKesraBuffer3D& dest) const { dest = Params; }
  void Assign(const TKesraParams3D& source) { source.GetParams(Params); }
  TKesraChannel* Channel;
  TKesraBuffer3D Params;
};

// Listener parameters (a DS3DLISTENER).
struct TKesraListener3D {
  uint32_t dwSize = 64;
  TKesraVector vPosition;
  TKesraVector vVelocity;
  TKesraVector vOrientFront{0, 0, 1.0f};
  TKesraVector vOrientTop{0, 1.0f, 0};
  float flDistanceFactor = 1.0f;
  float flRolloffFactor = 1.0f;
  float flDopplerFactor = 1.0f;
};

class TKesraListener {
 public:
  explicit TKesraListener(TKesra* owner);
  TKesra* Owner;
  TKesraListener3D Params;
};

class TKesraChannel {
 public:
  explicit TKesraChannel(TKesra* owner);
  ~TKesraChannel();
  TKesraChannel(const TKesraChannel&) = delete;
  TKesraChannel& operator=(const TKesraChannel&) = delete;

  // Binds a wave (nullptr: none). An ordinary wave is duplicated; a stream
  // or effect wave is shared.
  void SetWaveData(TKesraGenWave* wave);
  void Play();      // once, from the start
  void PlayLoop();  // looped, from the start
  void Stop();      // where it is
  void SetVolume(int32_t value);
  uint32_t GetStatus();
  void SetParams3D(const TKesraParams3D& params) { Params3D.Assign(params); }

  const std::shared_ptr<TKesraBuffer>& Buffer() const { return buffer_; }
  TKesraGenWave* Wave() const { return wave_; }
  bool Shared() const { return shared_; }
  TKesra* Owner() const { return owner_; }
  TKesraParams3D Params3D;

 private:
  TKesra* owner_;
  std::shared_ptr<TKesraBuffer> buffer_;
  TKesraGenWave* wave_ = nullptr;
  bool shared_ = false;
};

class TKesra {
 public:
  // Window: the owner window (opaque; unused by the SDL output). Device:
  // the output; the SDL device when empty.
  explicit TKesra(void* window = nullptr, std::unique_ptr<TKesraDevice> device = nullptr);
  ~TKesra();
  TKesra(const TKesra&) = delete;
  TKesra& operator=(const TKesra&) = delete;

  // Properties, set before Loaded.
  void SetDebugOption(TKesraDebugOption value);
  TKesraDebugOption DebugOption() const { return debugOption_; }
  void SetChannelCount(uint32_t count) { channelCount_ = count == 0 ? 1 : count; }
  uint32_t ChannelCount() const { return channelCount_; }
  void SetUse3D(bool on) { use3D_ = on; }
  bool Use3D() const { return use3D_; }
  void SetStickyFocus(bool on) { stickyFocus_ = on; }
  bool StickyFocus() const { return stickyFocus_; }
  // Folder of "Kesra_DebugLog.txt" (the executable's folder by default).
  void SetLogFolder(const std::string& folder) { unit_->SetLogFolder(folder); }

  // Applies the options and opens the device (Initialize).
  void Loaded();
  // Makes the channels and opens the device; true when it is open.
  bool Initialize();
  bool Initialized() const { return initialized_; }

  // The channel of that number; nullptr (after a report) outside
  // 0..ChannelCount-1. Callers must cope with nullptr.
  TKesraChannel* GetChannel(int index);

  // Debug routines of the sound unit: a log line (and EKesra with the raise
  // flag); a device result check that returns the code unchanged.
  void KesraDebugLog(std::string_view message);
  int32_t KesraCheck(int32_t code, std::string_view message);

  TKesraDevice* Device() const { return device_.get(); }
  bool HasPrimaryBuffer() const { return primaryBuffer_; }
  bool HasListener3D() const { return listener3D_; }
  TKesraListener* Listener() const { return listener_.get(); }
  TDeviceUnit& Unit() { return *unit_; }
  const std::shared_ptr<TDeviceUnit>& SharedUnit() const { return unit_; }
  void* Window() const { return window_; }

 private:
  void FreeChannels();

  void* window_;
  std::unique_ptr<TKesraDevice> device_;
  std::shared_ptr<TDeviceUnit> unit_;
  TKesraDebugOption debugOption_;
  uint32_t channelCount_ = 8;
  bool use3D_ = false;
  bool stickyFocus_ = true;
  bool opened_ = false;
  bool initialized_ = false;
  bool primaryBuffer_ = false;
  bool listener3D_ = false;
  std::vector<std::unique_ptr<TKesraChannel>> channels_;
  std::unique_ptr<TKesraListener> listener_;
};
