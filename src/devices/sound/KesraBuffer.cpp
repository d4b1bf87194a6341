/*
 * Mixes PCM buffers in software into 16-bit stereo. Each TKesraBuffer registers its own voice with
 * the core, and its methods change that voice under the core's mutex, which Render holds for the
 * whole mix. MixVoice resamples one voice into a 32-bit accumulator, and KesraMix clips the sum.
 * Voices that stop or pass a notification position signal TKesraEvents, where another thread can
 * wait for them.
 */
#include "devices/sound/KesraBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

double KesraGain(int32_t volume) {
  if (volume <= kVolumeMin) return 0.0;
  if (volume >= 0) return 1.0;
  // Dividing by 2000 turns hundredths of a decibel into an amplitude exponent: -2000 is -20 dB and
  // gives 0.1.
  return std::pow(10.0, volume / 2000.0);
}

bool KesraFormatSupported(const TWaveFormatEx& f) {
  if (f.wFormatTag != 1) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < kMinFrequency || f.nSamplesPerSec > kMaxFrequency) return false;
  // The mixer steps through the data by nBlockAlign, so it must be the true frame size: 16-bit
  // stereo needs 4.
  return f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

namespace {

inline int32_t SampleAt(const uint8_t* p, bool sixteen) {
  if (sixteen) return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  // Unsigned 8-bit data is centred and widened to the 16-bit scale: 0 gives -32768, 128 gives 0,
  // 255 gives 32512.
  return (static_cast<int32_t>(p[0]) - 128) << 8;
}

// Runs with the core's mutex held; Signal takes the events' own mutex inside it.
void Stopped(TKesraVoice& v) {
  v.playing = false;
  if (v.events && v.stopEvent >= 0) v.events->Signal(static_cast<size_t>(v.stopEvent));
}

// Signals the notifications between frame Before (excluded) and After
// (included), across the end when the voice wrapped.
void Notify(TKesraVoice& v, uint64_t before, uint64_t after, bool wrapped) {
  // A step from frame 10 to 13 fires 11, 12 and 13, so fast playback skips none. A wrap from 98 to
  // 2 in 100 frames fires 99, 0, 1 and 2. Frame 0 therefore fires on a wrap, not at the start.
  for (const auto& [frame, event] : v.notifyAt)
    if (wrapped ? (frame > before || frame <= after) : (frame > before && frame <= after)) v.events->Signal(event);
}

// Adds one voice into Acc (stereo int32), Frames output frames.
void MixVoice(TKesraVoice& v, int32_t* acc, size_t frames, uint32_t outputRate) {
  const TWaveFormatEx& f = v.pcm->format;
  const uint32_t align = f.nBlockAlign;
  // A trailing partial frame is left out of the count and is not played.
  const uint64_t srcFrames = align ? v.pcm->bytes.size() / align : 0;
  if (srcFrames == 0 || outputRate == 0) {
    Stopped(v);
    return;
  }
  const uint64_t end = srcFrames << 32;
  // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 gives 0x80000000,
  // half a frame.
  const uint64_t step = (static_cast<uint64_t>(v.frequency) << 32) / outputRate;
  // 16.16 fixed point: full volume is 65536, which the later shift by 16 turns back into the
  // unchanged sample.
  const int32_t gain = static_cast<int32_t>(std::lround(KesraGain(v.volume) * 65536.0));
  const bool sixteen = f.wBitsPerSample == 16;
  const bool stereo = f.nChannels == 2;
  const bool notify = v.events && !v.notifyAt.empty();
  const uint32_t bytesPerSample = sixteen ? 2 : 1;
  const uint8_t* data = v.pcm->bytes.data();
  // A one-shot voice that ran out keeps its end position. Played again without a rewind it stops
  // at once, while a looped one folds back into the data.
  if (v.position >= end) {
    if (!v.looping) {
      Stopped(v);
      return;
    }
    v.position %= end;
  }
  for (size_t i = 0; i < frames; ++i) {
    const uint64_t idx = v.position >> 32;
    const int32_t frac = static_cast<int32_t>((v.position >> 16) & 0xFFFF);
    uint64_t next = idx + 1;
    // The last frame has no successor: a loop blends towards frame 0 for a smooth join, a one-shot
    // holds its value rather than read past the data.
    if (next >= srcFrames) next = v.looping ? 0 : idx;
    const uint8_t* a = data + idx * align;
    const uint8_t* b = data + next * align;
    int32_t l0 = SampleAt(a, sixteen), l1 = SampleAt(b, sixteen);
    // Linear blend: from 100 to 200 with frac 32768 gives 150. The product needs 64 bits, since
    // the difference alone can reach 65535.
    int32_t l = l0 + static_cast<int32_t>((static_cast<int64_t>(l1 - l0) * frac) >> 16);
    int32_t r = l;
    if (stereo) {
      int32_t r0 = SampleAt(a + bytesPerSample, sixteen), r1 = SampleAt(b + bytesPerSample, sixteen);
      r = r0 + static_cast<int32_t>((static_cast<int64_t>(r1 - r0) * frac) >> 16);
    }
    acc[2 * i] += static_cast<int32_t>((static_cast<int64_t>(l) * gain) >> 16);
    acc[2 * i + 1] += static_cast<int32_t>((static_cast<int64_t>(r) * gain) >> 16);
    v.position += step;
    bool wrapped = false;
    if (v.position >= end) {
      if (!v.looping) {
        // The end counts as reached, so positions in the last stretch are signalled before the
        // stop event.
        if (notify) Notify(v, idx, srcFrames, false);
        Stopped(v);
        return;
      }
      // A remainder rather than one subtraction, because a step can exceed a very short loop
      // several times over.
      v.position %= end;
      wrapped = true;
    }
    if (notify) Notify(v, idx, v.position >> 32, wrapped);
  }
}

}  // namespace

void KesraMix(std::span<TKesraVoice* const> voices, std::span<int16_t> out, uint32_t outputRate) {
  constexpr size_t kBlock = 256;
  int32_t acc[kBlock * 2];
  const size_t totalFrames = out.size() / 2;
  for (size_t done = 0; done < totalFrames; done += kBlock) {
    const size_t n = std::min(kBlock, totalFrames - done);
    std::fill(acc, acc + n * 2, 0);
    for (TKesraVoice* v : voices)
      if (v && v->playing && v->pcm) MixVoice(*v, acc, n, outputRate);
    int16_t* dst = out.data() + done * 2;
    // Clipping waits until all voices are summed: 30000 + 10000 becomes 32767, but a third voice
    // at -10000 brings the total back to an exact 30000.
    for (size_t i = 0; i < n * 2; ++i) dst[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
  }
  if (out.size() % 2) out.back() = 0;
}

void TKesraCore::Add(TKesraVoice* v) {
  std::lock_guard lock(mutex_);
  voices_.push_back(v);
}

// Waits for a running Render, so once this returns the mixer no longer holds the pointer and the
// voice may be destroyed.
void TKesraCore::Remove(TKesraVoice* v) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
}

void TKesraCore::Render(std::span<int16_t> out, uint32_t outputRate) {
  std::lock_guard lock(mutex_);
  KesraMix(voices_, out, outputRate);
}

size_t TKesraCore::VoiceCount() {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

std::shared_ptr<TKesraBuffer> TKesraBuffer::Create(std::shared_ptr<TKesraCore> core, const TWaveFormatEx& format,
                                                   uint32_t bytes, uint32_t flags, int32_t& code) {
  if (!KesraFormatSupported(format)) {
    code = kesra_code::BadFormat;
    return nullptr;
  }
  if (bytes < kMinBufferBytes || bytes > kMaxBufferBytes) {
    code = kesra_code::InvalidParam;
    return nullptr;
  }
  try {
    auto pcm = std::make_shared<TKesraPcm>();
    pcm->format = format;
    // 0x80 is the 8-bit midpoint that SampleAt maps to 0, so a new buffer is silent in either
    // width.
    pcm->bytes.assign(bytes, format.wBitsPerSample == 8 ? 0x80 : 0);
    code = kesra_code::Ok;
    return std::make_shared<TKesraBuffer>(std::move(core), std::move(pcm), flags);
  } catch (const std::bad_alloc&) {
    code = kesra_code::OutOfMemory;
    return nullptr;
  }
}

TKesraBuffer::TKesraBuffer(std::shared_ptr<TKesraCore> core, std::shared_ptr<TKesraPcm> pcm, uint32_t flags)
    : core_(std::move(core)), pcm_(std::move(pcm)), flags_(flags) {
  voice_.pcm = pcm_;
  voice_.frequency = pcm_->format.nSamplesPerSec;
  // Registered last, when the voice is complete, since the audio thread may read it at once. The
  // core keeps this address, so the buffer must not move.
  core_->Add(&voice_);
}

TKesraBuffer::~TKesraBuffer() { core_->Remove(&voice_); }

std::shared_ptr<TKesraBuffer> TKesraBuffer::Duplicate() const {
  // Must come before the lock: the constructor's Add takes the same non-recursive mutex.
  // Notifications are not carried over.
  auto dup = std::make_shared<TKesraBuffer>(core_, pcm_, flags_);
  std::lock_guard lock(core_->Mutex());
  dup->voice_.frequency = voice_.frequency;
  dup->voice_.volume = voice_.volume;
  return dup;
}

int32_t TKesraBuffer::Write(uint32_t offset, const uint8_t* data, uint32_t size) {
  const uint32_t total = Size();
  if (offset >= total || size == 0 || size > total || data == nullptr) return kesra_code::InvalidParam;
  // With 100 bytes, offset 90 and size 20, 10 bytes go to the end and 10 to the start. Duplicates
  // share the data and hear the change too.
  const uint32_t first = std::min(size, total - offset);
  std::lock_guard lock(core_->Mutex());
  std::memcpy(pcm_->bytes.data() + offset, data, first);
  if (size > first) std::memcpy(pcm_->bytes.data(), data + first, size - first);
  return kesra_code::Ok;
}

int32_t TKesraBuffer::SetCurrentPosition(uint32_t byteOffset) {
  if (byteOffset >= Size()) return kesra_code::InvalidParam;
  std::lock_guard lock(core_->Mutex());
  // Rounds down to a whole frame: byte 10 with 4-byte frames is frame 2.
  voice_.position = static_cast<uint64_t>(byteOffset / pcm_->format.nBlockAlign) << 32;
  return kesra_code::Ok;
}

int32_t TKesraBuffer::Play(uint32_t flags) {
  std::lock_guard lock(core_->Mutex());
  // The position is left alone, so playback resumes where it was unless the caller rewinds first.
  voice_.playing = true;
  voice_.looping = (flags & kPlayLooping) != 0;
  return kesra_code::Ok;
}

int32_t TKesraBuffer::Stop() {
  std::lock_guard lock(core_->Mutex());
  // A voice already stopped is not signalled a second time.
  if (voice_.playing) Stopped(voice_);
  return kesra_code::Ok;
}

int32_t TKesraBuffer::SetNotificationPositions(const std::vector<TKesraNotifyPosition>& positions,
                                               std::shared_ptr<TKesraEvents> events) {
  if (!(flags_ & kDsbCtrlPositionNotify) || !events) return kesra_code::InvalidCall;
  std::lock_guard lock(core_->Mutex());
  if (voice_.playing) return kesra_code::InvalidCall;
  // Gathered in locals first, so a refused offset leaves the previous notifications intact.
  std::vector<std::pair<uint64_t, size_t>> at;
  int stop = -1;
  for (const auto& p : positions) {
    if (p.offset == kNotifyOffsetStop) {
      stop = static_cast<int>(p.event);
    } else {
      if (p.offset >= Size()) return kesra_code::InvalidParam;
      at.push_back({p.offset / pcm_->format.nBlockAlign, p.event});
    }
  }
  voice_.notifyAt = std::move(at);
  voice_.stopEvent = stop;
  voice_.events = std::move(events);
  return kesra_code::Ok;
}

void TKesraBuffer::GetCurrentPosition(uint32_t& play, uint32_t& write) {
  std::lock_guard lock(core_->Mutex());
  play = write = static_cast<uint32_t>((voice_.position >> 32) * pcm_->format.nBlockAlign);
}

void TKesraEvents::Signal(size_t index) {
  {
    std::lock_guard lock(mutex_);
    // Repeated signals before a Wait merge into one; an index out of range is ignored.
    if (index < signalled_.size()) signalled_[index] = true;
  }
  cv_.notify_all();
}

int TKesraEvents::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  int found = -1;
  // The condition is tested before sleeping, so an earlier signal returns at once. Only the event
  // found is reset; others stay for the next call.
  cv_.wait_for(lock, timeout, [&] {
    for (size_t i = 0; i < signalled_.size(); ++i)
      if (signalled_[i]) {
        found = static_cast<int>(i);
        return true;
      }
    return false;
  });
  if (found >= 0) signalled_[static_cast<size_t>(found)] = false;
  return found;
}

int32_t TKesraBuffer::SetVolume(int32_t volume) {
  if (volume < kVolumeMin || volume > kVolumeMax) return kesra_code::InvalidParam;
  std::lock_guard lock(core_->Mutex());
  voice_.volume = volume;
  return kesra_code::Ok;
}

int32_t TKesraBuffer::SetFrequency(uint32_t hz) {
  if (hz < kMinFrequency || hz > kMaxFrequency) return kesra_code::InvalidParam;
  std::lock_guard lock(core_->Mutex());
  voice_.frequency = hz;
  return kesra_code::Ok;
}

uint32_t TKesraBuffer::GetStatus() {
  std::lock_guard lock(core_->Mutex());
  // looping keeps its value after a stop, so playing has to be tested first.
  if (!voice_.playing) return 0;
  return kStatusPlaying | (voice_.looping ? kStatusLooping : 0);
}

int32_t TKesraBuffer::GetVolume() {
  std::lock_guard lock(core_->Mutex());
  return voice_.volume;
}

uint32_t TKesraBuffer::GetFrequency() {
  std::lock_guard lock(core_->Mutex());
  return voice_.frequency;
}
