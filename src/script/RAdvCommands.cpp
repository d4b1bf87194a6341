// The engine's commands on the display hub and the media data list: waits
// and sounds, screen and layers, click maps and click points, media,
// background loads and the loading bar.
#include <algorithm>
#include <exception>

#include "devices/sound/Kesra.h"
#include "platform/Rect.h"
#include "runtime/Fields.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/MDLLoadThread.h"
#include "script/RAdvSys.h"

namespace {

bool FieldIs(const TFields& f, size_t i, const char* word) { return f.Has(i) && f[i] == word; }

}  // namespace

// --- waits and sounds ---

bool TRAdvSys::DoWait(const TFields& f) {
  const int32_t duration = f.Int(1, -1);
  const bool clickable = !FieldIs(f, 2, "クリック無効");
  const std::string& layer = f.Get(3);
  const bool fadeIn = FieldIs(f, 4, "フェードイン");
  const bool fadeOut = FieldIs(f, 4, "フェードアウト");
  // Only a line with all three components replaces the fade colour; a shorter one keeps the colour
  // already in wait_. The casts keep the low byte, so 256 becomes 0.
  if (f.Count() >= 8) {
    wait_.FadeColor = {static_cast<uint8_t>(f.Int(5, 0)), static_cast<uint8_t>(f.Int(6, 0)),
                       static_cast<uint8_t>(f.Int(7, 0))};
  }
  wait_.Start(layer, duration, clickable, fadeIn, fadeOut);
  // True makes Run stop for this frame. Handlers that answer false let the next line follow at
  // once.
  return true;
}

bool TRAdvSys::DoVolume(const TFields& f) {
  const int32_t channel = f.Int(1, -1);
  if (channel < 0) return false;
  if (f[2] != "フェード")
    wait_.SetVolume(channel, f.Int(2, 100));
  else
    wait_.SetFadeVolume(channel, f.Int(3, 100));
  return false;
}

bool TRAdvSys::DoPlaySound(const TFields& f) {
  const bool loop = FieldIs(f, 3, "ループ");
  const int32_t channel = f.Int(1, -1);
  if (channel < 0) return false;
  const std::string& name = f[2];
  // Volumes are remembered for channels 0 to 7 only.
  if (channel >= TRAdvWait::kChannels) return false;
  if (loop)
    gameSys_.PlaySoundLoop(name, channel);
  else
    gameSys_.PlaySound(name, channel);
  // Set after the sound has started, so the channel plays at the volume remembered in wait_ rather
  // than one given on this line.
  if (TKesraChannel* ch = gameSys_.GetChannel(channel)) ch->SetVolume(wait_.GetVolume(channel));
  return false;
}

bool TRAdvSys::DoStopSound(const TFields& f) {
  const int32_t channel = f.Int(1, -1);
  if (channel >= 0 && channel < TRAdvWait::kChannels) gameSys_.StopSound(channel);
  return false;
}

// --- screen, layers, click maps and click points ---

bool TRAdvSys::DoScreenSize(const TFields& f) {
  const int32_t width = f.Int(1, 640);
  const int32_t height = f.Int(2, 480);
  gameSys_.SetScreenSize(width, height);
  return false;
}

bool TRAdvSys::DoAddLayer(const TFields& f) {
  const std::string& name = f[1];
  const int32_t x = f.Int(2, 0);
  const int32_t y = f.Int(3, 0);
  const int32_t frames = f.Int(4, 1);
  const bool fixed = f.Count() >= 6 && f[5] == "固定";
  const bool transparent = f.Count() >= 7 && f[6] == "透過";
  gameSys_.AddLayer(name, x, y, frames, fixed);
  if (transparent)
    if (TRGameImage* layer = gameSys_.GetLayer(gameSys_.IndexOfLayer(name))) layer->Transparent = true;
  return false;
}

bool TRAdvSys::DoClearLayers(const TFields&) {
  gameSys_.ClearLayers();
  return false;
}

bool TRAdvSys::DoClickMap(const TFields& f) {
  const std::string& name = f[1];
  // Slot 1 is the fixed map, read in screen coordinates; slot 0 is the normal map, which HitTest
  // reads through the screen's offset and scale.
  TRGameImage& map = *clickMaps_[f.Count() >= 3 && f[2] == "固定" ? 1 : 0];
  map.SetName(name);
  // Loaded at once, because a click point line that follows samples its colour from this picture.
  if (TRMDataListItem* item = map.Item()) item->Load();
  return false;
}

bool TRAdvSys::ClickMapInUse(int map) {
  const TRGameImage& m = *clickMaps_[static_cast<size_t>(map)];
  if (m.Index < 0) return false;
  const TRMDataListItem* item = m.Item();
  return item && item->Loaded && item->Picture;
}

uint32_t TRAdvSys::ClickMapColor(int map, int32_t x, int32_t y) {
  // A map that is not in use cannot be read: the colour of "outside".
  if (!ClickMapInUse(map)) return TRAdvClickPoint::kOutside;
  return clickMaps_[static_cast<size_t>(map)]->Item()->Picture->PixelColor(x, y);
}

bool TRAdvSys::DoClickPoint(const TFields& f) {
  // Takes the first free slot, and with none free the line is dropped. HitTest searches in slot
  // order, so of two active points with the same map and colour the lower slot wins.
  auto slot = std::find_if(clickPoints_.begin(), clickPoints_.end(), [](const auto& p) { return !p.Active; });
  if (slot == clickPoints_.end()) return false;
  // Only the line (field 3) is read in every case: a missing X or Y is -1.
  const int32_t x = f.IntOr(1, -1);
  const int32_t y = f.IntOr(2, -1);
  const int32_t map = f.Count() >= 5 && f[4] == "固定" ? 1 : 0;
  std::string layer;
  int32_t hover = -1;
  int32_t normal = -1;
  if (f.Count() >= 8) {
    layer = f[5];
    hover = f.Int(6, 0);
    normal = f.Int(7, 0);
  }
  if (x < 0 || y < 0) return false;
  // The colour is sampled once, here. A click map changed later does not alter points already set
  // up, so the map line has to come before its point lines.
  const uint32_t color = ClickMapColor(map, x, y);
  slot->Setup(gameSys_, f[3], layer, map, hover, normal, color);
  return false;
}

bool TRAdvSys::DoClearClickPoints(const TFields&) {
  // Clearing the flag is enough: HitTest and MouseMove pass over inactive points, and Setup
  // overwrites every field when the slot is reused.
  for (auto& p : clickPoints_) p.Active = false;
  return false;
}

// Answers the slot of the active point under a screen position, or -1. The fixed map is asked
// first, and the normal map only when no fixed point matches.
int32_t TRAdvSys::HitTest(int32_t x, int32_t y) {
  auto find = [this](int32_t map, uint32_t color) {
    for (int32_t i = 0; i < kClickPointCount; ++i) {
      const TRAdvClickPoint& p = clickPoints_[static_cast<size_t>(i)];
      if (p.Active && p.Map == map && p.Color == color) return i;
    }
    return -1;
  };
  if (ClickMapInUse(1)) {
    const int32_t hit = find(1, ClickMapColor(1, x, y));
    if (hit >= 0) return hit;
  }
  // A scale of 0 shows no normal layer, so nothing of the map can be hit.
  if (ClickMapInUse(0) && gameSys_.ScaleX != 0 && gameSys_.ScaleY != 0) {
    // Undoes offset and percent scale: with x 240, OffsetX 40 and ScaleX 200, (240 - 40) * 100 /
    // 200 gives map column 100. The 64-bit product cannot overflow, and the result is clamped
    // before it goes back to 32 bits.
    const int32_t mx = Clamp32((int64_t{x} - gameSys_.OffsetX) * 100 / gameSys_.ScaleX);
    const int32_t my = Clamp32((int64_t{y} - gameSys_.OffsetY) * 100 / gameSys_.ScaleY);
    return find(0, ClickMapColor(0, mx, my));
  }
  return -1;
}

// Sets the frame of each active point's layer on every move, so a layer the mouse has left returns
// to its normal frame without the last hit being stored. The result is the cursor, 0 when nothing
// is hit.
int32_t TRAdvSys::MouseMove(int32_t x, int32_t y) {
  const int32_t hit = HitTest(x, y);
  int32_t result = 0;
  for (int32_t i = 0; i < kClickPointCount; ++i) {
    const TRAdvClickPoint& p = clickPoints_[static_cast<size_t>(i)];
    if (!p.Active) continue;
    // Decided before the layer test, so a point without a layer still gets the hand cursor.
    if (i == hit) result = kHandPointCursor;
    if (p.LayerIndex < 0) continue;
    // After the layers were cleared the index may name no layer.
    if (TRGameImage* layer = gameSys_.GetLayer(p.LayerIndex)) layer->SetFrame(i == hit ? p.HoverFrame : p.NormalFrame);
  }
  return result;
}

void TRAdvSys::Click(int32_t x, int32_t y) {
  const int32_t hit = HitTest(x, y);
  // A click outside all points goes to the current wait instead.
  if (hit < 0) {
    wait_.Skip();
    return;
  }
  // A copy: the line may set up or clear click points.
  const std::string command = clickPoints_[static_cast<size_t>(hit)].Command;
  // The result of Execute can be ignored because no Run loop surrounds this call. A wait or jump
  // started here changes wait_ or index_, which the next Update picks up.
  if (!command.empty()) Execute(command);
}

// --- media ---

bool TRAdvSys::DoLoadMemory(const TFields& f) {
  const std::string& name = f[1];
  const bool expand = f.Count() >= 3 && f[2] == "展開";
  const int32_t index = dataList_.IndexOf(name);
  if (index < 0) return false;
  TRMDataListItem* item = dataList_.GetItem(index);
  item->Load();
  if (expand) item->ExpandMovie();
  return false;
}

bool TRAdvSys::DoLoadMemoryBackground(const TFields& f) {
  // This wait has no duration and takes no clicks. StepLoading clears it when HandBackLoads takes
  // back a finished load, also when that load failed.
  wait_.Start("", -1, false, false, false);
  if (!f.Has(1)) {
    // No worker will ever end this wait: give the script back before failing.
    wait_.Clear();
  }
  const std::string& name = f[1];
  const bool expand = f.Count() >= 3 && f[2] == "展開";
  // PrepareLoad may give no job; the load then counts as finished and the next Update hands it
  // back, so the script still gets its wait ended.
  loads_.push_back(std::make_unique<TMDLLoadThread>(*this, name, expand, dataList_.PrepareLoad(name, expand)));
  return true;
}

bool TRAdvSys::DoFreeMemory(const TFields& f) {
  const std::string& name = f[1];
  const int32_t index = dataList_.IndexOf(name);
  // An item name is tried first, so the word for "all" works only while no item bears it.
  if (index >= 0) {
    dataList_.GetItem(index)->Unload();
  } else if (name == "全部") {
    for (int32_t i = 0; i < dataList_.Count(); ++i) dataList_.GetItem(i)->Unload();
  }
  return false;
}

bool TRAdvSys::DoAppendScript(const TFields& f) {
  AppendScript(f[1]);
  return false;
}

void TRAdvSys::HandBackLoads() {
  std::exception_ptr error;
  for (size_t i = 0; i < loads_.size();) {
    if (!loads_[i]->Finished()) {
      ++i;
      continue;
    }
    // Taken out of loads_ before FinishLoad can throw, so a failed load is not handed back twice.
    // The index stays put, since the erase moves the next load into its place.
    std::unique_ptr<TMDLLoadThread> load = std::move(loads_[i]);
    loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
    // Finished() turns true just before the thread function returns, so this wait is short.
    load->Join();
    // A reader's error is shown like a line's, after the script got its
    // wait back, so the script goes on.
    try {
      if (TRMDataLoadJob* job = load->Job()) dataList_.FinishLoad(*job);
    } catch (...) {
      // Only the first error is kept. The loop goes on, so the other finished loads are still
      // handed back in the same frame.
      if (!error) error = std::current_exception();
    }
    StepLoading();
  }
  if (error) std::rethrow_exception(error);
}

// Waits for the workers and drops their jobs without FinishLoad, so nothing is handed to the data
// list.
void TRAdvSys::StopBackgroundLoads() {
  for (auto& load : loads_) load->Join();
  loads_.clear();
}

size_t TRAdvSys::PendingLoads() const { return loads_.size(); }

// --- loading bar ---

TRBitmap* TRAdvSys::LiveLoadingBar() const {
  // Addresses are compared without reading through loadingBar_, since the item may have been
  // unloaded or given another picture while the bar ran.
  if (!loadingItem_ || !loadingItem_->Loaded || loadingItem_->Picture.get() != loadingBar_) return nullptr;
  return loadingBar_;
}

bool TRAdvSys::DoBeginLoading(const TFields& f) {
  BeginLoading(f.Int(1, 1));
  return false;
}

bool TRAdvSys::DoEndLoading(const TFields&) {
  EndLoading();
  return false;
}

// The picture of the top layer becomes the bar: its image is set aside in loadingCopy_, the
// picture is blanked, and StepLoading uncovers it from the left. A null loadingCopy_ means that no
// bar runs.
void TRAdvSys::BeginLoading(int32_t steps) {
  // At least 1, because StepLoading divides by it.
  loadingTotal_ = std::max(steps, 1);
  loadingDone_ = 0;
  loadingCopy_.reset();
  loadingItem_ = nullptr;
  loadingBar_ = nullptr;
  // The top layer must show a loaded picture; without one no bar runs.
  const TRGameImage* top = gameSys_.GetLayer(gameSys_.LayerCount() - 1);
  TRMDataListItem* item = top ? top->Item() : nullptr;
  if (!item || !item->Loaded || !item->Picture) return;
  TRBitmap& bar = *item->Picture;
  const int32_t w = bar.Width();
  const int32_t h = bar.Height();
  bar.SetTransparent(false);
  auto copy = std::make_unique<TRBitmap>();
  copy->SetImageFormat(w, h, 24);
  // The copy has to be taken before FillRect wipes the picture with the colour of its top left
  // pixel.
  copy->Canvas().Draw(0, 0, bar);
  bar.Canvas().BrushColor = bar.PixelColor(0, 0);
  bar.Canvas().FillRect(TRect{0, 0, w, h});
  bar.SetTransparent(true);
  // The three members are set last, so an exception during the drawing above leaves no
  // half-started bar.
  loadingItem_ = item;
  loadingBar_ = &bar;
  loadingCopy_ = std::move(copy);
}

void TRAdvSys::StepLoading() {
  // Comes before the bar test, because background loads need their wait ended even when no bar
  // runs.
  wait_.Clear();
  if (!loadingCopy_) return;
  if (loadingDone_ < INT32_MAX) ++loadingDone_;
  TRBitmap* bar = LiveLoadingBar();
  if (!bar) return;
  const int64_t width = bar->Width();
  // Width 300 with 3 of 4 steps done shows 300 * 3 / 4 = 225 columns. The minimum holds the bar at
  // full width when more steps arrive than were announced.
  const auto w = static_cast<int32_t>(std::min(width, width * loadingDone_ / loadingTotal_));
  const TRect part{0, 0, w, bar->Height()};
  bar->Canvas().CopyRect(part, loadingCopy_->Canvas(), part);
}

void TRAdvSys::EndLoading() {
  if (!loadingCopy_) return;
  // Draws the whole picture back, however many steps were counted.
  if (TRBitmap* bar = LiveLoadingBar()) bar->Canvas().Draw(0, 0, *loadingCopy_);
  loadingCopy_.reset();
  loadingItem_ = nullptr;
  loadingBar_ = nullptr;
}
