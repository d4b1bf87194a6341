// The display hub's sound side: sounds of the media data list on the sound
// component's channels.
#include "devices/sound/Kesra.h"
#include "devices/sound/KesraWave.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"

void TRGameSys::PlaySound(const std::string& name, int32_t channel) {
  // Stopping comes before the lookup, so an unknown name or a missing list still silences the
  // channel.
  StopSound(channel);
  int32_t index = list_ ? list_->IndexOf(name) : -1;
  if (index >= 0) Play(list_->GetItem(index), channel, false);
}

void TRGameSys::PlaySoundLoop(const std::string& name, int32_t channel) {
  StopSound(channel);
  int32_t index = list_ ? list_->IndexOf(name) : -1;
  if (index >= 0) Play(list_->GetItem(index), channel, true);
}

void TRGameSys::PlaySoundIndex(int32_t channel, int32_t index) {
  StopSound(channel);
  // The index is passed on unchecked here; Play ignores a null item.
  if (list_) Play(list_->GetItem(index), channel, false);
}

void TRGameSys::PlaySoundIndexLoop(int32_t channel, int32_t index) {
  StopSound(channel);
  if (list_) Play(list_->GetItem(index), channel, true);
}

void TRGameSys::StopSound(int32_t channel) {
  // GetChannel answers null without a sound component, which makes stopping a no-op then.
  if (TKesraChannel* ch = GetChannel(channel)) ch->Stop();
}

TKesraChannel* TRGameSys::GetChannel(int32_t channel) const { return sound_ ? sound_->GetChannel(channel) : nullptr; }

// The channel has been stopped already.
void TRGameSys::Play(TRMDataListItem* item, int32_t channel, bool loop) {
  // Items that are not sounds are ignored, which leaves the channel silent since the callers
  // stopped it.
  if (!item || !item->IsSound) return;
  // Load runs before Wave is read below, and also when the channel turns out not to exist.
  item->Load();
  TKesraChannel* ch = GetChannel(channel);
  if (!ch) return;
  ch->SetWaveData(item->Wave.get());
  if (loop)
    ch->PlayLoop();
  else
    ch->Play();
}
