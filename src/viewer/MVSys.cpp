// The viewer object: creation, slots, the set-up and the selections.
#include "viewer/MVSys.h"

#include <algorithm>

#include "devices/sound/Kesra.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"

using namespace vrkmv;

// The work picture starts as an empty bitmap rather than null, because ApplySetup dereferences it
// before giving it a size.
TvrkMVSys::TvrkMVSys(TRGameSys& hub, TRandom& random) : hub_(hub), random_(random) {
  ClearSlots();
  WorkBitmap = std::make_unique<TRBitmap>();
}

// Defined here, where RBitmap.h is included, because the unique_ptr to TRBitmap needs the complete
// type to delete it; the header only declares that class.
TvrkMVSys::~TvrkMVSys() = default;

// Default-constructed slots carry index -1, which the lookups treat as unbound. Volumes, quality,
// camera paths and the current selections keep their values.
void TvrkMVSys::ClearSlots() {
  for (TvrkMVImage& s : Images) s = TvrkMVImage{};
  for (TvrkMVWav& s : Wavs) s = TvrkMVWav{};
  for (auto& track : VibrationTrack) track.fill(0);
  setUp_ = false;
}

int32_t TvrkMVSys::GetVolume(int32_t bank) const {
  return bank >= 0 && bank < kBanks ? Volumes[static_cast<size_t>(bank)] : 0;
}

void TvrkMVSys::SetVolume(int32_t bank, int32_t level) {
  if (bank >= 0 && bank < kBanks) Volumes[static_cast<size_t>(bank)] = std::clamp(level, 0, kMaxLevel);
}

// ---- slots

TRGameImage* TvrkMVSys::SlotLayer(int32_t slot) const {
  if (slot < 0 || slot >= kImageSlots) return nullptr;
  const TvrkMVImage& image = Images[static_cast<size_t>(slot)];
  TRGameImage* layer = image.Layer < 0 ? nullptr : hub_.GetLayer(image.Layer);
  // Layers the script cleared and built again may put another item at the
  // index: the slot then names nothing, rather than the other item's picture.
  return layer && layer->Name == image.Name ? layer : nullptr;
}

// Quietly null for an item that is not listed or not loaded.
TRMDataListItem* TvrkMVSys::LayerItem(const TRGameImage& layer) const {
  const TRMDataList* list = hub_.DataList();
  return list ? list->LoadedItem(layer.Index) : nullptr;
}

// Each step may yield null (slot unbound, item not loaded, item not a picture), so callers must
// test the result at every use and not keep it.
TRBitmap* TvrkMVSys::SlotPicture(int32_t slot) const {
  TRGameImage* layer = SlotLayer(slot);
  TRMDataListItem* item = layer ? LayerItem(*layer) : nullptr;
  return item && item->IsPicture ? item->Picture.get() : nullptr;
}

TRIXMovie* TvrkMVSys::SlotMovie(int32_t slot) const {
  TRGameImage* layer = SlotLayer(slot);
  TRMDataListItem* item = layer ? LayerItem(*layer) : nullptr;
  if (!item || !item->IsMovie || !item->Movie || item->Movie->FrameCount <= 0) return nullptr;
  return item->Movie.get();
}

TRIXMovie* TvrkMVSys::SceneMovie() const {
  // Scene 2, for example, is looked up in slot 38 + 2 = 40.
  return Scene >= 0 && Scene < kScenes ? SlotMovie(kSceneMovies + Scene) : nullptr;
}

void TvrkMVSys::ShowSlot(int32_t slot, int32_t frame) const {
  if (TRGameImage* layer = SlotLayer(slot)) layer->SetFrame(frame);
}

void TvrkMVSys::MarkSlotDirty(int32_t slot) const {
  if (TRGameImage* layer = SlotLayer(slot)) layer->Dirty = true;
}

// ---- set-up

void TvrkMVSys::ApplySetup() {
  // Everything gets frame -1 first, so a lamp or pip left from an earlier set-up stays on only if
  // it is chosen again below.
  for (int32_t slot = 0; slot < kImageSlots; ++slot) ShowSlot(slot, -1);
  ShowSlot(kTimerLamps + TimerIndex, 0);
  if (SlotLayer(kSubWindowLamp) && SlotLayer(kSubWindows)) ShowSlot(kSubWindowLamp, 0);
  if (Wavs[kVoice2].Index >= 0 && SlotLayer(kVoiceAllLamp)) ShowSlot(kVoiceAllLamp, 0);
  ShowSlot(kQualityLamp, Quality);
  MarkSlotDirty(kQualityLamp);
  ShowSlot(kCameraLamps + Camera, 0);
  ShowSlot(kGauge, 0);
  if (TRBitmap* screen = ScreenPicture()) {
    // A new size keeps the pixels it shares with the old one.
    pendingStretch_.DrawInto(*WorkBitmap);
    // Room for the largest reduction, three times the screen each way, plus one: an 800 x 600
    // screen gives 2401 x 1801.
    WorkBitmap->SetImageFormat(3 * screen->Width() + 1, 3 * screen->Height() + 1, -1);
  }
  ShowSlot(kScreen, 0);
  setUp_ = true;
  // Bank 1 at level 3 shows slots 13, 14 and 15; level 0 shows none.
  for (int32_t bank = 0; bank < kBanks; ++bank)
    for (int32_t pip = 1; pip <= GetVolume(bank); ++pip) ShowSlot(kVolumePips + 5 * bank + pip - 1, 0);
  TKesraChannel* voice = hub_.GetChannel(1);
  if (voice && voice->GetStatus() != 0)
    SetSubWindowVisible(SubWindowOn);  // the scene already runs
  else
    StartScene();
  DrawGauge();
}

// ---- selections

void TvrkMVSys::SelectScene(int32_t scene) {
  if (scene == Scene || scene < 0 || scene >= kScenes) return;
  Elapsed = 0;
  Scene = scene;
  StartScene();
  DrawGauge();
}

void TvrkMVSys::SelectCamera(int32_t camera) {
  // Choosing the current camera again changes nothing, so its path is not restarted.
  if (camera == Camera || camera < 0 || camera > 4) return;
  ShowSlot(kCameraLamps + Camera, -1);
  Camera = camera;
  Path = camera;
  Key = Tick = AutoCount = 0;
  ShowSlot(kCameraLamps + camera, 0);
  // CameraPaths has entries 0..3 only, so the 4 just stored in Path must be replaced by a drawn
  // path before the camera is used.
  if (camera == 4) Path = random_.Next(kPaths);
}

void TvrkMVSys::SelectTimer(int32_t timer) {
  if (timer == TimerIndex || timer < 0 || timer > 4) return;
  ShowSlot(kTimerLamps + TimerIndex, -1);
  TimerIndex = timer;
  Elapsed = 0;
  ShowSlot(kTimerLamps + timer, 0);
  static constexpr int32_t kTimes[] = {10000, 20000, 30000, 60000};
  // The table has no entry for timer 4, which gets -1 (endless); timer 2 gives 30000 ms. The
  // running scene is not restarted, only its elapsed time.
  SceneTime = timer < 4 ? kTimes[timer] : -1;
  DrawGauge();
}
