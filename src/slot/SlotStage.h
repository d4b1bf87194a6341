// What the slot machine needs of the display hub and the media data list:
// layers (found by the media item they show), their frames, pictures and
// movies, media items by index, and the sound channels. The machine keeps
// only indices; every operation here takes an index that may be -1 or out of
// range and must then do nothing (or answer "none"), so a bad definition
// never reaches outside the layer list or the media data list.
// Pictures are handed out as pointers valid until the next call that may
// load, unload or resize the item; they belong to the media data list. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

class TRBitmap;

class TvrkSlotStage {
 public:
  virtual ~TvrkSlotStage() = default;

  // Layers of the display hub.
  // Index of the first layer that shows the media item Name, -1 when none.
  virtual int32_t IndexOfLayer(const std::string& name) = 0;
  virtual void LoadLayerItem(int32_t layer) = 0;
  virtual void UnloadLayerItem(int32_t layer) = 0;
  // Frame of the layer, -1 hidden; -1 also for no such layer.
  virtual int32_t LayerFrame(int32_t layer) = 0;
  virtual void SetLayerFrame(int32_t layer, int32_t frame) = 0;
  // Marks the layer changed so the hub composes it again.
  virtual void SetLayerDirty(int32_t layer) = 0;
  // Clears the layer's changed and visible flags (the layer beside it covers the area).
  virtual void ClearLayerDirtyVisible(int32_t layer) = 0;
  // Picture of the layer's media item; null when there is none.
  virtual TRBitmap* LayerPicture(int32_t layer) = 0;

  // The movie of the layer's media item; nothing (or -1) when it shows no movie.
  virtual void RewindLayerMovie(int32_t layer) = 0;
  virtual void AdvanceLayerMovie(int32_t layer, uint32_t milliseconds) = 0;
  virtual int32_t LayerMovieFrame(int32_t layer) = 0;
  virtual int32_t LayerMovieFrameCount(int32_t layer) = 0;
  // Draws the rectangle (0, 0, W, H) of the frame on show onto the same rectangle of Dest.
  virtual void DrawLayerMovie(int32_t layer, TRBitmap& dest, int32_t w, int32_t h) = 0;

  // Media data list.
  virtual int32_t IndexOfItem(const std::string& name) = 0;
  virtual void LoadItem(int32_t item) = 0;
  virtual void UnloadItem(int32_t item) = 0;
  // Picture of a loaded picture item; null when there is none. Make24
  // converts it to 24 bits per pixel first, size kept.
  virtual TRBitmap* ItemPicture(int32_t item, bool make24) = 0;

  // Sound channels 0..7 of the hub.
  virtual void PlaySound(int32_t channel, int32_t item, bool loop) = 0;
  virtual void StopSound(int32_t channel) = 0;
  // 0 silent, 1 playing once, 5 playing looped.
  virtual int32_t ChannelStatus(int32_t channel) = 0;
  // The hub's frame interval in milliseconds.
  virtual int32_t FrameInterval() = 0;
};
