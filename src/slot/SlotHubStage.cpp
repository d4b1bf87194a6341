/*
 * Turns the slot machine's layer and item numbers into calls on the display hub and the media
 * list. A layer's content takes two lookups: the number gives the hub's layer, and that layer's
 * Index gives the media item with the picture or movie. The private lookups return null as soon as
 * a step fails, and the public methods build on that to do nothing or return -1 or null.
 * Rewinding, advancing and starting sounds run inside Guarded, which turns reader errors into one
 * message.
 */
#include "slot/SlotHubStage.h"

#include <algorithm>

#include "devices/sound/Kesra.h"
#include "platform/Exception.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"

TRGameImage* TvrkSlotHubStage::Layer(int32_t layer) const { return layer >= 0 ? hub_.GetLayer(layer) : nullptr; }

TRMDataListItem* TvrkSlotHubStage::Item(int32_t item) const {
  return item >= 0 && item < list_.Count() ? list_.GetItem(item) : nullptr;
}

TRMDataListItem* TvrkSlotHubStage::LayerItem(int32_t layer) const {
  const TRGameImage* l = Layer(layer);
  return l ? Item(l->Index) : nullptr;
}

// A still picture or an item not loaded gives null here, so the frame queries answer -1 for it.
TRIXMovie* TvrkSlotHubStage::LayerMovie(int32_t layer) const {
  TRMDataListItem* item = LayerItem(layer);
  return item && item->Loaded && item->IsMovie ? item->Movie.get() : nullptr;
}

template <typename F>
void TvrkSlotHubStage::Guarded(int32_t item, F&& action) {
  try {
    action();
  } catch (const Exception& e) {
    // The insert comes first and succeeds once per item, so a movie that fails on each frame
    // reports once. The number stays in the set for the stage's lifetime, even after a reload.
    if (reported_.insert(item).second && OnError) OnError(e.what());
  }
}

int32_t TvrkSlotHubStage::IndexOfLayer(const std::string& name) { return hub_.IndexOfLayer(name); }

void TvrkSlotHubStage::LoadLayerItem(int32_t layer) {
  if (TRMDataListItem* item = LayerItem(layer)) item->Load();
}

void TvrkSlotHubStage::UnloadLayerItem(int32_t layer) {
  if (TRMDataListItem* item = LayerItem(layer)) item->Unload();
}

int32_t TvrkSlotHubStage::LayerFrame(int32_t layer) {
  const TRGameImage* l = Layer(layer);
  return l ? l->Frame : -1;
}

void TvrkSlotHubStage::SetLayerFrame(int32_t layer, int32_t frame) {
  if (TRGameImage* l = Layer(layer)) l->SetFrame(frame);
}

void TvrkSlotHubStage::SetLayerDirty(int32_t layer) {
  if (TRGameImage* l = Layer(layer)) l->Dirty = true;
}

void TvrkSlotHubStage::ClearLayerDirtyVisible(int32_t layer) {
  if (TRGameImage* l = Layer(layer)) {
    l->Dirty = false;
    l->Visible = false;
  }
}

TRBitmap* TvrkSlotHubStage::LayerPicture(int32_t layer) {
  TRMDataListItem* item = LayerItem(layer);
  return item && item->Loaded ? item->Picture.get() : nullptr;
}

void TvrkSlotHubStage::RewindLayerMovie(int32_t layer) {
  // Layer can be dereferenced without a check because LayerMovie returns non-null only for a layer
  // that exists.
  if (TRIXMovie* m = LayerMovie(layer)) Guarded(Layer(layer)->Index, [m] { m->Rewind(); });
}

void TvrkSlotHubStage::AdvanceLayerMovie(int32_t layer, uint32_t milliseconds) {
  if (TRIXMovie* m = LayerMovie(layer)) Guarded(Layer(layer)->Index, [m, milliseconds] { m->Advance(milliseconds); });
}

int32_t TvrkSlotHubStage::LayerMovieFrame(int32_t layer) {
  const TRIXMovie* m = LayerMovie(layer);
  return m ? m->CurrentFrame : -1;
}

int32_t TvrkSlotHubStage::LayerMovieFrameCount(int32_t layer) {
  const TRIXMovie* m = LayerMovie(layer);
  return m ? m->FrameCount : -1;
}

void TvrkSlotHubStage::DrawLayerMovie(int32_t layer, TRBitmap& dest, int32_t w, int32_t h) {
  TRIXMovie* m = LayerMovie(layer);
  if (m == nullptr || m->CurrentFrame < 0) return;
  // Only within the movie's own size: the rest of its pictures belongs to the edge blocks.
  const TRect rect{0, 0, std::min(w, m->Width), std::min(h, m->Height)};
  // The same rectangle serves as source and target, so nothing is scaled: a 320 x 240 movie drawn
  // with w 400 and h 200 covers 320 x 200.
  m->Draw(dest.Canvas(), rect, rect);
}

int32_t TvrkSlotHubStage::IndexOfItem(const std::string& name) { return list_.IndexOf(name); }

// An index past the end goes through Item and is ignored. Load runs outside Guarded, so its errors
// reach the caller.
void TvrkSlotHubStage::LoadItem(int32_t item) {
  // A media name the list lacks: the list's own box names the bad index.
  TRMDataListItem* it = item >= 0 ? Item(item) : list_.GetItem(item);
  if (it) it->Load();
}

void TvrkSlotHubStage::UnloadItem(int32_t item) {
  if (TRMDataListItem* it = Item(item)) it->Unload();
}

TRBitmap* TvrkSlotHubStage::ItemPicture(int32_t item, bool make24) {
  TRMDataListItem* it = Item(item);
  if (it == nullptr || !it->Loaded || !it->Picture) return nullptr;
  // Converts the list's own picture, not a copy, so later users of this item get the 24-bit form
  // too.
  if (make24) it->Picture->SetImageFormat(-1, -1, 24);
  return it->Picture.get();
}

void TvrkSlotHubStage::PlaySound(int32_t channel, int32_t item, bool loop) {
  if (channel < 0 || channel > 7 || Item(item) == nullptr) return;
  Guarded(item, [&] {
    if (loop)
      hub_.PlaySoundIndexLoop(channel, item);
    else
      hub_.PlaySoundIndex(channel, item);
  });
}

void TvrkSlotHubStage::StopSound(int32_t channel) {
  if (channel >= 0 && channel <= 7) hub_.StopSound(channel);
}

// A channel the hub does not have reads as 0, which Channel2Busy takes as not busy.
int32_t TvrkSlotHubStage::ChannelStatus(int32_t channel) {
  TKesraChannel* c = hub_.GetChannel(channel);
  return c ? static_cast<int32_t>(c->GetStatus()) : 0;
}

int32_t TvrkSlotHubStage::FrameInterval() { return hub_.FrameInterval; }
