// The display hub: the back buffer, up to 128 layers composed into it frame
// by frame, the frame interval, the scroll offset and scale of layers that
// are not fixed, and the sounds played on the sound component's channels.
//
// Composition is incremental. Render redraws, bottom to top, the layers that
// are dirty and those above them that overlap what this pass already
// redrew, and leaves the union of the redrawn screen rectangles in
// DirtyRect (not clipped to the back buffer) for the presentation to copy.
// A layer hidden by SetFrame(-1) is restored once from layer 0's picture.
// Movie layers advance by FrameInterval in every Render.
//
// Ownership: the hub owns its layers and its back buffer (24-bit, top-down
// rows). A layer refers to its media item by index into the media data list
// and owns nothing. A layer whose item is not listed, or whose item is not
// loaded when Render reaches it (unloaded by the script or by
// ReleaseMemory), draws nothing.
//
// Threads: main thread only. A background load never touches an item that
// is installed (see runtime/RMDataList.h), so Render needs no lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Rect.h"

class TRBitmap;
class TKesra;
class TKesraChannel;
class TRMDataList;
class TRMDataListItem;

// The rectangle that stands for no rectangle.
constexpr TRect NoRect{-1, -1, -1, -1};

// False when A or B is empty; otherwise whether they intersect.
bool RectsOverlap(const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty one counts as absent, and
// both empty give NoRect.
TRect UnionRects(const TRect& a, const TRect& b);

// One layer; also the script's click maps, which use Name, Index and Item.
// All fields zero, false or empty when made.
class TRGameImage {
 public:
  explicit TRGameImage(TRMDataList* list) : List(list) {}

  // Index := the list's index of Name (-1 when not listed), then Name.
  void SetName(const std::string& name);
  // The item at Index (through the list's GetItem), or null when Index < 0.
  TRMDataListItem* Item() const;
  // A different frame: Frame := F, Dirty, Visible; the same frame: nothing.
  void SetFrame(int32_t frame);

  TRMDataList* List;  // not owned
  int32_t X = 0;
  int32_t Y = 0;
  bool Fixed = false;  // ignores the hub's offset and scale
  bool Visible = false;
  bool Dirty = false;
  bool Transparent = false;
  std::string Name;
  int32_t Index = 0;
  int32_t FrameCount = 0;
  int32_t Frame = 0;  // strip row shown; -1 hides the layer
  int32_t Width = 0;
  int32_t FrameHeight = 0;
};

class TRGameSys {
 public:
  static constexpr int32_t MaxLayers = 128;

  // List: the media data list the layers and sounds name; Sound: the sound
  // component (may be null: sounds then do nothing). Neither is owned.
  TRGameSys(TRMDataList* list, TKesra* sound);
  ~TRGameSys();
  TRGameSys(const TRGameSys&) = delete;
  TRGameSys& operator=(const TRGameSys&) = delete;

  // Appends a layer showing the named item at frame 0, visible and dirty,
  // and makes a load request for the item when it is not loaded. Ignored
  // when 128 layers exist. An error of that load, or of rewinding a movie
  // without frames, reaches the caller and adds no layer.
  void AddLayer(const std::string& name, int32_t x, int32_t y, int32_t frames, bool fixed);
  // The layer at Index, or null outside 0 .. LayerCount() - 1.
  TRGameImage* GetLayer(int32_t index) const;
  int32_t LayerCount() const { return layerCount_; }
  // Frees every layer (what they covered is not redrawn).
  void ClearLayers();
  // Lowest layer named exactly Name, or -1.
  int32_t IndexOfLayer(const std::string& name) const;
  // Back buffer of that size at 24 bits; every layer dirty.
  void SetScreenSize(int32_t width, int32_t height);
  // The composition step, once a frame.
  void Render();

  // Sounds by media name or list index on channels 0..7. Each stops the
  // channel first, then, for a sound item only, makes a load request, hands
  // its buffer to the channel and plays it from the start.
  void PlaySound(const std::string& name, int32_t channel);
  void PlaySoundLoop(const std::string& name, int32_t channel);
  void PlaySoundIndex(int32_t channel, int32_t index);
  void PlaySoundIndexLoop(int32_t channel, int32_t index);
  void StopSound(int32_t channel);
  // The channel itself (volumes, status), or null.
  TKesraChannel* GetChannel(int32_t channel) const;

  TRBitmap& BackBuffer() const { return *backBuffer_; }
  TRMDataList* DataList() const { return list_; }
  TKesra* Sound() const { return sound_; }

  int32_t OffsetX = 0;  // added to layers that are not fixed
  int32_t OffsetY = 0;
  int32_t ScaleX = 100;  // percent, for layers that are not fixed
  int32_t ScaleY = 100;
  TRect DirtyRect = NoRect;  // what the last Render redrew
  int32_t FrameInterval = 33;  // milliseconds one frame stands for

 private:
  TRect DestRect(const TRGameImage& layer) const;
  void DrawLayer(const TRGameImage& layer, TRMDataListItem& item, const TRect& dest);
  void RestoreFromBackground(const TRGameImage& layer, const TRect& dest);
  void Play(TRMDataListItem* item, int32_t channel, bool loop);

  TRMDataList* list_;
  TKesra* sound_;
  std::unique_ptr<TRBitmap> backBuffer_;
  std::array<std::unique_ptr<TRGameImage>, MaxLayers> layers_;
  int32_t layerCount_ = 0;
};
