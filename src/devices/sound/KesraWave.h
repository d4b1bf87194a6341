// Sound buffers the sound component plays: waves loaded from RIFF WAVE
// files or made empty for raw PCM and filled with WriteData.
//
// A wave is complete when its factory returns: with a buffer, or without
// one (no sound device, or the load failed, which is reported through the
// component's debug routines). A wave without a buffer stays silent for its
// whole life. Channels play duplicates of the buffer; the samples stay alive
// while any duplicate plays, also after the wave is freed. Main thread only,
// but for a stream wave's refill event (below).
//
// A stream wave is one double-buffered PCM buffer that channels share: a
// notification thread, from creation to destruction, fires OnUpdate on its
// own thread when playback passes the start (refill the second half) or the
// middle (refill the first half).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devices/sound/Kesra.h"

class TKesraGenWave;

// The byte range of the buffer to refill.
using TKesraUpdateEvent =
    std::function<void(TKesraGenWave& sender, TKesraChannel* channel, uint32_t offset, uint32_t size)>;

class TKesraNotifyThread {
 public:
  TKesraNotifyThread(TKesraGenWave* wave, std::shared_ptr<TKesraEvents> events, std::shared_ptr<TDeviceUnit> unit);
  // Asks the thread to end and waits for it.
  ~TKesraNotifyThread();
  TKesraNotifyThread(const TKesraNotifyThread&) = delete;
  TKesraNotifyThread& operator=(const TKesraNotifyThread&) = delete;

  TKesraGenWave* Wave;
  std::atomic<bool> SecondHalf = false;  // which half the last refill asked for

 private:
  void Execute();
  std::shared_ptr<TKesraEvents> events_;
  std::shared_ptr<TDeviceUnit> unit_;
  std::atomic<bool> terminated_ = false;
  std::thread thread_;
};

class TKesraGenWave {
 public:
  // A wave loaded from the RIFF WAVE file FileName (a native path).
  static std::unique_ptr<TKesraGenWave> CreateFromFile(TKesra* owner, const std::string& fileName, bool use3D,
                                                       bool useFX);
  // An empty PCM wave of Size bytes. Stream waves are shared by channels
  // rather than duplicated.
  static std::unique_ptr<TKesraGenWave> CreatePCM(TKesra* owner, uint32_t rate, uint32_t bits, bool stereo,
                                                  uint32_t size, bool use3D, bool useFX, bool stream);
  virtual ~TKesraGenWave();
  TKesraGenWave(const TKesraGenWave&) = delete;
  TKesraGenWave& operator=(const TKesraGenWave&) = delete;

  // Copies Size bytes of Data into the buffer from byte Offset on; a range
  // past the end continues at the start. Nothing without a buffer.
  void WriteData(uint32_t offset, const void* data, uint32_t size);

  const std::shared_ptr<TKesraBuffer>& Buffer() const { return buffer_; }
  const TWaveFormatEx& WaveFormat() const { return format_; }
  uint32_t BufferSize() const { return bufferSize_; }
  TKesra* Owner() const { return owner_; }
  bool Stream() const { return stream_; }
  bool UseFX() const { return useFX_; }
  uint32_t HalfSize() const { return halfSize_; }
  std::atomic<TKesraChannel*> Channel = nullptr;  // the channel sharing this buffer; set by it

  // The refill event of a stream wave; called on the notification thread.
  void SetOnUpdate(TKesraUpdateEvent handler);
  void DoUpdate();
  TKesraNotifyThread* NotifyThread() const { return notifyThread_.get(); }

 protected:
  TKesraGenWave(TKesra* owner, bool stream, bool useFX) : owner_(owner), stream_(stream), useFX_(useFX) {}
  void LoadFile(const std::string& fileName, bool use3D);
  void MakePCM(uint32_t rate, uint32_t bits, bool stereo, uint32_t size, bool use3D);
  // Creates the buffer from format_ and bufferSize_; reports failures.
  bool CreateBuffer(uint32_t flags, const char* queryMessage);

 private:
  TKesra* owner_;
  std::shared_ptr<TKesraBuffer> buffer_;
  TWaveFormatEx format_;
  uint32_t bufferSize_ = 0;
  bool stream_;
  bool useFX_;
  uint32_t halfSize_ = 0;
  std::mutex updateMutex_;
  TKesraUpdateEvent onUpdate_;
  std::shared_ptr<TKesraEvents> notifyEvents_;
  std::unique_ptr<TKesraNotifyThread> notifyThread_;  // ends before the buffer goes
};

// The waves this program uses: no 3D control, never a stream.
class TKesraWaveData : public TKesraGenWave {
 public:
  static std::unique_ptr<TKesraWaveData> CreateFromFile(TKesra* owner, const std::string& fileName,
                                                        bool useFX = false);
  static std::unique_ptr<TKesraWaveData> CreatePCM(TKesra* owner, uint32_t rate, uint32_t bits, bool stereo,
                                                   uint32_t size, bool useFX = false);

 private:
  using TKesraGenWave::TKesraGenWave;
  friend class TKesraGenWave;
};
