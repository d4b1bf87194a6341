/*
 * Composes a stack of layers, each showing a picture strip or a movie, into one back buffer and
 * records which screen area changed. AddLayer sizes a layer from its media item, and Render then
 * walks the layers from index 0 up, placing each with DestRect before drawing or erasing it.
 * DirtyRect links the layers within a pass: it grows with each redraw and decides whether a clean
 * layer higher up must be painted again.
 */
#include "runtime/RGameSys.h"

#include <algorithm>

#include "platform/Rect.h"
#include "runtime/RBitmap.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"

namespace {

// The item a layer may draw: listed and loaded. Quiet: a layer over an item
// that is gone simply draws nothing.
TRMDataListItem* DrawableItem(const TRMDataList* list, const TRGameImage& layer) {
  return list ? list->LoadedItem(layer.Index) : nullptr;
}

}  // namespace

bool RectsOverlap(const TRect& a, const TRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  // Strict comparison, so rectangles that merely share an edge do not overlap: Right 10 against
  // Left 10 gives 10 < 10, false.
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

TRect UnionRects(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b.IsEmpty() ? NoRect : b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// ---------------------------------------------------------------- layer

void TRGameImage::SetName(const std::string& name) {
  Index = List ? List->IndexOf(name) : -1;
  Name = name;
}

TRMDataListItem* TRGameImage::Item() const {
  // Unlike DrawableItem this does not ask for a loaded item, which AddLayer relies on to find the
  // item it has to load.
  if (Index < 0 || !List) return nullptr;
  return List->GetItem(Index);
}

void TRGameImage::SetFrame(int32_t frame) {
  if (frame == Frame) return;
  Frame = frame;
  Dirty = true;
  // Set for frame -1 too: Render skips invisible layers, so a layer being hidden must stay visible
  // until Render has erased it and cleared the flag itself.
  Visible = true;
}

// ---------------------------------------------------------------- hub

TRGameSys::TRGameSys(TRMDataList* list, TKesra* sound)
    : list_(list), sound_(sound), backBuffer_(std::make_unique<TRBitmap>()) {}

TRGameSys::~TRGameSys() { ClearLayers(); }

void TRGameSys::AddLayer(const std::string& name, int32_t x, int32_t y, int32_t frames, bool fixed) {
  if (layerCount_ >= MaxLayers) return;
  auto layer = std::make_unique<TRGameImage>(list_);
  layer->SetName(name);
  layer->X = x;
  layer->Y = y;
  layer->Fixed = fixed;
  layer->FrameCount = frames;
  layer->SetFrame(0);
  // Frame is already 0 in a new layer, so SetFrame(0) returns early and both flags must be set
  // here.
  layer->Visible = true;
  layer->Dirty = true;
  layer->Transparent = false;
  TRMDataListItem* item = layer->Item();
  if (item && !item->Loaded) item->Load();
  if (item && item->IsPicture && item->Picture) {
    layer->Width = item->Picture->Width();
    // A strip of fewer than one frame is shown as one frame.
    layer->FrameHeight = item->Picture->Height() / std::max(frames, 1);
  } else if (item && item->IsMovie && item->Movie) {
    // A movie without frames raises the rewind's index error; the layer is
    // then not added.
    item->Movie->Rewind();
    layer->Width = item->Movie->Width;
    layer->FrameHeight = item->Movie->Height;
  }
  // Stored last, so an error above leaves the array and count unchanged. A layer without a usable
  // item still takes a slot, with size 0.
  layers_[layerCount_++] = std::move(layer);
}

TRGameImage* TRGameSys::GetLayer(int32_t index) const {
  if (index < 0 || index >= layerCount_) return nullptr;
  return layers_[index].get();
}

void TRGameSys::ClearLayers() {
  for (int32_t i = 0; i < layerCount_; ++i) layers_[i].reset();
  layerCount_ = 0;
}

int32_t TRGameSys::IndexOfLayer(const std::string& name) const {
  for (int32_t i = 0; i < layerCount_; ++i)
    if (layers_[i]->Name == name) return i;
  return -1;
}

void TRGameSys::SetScreenSize(int32_t width, int32_t height) {
  backBuffer_->SetImageFormat(width, height, 24);
  for (int32_t i = 0; i < layerCount_; ++i) layers_[i]->Dirty = true;
}

TRect TRGameSys::DestRect(const TRGameImage& layer) const {
  if (layer.Fixed)
    return TRect{layer.X, layer.Y, Clamp32(int64_t(layer.X) + layer.Width), Clamp32(int64_t(layer.Y) + layer.FrameHeight)};
  // Position and size are truncated separately, in 64 bits until the final clamp. At 150 percent,
  // X 33 and Width 33 give 49 to 98, while a neighbour at X 66 starts at 99.
  int64_t left = int64_t(layer.X) * ScaleX / 100 + OffsetX;
  int64_t top = int64_t(layer.Y) * ScaleY / 100 + OffsetY;
  int64_t right = left + int64_t(layer.Width) * ScaleX / 100;
  int64_t bottom = top + int64_t(layer.FrameHeight) * ScaleY / 100;
  return TRect{Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
}

void TRGameSys::Render() {
  DirtyRect = NoRect;
  for (int32_t i = 0; i < layerCount_; ++i) {
    TRGameImage& layer = *layers_[i];
    if (!layer.Visible) continue;
    TRMDataListItem* item = DrawableItem(list_, layer);
    if (item && item->IsMovie && item->Movie && layer.Frame >= 0 && item->Movie->Advance(FrameInterval))
      layer.Dirty = true;
    TRect dest = DestRect(layer);
    // DirtyRect is one bounding box, so a clean layer lying between two redrawn ones is redrawn
    // even if it touches neither.
    if (!layer.Dirty && !RectsOverlap(DirtyRect, dest)) continue;
    layer.Dirty = false;
    DirtyRect = UnionRects(DirtyRect, dest);
    if (layer.Frame < 0) {
      // Layer 0 is itself the source for erasing, so there is nothing to restore it from.
      if (i == 0) continue;
      layer.Visible = false;
      RestoreFromBackground(layer, dest);
      continue;
    }
    if (item) DrawLayer(layer, *item, dest);
  }
}

void TRGameSys::RestoreFromBackground(const TRGameImage& layer, const TRect& dest) {
  TRMDataListItem* background = DrawableItem(list_, *layers_[0]);
  if (!background || !background->IsPicture || !background->Picture) return;
  // Layer coordinates serve directly as positions in layer 0's picture, which presumes that layer
  // stands at 0, 0 on frame 0. Scale and offset are already in dest.
  TRect source{layer.X, layer.Y, Clamp32(int64_t(layer.X) + layer.Width), Clamp32(int64_t(layer.Y) + layer.FrameHeight)};
  TCanvas& canvas = backBuffer_->Canvas();
  canvas.CopyMode = TCopyMode::SrcCopy;
  canvas.CopyRect(dest, background->Picture->Canvas(), source);
}

void TRGameSys::DrawLayer(const TRGameImage& layer, TRMDataListItem& item, const TRect& dest) {
  // Frames are stacked downwards: frame 3 at FrameHeight 100 reads rows 300 to 400.
  int64_t top = int64_t(layer.Frame) * layer.FrameHeight;
  TRect source{0, Clamp32(top), layer.Width, Clamp32(top + layer.FrameHeight)};
  TCanvas& canvas = backBuffer_->Canvas();
  canvas.CopyMode = TCopyMode::SrcCopy;
  if (item.IsPicture && item.Picture) {
    TRBitmap& picture = *item.Picture;
    if (layer.Transparent) {
      // The flag stays on the picture: other draws of it are keyed too.
      picture.SetTransparent(true);
      DrawBitmapRect(picture, canvas, dest, source);
    } else {
      canvas.CopyRect(dest, picture.Canvas(), source);
    }
  } else if (item.IsMovie && item.Movie) {
    if (layer.Transparent) item.Movie->Transparent = true;
    item.Movie->Draw(canvas, dest, source);
  }
}
