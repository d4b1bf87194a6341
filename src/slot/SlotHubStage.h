// The slot machine's stage on the real display hub and media data list.
// Layers come from the hub, items and their pictures, movies and sounds from
// the list. An index of -1 (a role or name the definition did not give, or a
// name the hub or list does not know) does nothing; only the loads that a
// definition line asks for hand -1 on to the list, whose "DOZ" box reports
// the missing media name once. A reader error while a sound loads or a movie
// decodes during play (a damaged file) goes to OnError, once per item, so the
// machine's step is never cut off half-way through a judge. Neither object is owned. Main thread only.
#pragma once

#include <functional>
#include <set>

#include "slot/SlotStage.h"

class TRGameSys;
class TRGameImage;
class TRMDataList;
class TRMDataListItem;

class TvrkSlotHubStage : public TvrkSlotStage {
 public:
  TvrkSlotHubStage(TRGameSys& hub, TRMDataList& list) : hub_(hub), list_(list) {}

  int32_t IndexOfLayer(const std::string& name) override;
  void LoadLayerItem(int32_t layer) override;
  void UnloadLayerItem(int32_t layer) override;
  int32_t LayerFrame(int32_t layer) override;
  void SetLayerFrame(int32_t layer, int32_t frame) override;
  void SetLayerDirty(int32_t layer) override;
  void ClearLayerDirtyVisible(int32_t layer) override;
  TRBitmap* LayerPicture(int32_t layer) override;
  void RewindLayerMovie(int32_t layer) override;
  void AdvanceLayerMovie(int32_t layer, uint32_t milliseconds) override;
  int32_t LayerMovieFrame(int32_t layer) override;
  int32_t LayerMovieFrameCount(int32_t layer) override;
  void DrawLayerMovie(int32_t layer, TRBitmap& dest, int32_t w, int32_t h) override;
  int32_t IndexOfItem(const std::string& name) override;
  void LoadItem(int32_t item) override;
  void UnloadItem(int32_t item) override;
  TRBitmap* ItemPicture(int32_t item, bool make24) override;
  void PlaySound(int32_t channel, int32_t item, bool loop) override;
  void StopSound(int32_t channel) override;
  int32_t ChannelStatus(int32_t channel) override;
  int32_t FrameInterval() override;

  std::function<void(const std::string&)> OnError;

 private:
  template <typename F>
  void Guarded(int32_t item, F&& action);
  TRGameImage* Layer(int32_t layer) const;
  // The item at Index, or null (without a message) outside the list.
  TRMDataListItem* Item(int32_t item) const;
  TRMDataListItem* LayerItem(int32_t layer) const;
  class TRIXMovie* LayerMovie(int32_t layer) const;

  TRGameSys& hub_;
  TRMDataList& list_;
  std::set<int32_t> reported_;
};
