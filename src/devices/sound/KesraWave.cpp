#include "devices/sound/KesraWave.h"

#include "devices/sound/WaveReader.h"
#include "platform/Stream.h"

namespace {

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

// Releasing the buffer is enough: duplicates keep the samples they play.
TKesraGenWave::~TKesraGenWave() = default;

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
    buffer_.reset();
    return;
  }
  buffer_->Write(0, bytes.data() + w.dataOffset, bufferSize_);
  owner_->KesraCheck(core->Result(TKesraCall::Unlock), "LoadWAV中に、サウンドバッファのアンロックが失敗しました");
  buffer_->SetFrequency(format_.nSamplesPerSec);
}

void TKesraGenWave::MakePCM(uint32_t rate, uint32_t bits, bool stereo, uint32_t size, bool use3D) {
  bufferSize_ = size;
  if (!owner_->Initialized()) return;
  format_.wFormatTag = 1;
  format_.nChannels = stereo ? 2 : 1;
  format_.nSamplesPerSec = rate;
  format_.nBlockAlign = static_cast<uint16_t>((format_.nChannels * bits) / 8);
  format_.nAvgBytesPerSec = format_.nBlockAlign * rate;
  format_.wBitsPerSample = static_cast<uint16_t>(bits);
  format_.cbSize = 0;
  if (!CreateBuffer(PcmFlags(use3D, useFX_, stream_, owner_->StickyFocus()), "サウンドバッファのQueryInterfaceに失敗しました"))
    return;
  if (stream_) {
    halfSize_ = size / 2;
    const auto& core = owner_->Device()->Core();
    if (owner_->KesraCheck(core->Result(TKesraCall::QueryNotify), "DirectSoundNotifyオブジェクトの作成に失敗しました") == 0)
      owner_->KesraCheck(core->Result(TKesraCall::SetNotificationPositions), "NotifyPositionの設定に失敗しました");
  }
}

void TKesraGenWave::WriteData(uint32_t offset, const void* data, uint32_t size) {
  if (!owner_->Initialized() || !buffer_) return;
  int32_t code = owner_->Device()->Core()->Result(TKesraCall::Lock);
  if (code == 0) code = buffer_->Write(offset, static_cast<const uint8_t*>(data), size);
  owner_->KesraCheck(code, "DirectSoundBufferのロックに失敗しました");
}
