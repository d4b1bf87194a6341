/*
 * Turns WAVE files and raw PCM requests into sound buffers, and asks for new samples while a
 * stream wave plays. A factory constructs the wave, then LoadFile or MakePCM settles format_ and
 * bufferSize_, which CreateBuffer reads. For a stream, halfSize_ and notifyEvents_ must be in
 * place before the notification thread starts, because it uses both. That thread waits for
 * position events, records the half to refill in SecondHalf and calls DoUpdate, which runs the
 * handler under updateMutex_.
 */
#include "devices/sound/KesraWave.h"

#include "devices/sound/WaveReader.h"
#include "platform/Stream.h"

namespace {

// Effects win over 3D here: with both requested the buffer gets pan control and no 3D control,
// while PcmFlags keeps effects and 3D together.
uint32_t FileFlags(bool use3D, bool useFX, bool sticky) {
  uint32_t f;
  if (useFX)
    f = kDsbCtrlFx | kDsbCtrlFrequency | kDsbCtrlPan | kDsbCtrlVolume;
  else if (use3D)
    f = kDsbCtrl3D | kDsbCtrlFrequency | kDsbCtrlVolume;
  else
    f = kDsbCtrlFrequency | kDsbCtrlPan | kDsbCtrlVolume;
  return sticky ? f | kDsbStickyFocus : f;
}

uint32_t PcmFlags(bool use3D, bool useFX, bool stream, bool sticky) {
  uint32_t f = kDsbCtrlFrequency | kDsbCtrlPan | kDsbCtrlVolume;
  if (useFX)
    f |= kDsbCtrlFx;
  else if (stream)
    f |= kDsbCtrlPositionNotify | kDsbGetCurrentPosition2;
  // DirectSound does not allow pan and 3D control on one buffer, so adding the 3D bit must also
  // take the pan bit out.
  if (use3D) f = (f | kDsbCtrl3D) & ~kDsbCtrlPan;
  return sticky ? f | kDsbStickyFocus : f;
}

}  // namespace

std::unique_ptr<TKesraGenWave> TKesraGenWave::CreateFromFile(TKesra* owner, const std::string& fileName, bool use3D,
                                                             bool useFX) {
  std::unique_ptr<TKesraGenWave> w(new TKesraGenWave(owner, false, useFX));
  w->LoadFile(fileName, use3D);
  return w;
}

std::unique_ptr<TKesraGenWave> TKesraGenWave::CreatePCM(TKesra* owner, uint32_t rate, uint32_t bits, bool stereo,
                                                        uint32_t size, bool use3D, bool useFX, bool stream) {
  std::unique_ptr<TKesraGenWave> w(new TKesraGenWave(owner, stream, useFX));
  w->MakePCM(rate, bits, stereo, size, use3D);
  return w;
}

std::unique_ptr<TKesraWaveData> TKesraWaveData::CreateFromFile(TKesra* owner, const std::string& fileName,
                                                               bool useFX) {
  std::unique_ptr<TKesraWaveData> w(new TKesraWaveData(owner, false, useFX));
  w->LoadFile(fileName, false);
  return w;
}

std::unique_ptr<TKesraWaveData> TKesraWaveData::CreatePCM(TKesra* owner, uint32_t rate, uint32_t bits, bool stereo,
                                                          uint32_t size, bool useFX) {
  std::unique_ptr<TKesraWaveData> w(new TKesraWaveData(owner, false, useFX));
  w->MakePCM(rate, bits, stereo, size, false);
  return w;
}

// The notification thread ends first; duplicates keep the samples they play.
TKesraGenWave::~TKesraGenWave() {
  // The thread uses the wave through a plain pointer, so it must be joined while the members still
  // exist. A refill handler must not destroy its own wave, or the thread would try to join itself.
  notifyThread_.reset();
  notifyEvents_.reset();
  buffer_.reset();
}

void TKesraGenWave::SetOnUpdate(TKesraUpdateEvent handler) {
  // DoUpdate holds the same lock while the handler runs, so a handler must not call this itself:
  // the mutex is not recursive.
  std::lock_guard lock(updateMutex_);
  onUpdate_ = std::move(handler);
}

void TKesraGenWave::DoUpdate() {
  std::lock_guard lock(updateMutex_);
  if (!onUpdate_) return;
  const bool second = notifyThread_ && notifyThread_->SecondHalf;
  // The second half takes the odd byte: 1001 bytes give the ranges 0 to 499 and 500 to 1000.
  if (second)
    onUpdate_(*this, Channel.load(), halfSize_, bufferSize_ - halfSize_);
  else
    onUpdate_(*this, Channel.load(), 0, halfSize_);
}

namespace {
// The thread compares what Wait returns with these values, so they must match the pairs MakePCM
// hands to SetNotificationPositions.
enum { kEventStart, kEventHalf, kEventStop };
}

// thread_ is declared last, so the other members are initialised before Execute starts to read
// them.
TKesraNotifyThread::TKesraNotifyThread(TKesraGenWave* wave, std::shared_ptr<TKesraEvents> events,
                                       std::shared_ptr<TDeviceUnit> unit)
    : Wave(wave), events_(std::move(events)), unit_(std::move(unit)), thread_([this] { Execute(); }) {}

TKesraNotifyThread::~TKesraNotifyThread() {
  // Execute looks at this flag between waits of up to 100 ms, so the join lasts about that long
  // plus a refill in progress.
  terminated_ = true;
  if (thread_.joinable()) thread_.join();
}

// ready makes the two halves alternate. With 8000 bytes, a start event with the write position at
// 200 requests bytes 4000 to 7999 and clears ready; a half event at 4200 then requests 0 to 3999
// and sets it again.
void TKesraNotifyThread::Execute() {
  bool ready = true;  // a refill of the second half is due next
  const uint32_t half = Wave->HalfSize();
  auto logRefill = [&] {
    unit_->WriteLine("バッファ更新イベント送信");
    if (unit_->ThirdFlag) throw EKesra("バッファ更新イベント送信");
  };
  try {
    while (!terminated_) {
      const int event = events_->Wait(std::chrono::milliseconds(100));
      if (event < 0 || !Wave->Buffer()) continue;
      uint32_t play = 0, write = 0;
      if (event == kEventStart) {
        Wave->Buffer()->GetCurrentPosition(play, write);
        // A late start event, with the write position already past the middle, is skipped, since
        // the second half is in use by then. ready stays true, so a half event that follows is
        // skipped as well.
        if (half >= write && ready) {
          SecondHalf = true;
          Wave->DoUpdate();
          ready = false;
          logRefill();
        }
      } else if (event == kEventHalf) {
        Wave->Buffer()->GetCurrentPosition(play, write);
        if (half <= write && !ready) {
          SecondHalf = false;
          Wave->DoUpdate();
          ready = true;
          logRefill();
        }
      } else if (event == kEventStop) {
        ready = true;
      }
    }
  } catch (const Exception&) {
    // A raised report ends the thread.
  }
}

bool TKesraGenWave::CreateBuffer(uint32_t flags, const char* queryMessage) {
  const auto& core = owner_->Device()->Core();
  int32_t code = core->Result(TKesraCall::CreateSoundBuffer);
  std::shared_ptr<TKesraBuffer> buffer;
  if (code == 0) buffer = TKesraBuffer::Create(core, format_, bufferSize_, flags, code);
  if (owner_->KesraCheck(code, "サウンドバッファの作成に失敗しました") != 0) return false;
  if (owner_->KesraCheck(core->Result(TKesraCall::QueryBuffer8), queryMessage) != 0) return false;
  buffer_ = std::move(buffer);
  return true;
}

void TKesraGenWave::LoadFile(const std::string& fileName, bool use3D) {
  if (!owner_->Initialized()) return;
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(fileName);
  } catch (const EStreamError&) {
    owner_->KesraDebugLog(fileName + "が、見つかりません");
    return;
  }
  TWaveFile w = ReadWave(bytes);
  switch (w.result) {
    case TWaveReadResult::NotWave: owner_->KesraDebugLog(fileName + "は、WAVEファイルではありません"); return;
    case TWaveReadResult::NoFmt: owner_->KesraDebugLog(fileName + "には、fmtチャンクが有りません"); return;
    case TWaveReadResult::BadFmt: owner_->KesraDebugLog(fileName + "のfmtチャンクが不正です"); return;
    case TWaveReadResult::NoData: owner_->KesraDebugLog(fileName + "には、dataチャンクが有りません"); return;
    case TWaveReadResult::Ok: break;
  }
  format_ = w.format;
  bufferSize_ = static_cast<uint32_t>(std::min<size_t>(w.dataSize, UINT32_MAX));
  if (!CreateBuffer(FileFlags(use3D, useFX_, owner_->StickyFocus()), "サウンドバッファのQueryInterfaceで失敗しました"))
    return;
  const auto& core = owner_->Device()->Core();
  if (owner_->KesraCheck(core->Result(TKesraCall::Lock), "LoadWAV中に、サウンドバッファのロックが失敗しました") != 0) {
    // An unfilled buffer is dropped, which leaves the wave silent.
    buffer_.reset();
    return;
  }
  buffer_->Write(0, bytes.data() + w.dataOffset, bufferSize_);
  owner_->KesraCheck(core->Result(TKesraCall::Unlock), "LoadWAV中に、サウンドバッファのアンロックが失敗しました");
  buffer_->SetFrequency(format_.nSamplesPerSec);
}

void TKesraGenWave::MakePCM(uint32_t rate, uint32_t bits, bool stereo, uint32_t size, bool use3D) {
  // Set before the device check, so BufferSize answers the requested size even for a wave without
  // a buffer.
  bufferSize_ = size;
  if (!owner_->Initialized()) return;
  format_.wFormatTag = 1;
  format_.nChannels = stereo ? 2 : 1;
  format_.nSamplesPerSec = rate;
  // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes a frame, which at 44100 Hz makes 176400 bytes a
  // second below.
  format_.nBlockAlign = static_cast<uint16_t>((format_.nChannels * bits) / 8);
  format_.nAvgBytesPerSec = format_.nBlockAlign * rate;
  format_.wBitsPerSample = static_cast<uint16_t>(bits);
  format_.cbSize = 0;
  if (!CreateBuffer(PcmFlags(use3D, useFX_, stream_, owner_->StickyFocus()), "サウンドバッファのQueryInterfaceに失敗しました"))
    return;
  if (stream_) {
    halfSize_ = size / 2;
    notifyEvents_ = std::make_shared<TKesraEvents>(3);
    const auto& core = owner_->Device()->Core();
    if (owner_->KesraCheck(core->Result(TKesraCall::QueryNotify), "DirectSoundNotifyオブジェクトの作成に失敗しました") == 0) {
      int32_t code = core->Result(TKesraCall::SetNotificationPositions);
      if (code == 0)
        code = buffer_->SetNotificationPositions(
            {{0, kEventStart}, {halfSize_, kEventHalf}, {kNotifyOffsetStop, kEventStop}}, notifyEvents_);
      owner_->KesraCheck(code, "NotifyPositionの設定に失敗しました");
    }
    // Runs even without notifications; it then only ever times out.
    notifyThread_ = std::make_unique<TKesraNotifyThread>(this, notifyEvents_, owner_->SharedUnit());
  }
}

void TKesraGenWave::WriteData(uint32_t offset, const void* data, uint32_t size) {
  if (!owner_->Initialized() || !buffer_) return;
  int32_t code = owner_->Device()->Core()->Result(TKesraCall::Lock);
  // A failed lock skips the copy, and both codes go through the one check below.
  if (code == 0) code = buffer_->Write(offset, static_cast<const uint8_t*>(data), size);
  owner_->KesraCheck(code, "DirectSoundBufferのロックに失敗しました");
}
