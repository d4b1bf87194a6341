// Sound buffers of the sound component and the mixer that plays them.
//
// A static buffer holds PCM data (TKesraPcm) that its duplicates share; each
// buffer has its own play position, frequency, volume and play flags. The
// data stays alive while any buffer holding it lives, so a wave can be freed
// while a duplicate still sounds. Buffers register with the mixer core for
// their whole life; the core's mutex guards every play state, because the
// audio device renders on its own thread. Result codes are the sound
// device's: 0 success, a negative HRESULT-style value on failure.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

// Sample format, the 18-byte record of a WAVE "fmt " chunk.
struct TWaveFormatEx {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};

// Result codes.
namespace kesra_code {
constexpr int32_t Ok = 0;
constexpr int32_t InvalidParam = static_cast<int32_t>(0x80070057u);
constexpr int32_t OutOfMemory = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t BadFormat = static_cast<int32_t>(0x88780064u);
constexpr int32_t InvalidCall = static_cast<int32_t>(0x88780032u);
constexpr int32_t Generic = static_cast<int32_t>(0x80004005u);
}  // namespace kesra_code

// Buffer capability flags.
constexpr uint32_t kDsbCtrl3D = 0x10;
constexpr uint32_t kDsbCtrlFrequency = 0x20;
constexpr uint32_t kDsbCtrlPan = 0x40;
constexpr uint32_t kDsbCtrlVolume = 0x80;
constexpr uint32_t kDsbCtrlPositionNotify = 0x100;
constexpr uint32_t kDsbCtrlFx = 0x200;
constexpr uint32_t kDsbStickyFocus = 0x4000;
constexpr uint32_t kDsbGetCurrentPosition2 = 0x10000;

// Status bits and play flag.
constexpr uint32_t kStatusPlaying = 1;
constexpr uint32_t kStatusLooping = 4;
constexpr uint32_t kPlayLooping = 1;

// Limits the device accepts.
constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 200000;
constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kVolumeMax = 0;

// The device calls whose failures the component reports. A test device can
// make any of them fail with a chosen code (TKesraCore::SetResult).
enum class TKesraCall {
  SetCooperativeLevel,
  CreatePrimaryBuffer,
  QueryListener3D,
  SetListenerParameters,
  CreateSoundBuffer,
  QueryBuffer8,
  Lock,
  Unlock,
  DuplicateSoundBuffer,
  QueryDuplicate8,
  ReleaseListener3D,
  ReleasePrimaryBuffer,
  ReleaseDevice,
  QueryNotify,
  SetNotificationPositions,
  Count
};

struct TKesraPcm {
  TWaveFormatEx format;
  std::vector<uint8_t> bytes;
};

// Auto-reset events that a buffer's position notifications signal (from
// the audio thread) and a notification thread waits for.
class TKesraEvents {
 public:
  explicit TKesraEvents(size_t count) : signalled_(count, false) {}
  void Signal(size_t index);
  // The lowest signalled event, reset; -1 when none came within Timeout.
  int Wait(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<bool> signalled_;
};

constexpr uint32_t kNotifyOffsetStop = 0xFFFFFFFFu;

struct TKesraNotifyPosition {
  uint32_t offset;  // byte offset, or kNotifyOffsetStop for "stopped"
  size_t event;
};

// Play state of one buffer, as the mixer reads it.
struct TKesraVoice {
  std::shared_ptr<TKesraPcm> pcm;
  uint64_t position = 0;   // in frames, 32.32 fixed point
  uint32_t frequency = 0;  // source frames per second
  int32_t volume = 0;      // hundredths of a decibel, -10000..0
  bool playing = false;
  bool looping = false;
  // Position notifications: (frame, event) pairs and the stop event.
  std::shared_ptr<TKesraEvents> events;
  std::vector<std::pair<uint64_t, size_t>> notifyAt;
  int stopEvent = -1;
};

// Gain of a volume: 10^(v/2000), 0 at -10000 and below.
double KesraGain(int32_t volume);

// Mixes the playing voices into Out (interleaved stereo, 16-bit signed,
// overwritten) at OutputRate frames per second, advancing their positions:
// linear resampling, saturation at the 16-bit limits. A one-shot voice that
// reaches its end stops; a looping one wraps. 8-bit data is unsigned, 16-bit
// signed; mono goes to both sides. No locking: the caller holds the mutex.
void KesraMix(std::span<TKesraVoice* const> voices, std::span<int16_t> out, uint32_t outputRate);

// State shared by the device, its buffers and the audio thread.
class TKesraCore {
 public:
  std::mutex& Mutex() { return mutex_; }
  void Add(TKesraVoice* v);
  void Remove(TKesraVoice* v);
  // Locks and mixes every registered voice.
  void Render(std::span<int16_t> out, uint32_t outputRate);
  size_t VoiceCount();

  int32_t Result(TKesraCall call) const { return results_[static_cast<size_t>(call)]; }
  void SetResult(TKesraCall call, int32_t code) { results_[static_cast<size_t>(call)] = code; }

 private:
  std::mutex mutex_;
  std::vector<TKesraVoice*> voices_;
  std::array<int32_t, static_cast<size_t>(TKesraCall::Count)> results_{};
};

class TKesraBuffer {
 public:
  // A new static buffer of Bytes zero bytes in Format. Refuses (null, with
  // the code in Code) a format other than PCM 8/16-bit mono/stereo at
  // 100..200000 Hz, or a size outside 4..0x0FFFFFFF bytes.
  static std::shared_ptr<TKesraBuffer> Create(std::shared_ptr<TKesraCore> core, const TWaveFormatEx& format,
                                              uint32_t bytes, uint32_t flags, int32_t& code);
  TKesraBuffer(std::shared_ptr<TKesraCore> core, std::shared_ptr<TKesraPcm> pcm, uint32_t flags);
  ~TKesraBuffer();
  TKesraBuffer(const TKesraBuffer&) = delete;
  TKesraBuffer& operator=(const TKesraBuffer&) = delete;

  // A new buffer on the same data, stopped at position 0, with this one's
  // frequency and volume.
  std::shared_ptr<TKesraBuffer> Duplicate() const;

  // Copies Size bytes into the buffer from Offset on; a range past the end
  // continues at the start. Offset must lie in the buffer and Size must not
  // exceed it.
  int32_t Write(uint32_t offset, const uint8_t* data, uint32_t size);
  int32_t SetCurrentPosition(uint32_t byteOffset);
  int32_t Play(uint32_t flags);
  int32_t Stop();
  int32_t SetVolume(int32_t volume);  // refuses values outside -10000..0
  int32_t SetFrequency(uint32_t hz);  // refuses values outside 100..200000
  // Needs kDsbCtrlPositionNotify and a stopped buffer.
  int32_t SetNotificationPositions(const std::vector<TKesraNotifyPosition>& positions,
                                   std::shared_ptr<TKesraEvents> events);
  // Play and write cursors in bytes (the mix reads at the play cursor).
  void GetCurrentPosition(uint32_t& play, uint32_t& write);
  uint32_t GetStatus();
  int32_t GetVolume();
  uint32_t GetFrequency();
  uint32_t Size() const { return static_cast<uint32_t>(pcm_->bytes.size()); }
  uint32_t Flags() const { return flags_; }
  const TWaveFormatEx& Format() const { return pcm_->format; }
  const std::shared_ptr<TKesraPcm>& Pcm() const { return pcm_; }
  const std::shared_ptr<TKesraCore>& Core() const { return core_; }

 private:
  std::shared_ptr<TKesraCore> core_;
  std::shared_ptr<TKesraPcm> pcm_;
  uint32_t flags_;
  TKesraVoice voice_;
};

// Whether the device plays this format (PCM, 8 or 16 bits, 1 or 2 channels,
// 100..200000 Hz, block align = channels * bits / 8).
bool KesraFormatSupported(const TWaveFormatEx& f);
