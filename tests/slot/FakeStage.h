// A display hub and media data list in memory for the slot machine's tests:
// layers with frames, pictures and movie counters, picture and sound items,
// and sound channels whose one-shot sounds end after a set number of frames.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/RBitmap.h"
#include "slot/SlotStage.h"

// A 24-bit picture, or none.
struct TFakePicture {
  // Null until Make is called. Pixel, At and Fill use it without a check, so a picture must be
  // made first; LayerPicture and ItemPicture hand the null on as "no picture".
  std::unique_ptr<TRBitmap> bitmap;
  void Make(uint32_t w, uint32_t h) {
    bitmap = std::make_unique<TRBitmap>();
    bitmap->SetImageFormat(static_cast<int32_t>(w), static_cast<int32_t>(h), 24);
  }
  // Three bytes a pixel, stored blue, green, red. X and Y are not checked and must lie inside the
  // bitmap.
  uint8_t* Pixel(int32_t x, int32_t y) const { return bitmap->ScanLine(y) + x * 3; }
  // Blue, green, red of pixel (X, Y).
  std::array<uint8_t, 3> At(int32_t x, int32_t y) const {
    const uint8_t* p = Pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  void Fill(uint8_t b, uint8_t g, uint8_t r) {
    for (int32_t y = 0; y < bitmap->Height(); ++y)
      for (int32_t x = 0; x < bitmap->Width(); ++x) {
        uint8_t* p = Pixel(x, y);
        p[0] = b, p[1] = g, p[2] = r;
      }
  }
};

struct TFakeLayer {
  std::string item;
  int32_t frame = -1;
  int32_t frameSets = 0;
  // A count, not a flag: each SetLayerDirty adds one and ClearLayerDirtyVisible sets it back to 0,
  // so a test can see how often a layer was marked since then.
  int32_t dirty = 0;
  bool visible = true;
  int32_t loads = 0, unloads = 0;
  // A test that wants a movie sets both fields by hand. AdvanceLayerMovie does not move
  // movieFrame; within the stage only a rewind changes it, to 0, and only when movieFrames is
  // above 0.
  int32_t movieFrame = -1, movieFrames = -1;  // no movie
  int32_t rewinds = 0, advanced = 0, drawn = 0;
  TFakePicture picture;
};

struct TFakeItem {
  std::string name;
  int32_t loads = 0, unloads = 0;
  bool made24 = false;
  TFakePicture picture;
};

struct TFakeSound {
  int32_t channel;
  std::string name;
  bool loop;
};

class TFakeStage : public TvrkSlotStage {
 public:
  // Adding a layer or item can move the list's elements, so references from Layer and Item must
  // not be kept across AddLayer or AddItem.
  std::vector<TFakeLayer> layers;
  std::vector<TFakeItem> items;
  std::vector<TFakeSound> played;
  // 0 is silent, 1 a one-shot sound and 5 a loop.
  std::array<int32_t, 8> status{};
  // Frames left for a one-shot sound. A loop gets a value too, but Frame does not count it down.
  std::array<int32_t, 8> remaining{};
  int32_t soundFrames = 20;  // frames a one-shot sound plays
  int32_t interval = 33;
  int32_t badCalls = 0;      // calls with an index outside the lists

  // The width alone decides whether there is a picture. The returned index is the layer's place in
  // the list and stays valid, as layers are not removed here.
  int32_t AddLayer(const std::string& item, uint32_t w = 0, uint32_t h = 0) {
    layers.push_back({});
    layers.back().item = item;
    if (w > 0) layers.back().picture.Make(w, h);
    return static_cast<int32_t>(layers.size() - 1);
  }
  int32_t AddItem(const std::string& name, uint32_t w = 0, uint32_t h = 0) {
    items.push_back({});
    items.back().name = name;
    if (w > 0) items.back().picture.Make(w, h);
    return static_cast<int32_t>(items.size() - 1);
  }
  // The name must exist: for a missing one the index -1 would become a huge unsigned subscript.
  TFakeLayer& Layer(const std::string& item) { return layers[static_cast<size_t>(IndexOfLayer(item))]; }
  TFakeItem& Item(const std::string& name) { return items[static_cast<size_t>(IndexOfItem(name))]; }

  // One frame passes for the sound channels.
  void Frame() {
    // With soundFrames 20, a one-shot sound falls silent in the 20th call. A count of 0 or less
    // ends it in the first call, and loops run until StopSound.
    for (int c = 0; c < 8; ++c)
      if (status[c] == 1 && --remaining[c] <= 0) status[c] = 0;
  }
  // A negative channel counts the sound on all channels.
  int32_t CountPlayed(const std::string& name, int32_t channel = -1) const {
    int32_t n = 0;
    for (const auto& s : played)
      if (s.name == name && (channel < 0 || s.channel == channel)) ++n;
    return n;
  }

  int32_t IndexOfLayer(const std::string& name) override {
    // The first match wins, so a second layer with the same item name cannot be reached by name.
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i].item == name) return static_cast<int32_t>(i);
    return -1;
  }
  void LoadLayerItem(int32_t layer) override {
    if (auto* l = L(layer)) ++l->loads;
  }
  void UnloadLayerItem(int32_t layer) override {
    if (auto* l = L(layer)) ++l->unloads;
  }
  int32_t LayerFrame(int32_t layer) override { return L(layer) ? L(layer)->frame : -1; }
  void SetLayerFrame(int32_t layer, int32_t frame) override {
    if (auto* l = L(layer)) {
      l->frame = frame;
      ++l->frameSets;
    }
  }
  void SetLayerDirty(int32_t layer) override {
    if (auto* l = L(layer)) ++l->dirty;
  }
  void ClearLayerDirtyVisible(int32_t layer) override {
    if (auto* l = L(layer)) {
      l->dirty = 0;
      l->visible = false;
    }
  }
  TRBitmap* LayerPicture(int32_t layer) override { return L(layer) ? L(layer)->picture.bitmap.get() : nullptr; }
  void RewindLayerMovie(int32_t layer) override {
    if (auto* l = L(layer)) {
      ++l->rewinds;
      if (l->movieFrames > 0) l->movieFrame = 0;
    }
  }
  void AdvanceLayerMovie(int32_t layer, uint32_t) override {
    if (auto* l = L(layer)) ++l->advanced;
  }
  int32_t LayerMovieFrame(int32_t layer) override { return L(layer) ? L(layer)->movieFrame : -1; }
  int32_t LayerMovieFrameCount(int32_t layer) override { return L(layer) ? L(layer)->movieFrames : -1; }
  void DrawLayerMovie(int32_t layer, TRBitmap&, int32_t, int32_t) override {
    if (auto* l = L(layer)) ++l->drawn;
  }
  int32_t IndexOfItem(const std::string& name) override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].name == name) return static_cast<int32_t>(i);
    return -1;
  }
  void LoadItem(int32_t item) override {
    if (auto* i = I(item)) ++i->loads;
  }
  void UnloadItem(int32_t item) override {
    if (auto* i = I(item)) ++i->unloads;
  }
  TRBitmap* ItemPicture(int32_t item, bool make24) override {
    auto* i = I(item);
    if (!i) return nullptr;
    // The wish for 24 bits is just recorded; Make builds pictures in that depth already.
    if (make24) i->made24 = true;
    return i->picture.bitmap.get();
  }
  void PlaySound(int32_t channel, int32_t item, bool loop) override {
    auto* i = I(item);
    // A refused call leaves the channel and the played list as they were. An accepted one replaces
    // whatever the channel was playing.
    if (!i || channel < 0 || channel >= 8) return;
    played.push_back({channel, i->name, loop});
    status[channel] = loop ? 5 : 1;
    remaining[channel] = soundFrames;
  }
  void StopSound(int32_t channel) override {
    if (channel >= 0 && channel < 8) status[channel] = 0;
  }
  int32_t ChannelStatus(int32_t channel) override { return channel >= 0 && channel < 8 ? status[channel] : 0; }
  int32_t FrameInterval() override { return interval; }

 private:
  TFakeLayer* L(int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= layers.size()) {
      // -1 is what the name lookups return for an unknown name, so it passes quietly as "no
      // layer". Any other index outside the list is counted as a bad call.
      if (i != -1) ++badCalls;
      return nullptr;
    }
    return &layers[static_cast<size_t>(i)];
  }
  TFakeItem* I(int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= items.size()) {
      if (i != -1) ++badCalls;
      return nullptr;
    }
    return &items[static_cast<size_t>(i)];
  }
};
