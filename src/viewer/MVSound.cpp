// The viewer's sounds and volume banks, its voice-track choice, the
// sub-window and its drag, and the vibration track.
#include "devices/sound/Kesra.h"
#include "runtime/RGameSys.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"
#include "viewer/MVSys.h"

using namespace vrkmv;

namespace {

constexpr int32_t kDragMargin = 8;
constexpr int32_t kDragFloor = 500;  // the sub-window's bottom stays 8 above this line

}  // namespace

// ---- channels and banks

void TvrkMVSys::SetChannelVolume(int32_t channel, int32_t bank) const {
  // A bank out of range counts as level 0, and a channel the hub does not have is skipped.
  if (TKesraChannel* ch = hub_.GetChannel(channel)) ch->SetVolume(LevelToVolume(GetVolume(bank)));
}

// Loops the sound of Slot on Channel from its start, at the bank's level.
void TvrkMVSys::PlayLoop(int32_t slot, int32_t channel, int32_t bank) {
  if (slot < 0 || slot >= kSoundSlots) return;
  const int32_t index = Wavs[static_cast<size_t>(slot)].Index;
  const TRMDataList* list = hub_.DataList();
  // A slot without a listed sound leaves the channel as it was, with whatever it is playing.
  if (index < 0 || !list || index >= list->Count()) return;
  hub_.PlaySoundIndexLoop(channel, index);
  SetChannelVolume(channel, bank);
}

// Only the sign of Delta counts: each call moves the level by one, and at either end it does
// nothing.
void TvrkMVSys::ChangeVolume(int32_t bank, int32_t delta) {
  if (bank < 0 || bank >= kBanks || delta == 0) return;
  int32_t& level = Volumes[static_cast<size_t>(bank)];
  if (delta < 0) {
    if (level <= 0) return;
    // Each bank has five pips, and pip L stands for level L. Going down from 3 hides pip 3 before
    // the level drops; going up from 2 raises the level first, so both touch the same slot.
    ShowSlot(kVolumePips + 5 * bank + level - 1, -1);
    --level;
  } else {
    if (level >= kMaxLevel) return;
    ++level;
    ShowSlot(kVolumePips + 5 * bank + level - 1, 0);
  }
  // Bank 0 serves both voice channels, 1 and 2; each later bank has one channel, so bank 1 is
  // channel 3.
  if (bank == 0) {
    SetChannelVolume(1, 0);
    SetChannelVolume(2, 0);
  } else {
    SetChannelVolume(bank + 2, bank);
  }
}

// Mode 0 plays both voices, 1 the first alone and 2 the second alone. Without a second voice sound
// or the lamp for both, the choice is refused.
void TvrkMVSys::SelectVoiceChannels(int32_t mode) {
  if (Wavs[kVoice2].Index < 0 || !SlotLayer(kVoiceAllLamp) || mode < 0 || mode > 2) return;
  const bool want1 = mode != 2;
  const bool want2 = mode != 1;
  if (want1 == VoiceCh1On && want2 == VoiceCh2On) return;
  const bool scene = Scene >= 0 && Scene < kScenes;
  // Only a channel whose state changes is touched, so going from both voices to the first stops
  // channel 2 and lets channel 1 play on. Outside a scene the flags and lamps still change, but
  // nothing starts.
  if (want1 != VoiceCh1On) {
    VoiceCh1On = want1;
    if (!want1) hub_.StopSound(1);
    else if (scene) PlayLoop(kVoice1 + Scene, 1, 0);
  }
  if (want2 != VoiceCh2On) {
    VoiceCh2On = want2;
    if (!want2) hub_.StopSound(2);
    else if (scene) PlayLoop(kVoice2 + Scene, 2, 0);
  }
  ShowSlot(kVoiceAllLamp, want1 && want2 ? 0 : -1);
  ShowSlot(kVoice1Lamp, want1 && !want2 ? 0 : -1);
  ShowSlot(kVoice2Lamp, want2 && !want1 ? 0 : -1);
}

// ---- sub-window

void TvrkMVSys::SetSubWindowVisible(bool on) {
  // The lamp follows a change only, but the layers are set on every call, so calling with the
  // present value still brings in the current scene's sub-window and hides the others.
  if (on != SubWindowOn) ShowSlot(kSubWindowLamp, on ? 0 : -1);
  SubWindowOn = on;
  for (int32_t i = 0; i < kScenes; ++i) {
    TRGameImage* layer = SlotLayer(kSubWindows + i);
    if (!layer) continue;
    if (i == Scene && SubWindowOn) {
      if (TRIXMovie* movie = SlotMovie(kSubWindows + i)) movie->Rewind();
      layer->SetFrame(0);
      layer->Visible = true;
    } else {
      layer->SetFrame(-1);
    }
  }
}

void TvrkMVSys::BeginDrag(int32_t x, int32_t y) {
  if (Dragging) EndDrag();
  // The first sub-window stands for all five in the hit test, as a drag gives them one position.
  const TRGameImage* sub = SubWindowOn ? SlotLayer(kSubWindows) : nullptr;
  if (!sub) return;
  const int64_t x0 = sub->X, y0 = sub->Y;
  // The outer 8 pixels do not grab, and the bounds are strict: at X 100 and width 200, x from 109
  // to 291 starts a drag.
  if (x0 + kDragMargin < x && x < x0 + sub->Width - kDragMargin && y0 + kDragMargin < y &&
      y < y0 + sub->FrameHeight - kDragMargin) {
    Dragging = true;
    DragPoint = {x, y};
  }
}

// The five sub-windows move together, kept 8 pixels inside the screen
// layer; the right and bottom limits win over the left and top, and the
// line at 500 over all.
void TvrkMVSys::DragTo(int32_t x, int32_t y) {
  if (!Dragging) return;
  const int64_t dx = int64_t{x} - DragPoint.X;
  const int64_t dy = int64_t{y} - DragPoint.Y;
  // The move is counted from the last point, not from where the drag began. The point advances
  // even when the limits hold the window, which therefore moves back as soon as the pointer turns.
  DragPoint = {x, y};
  const TRGameImage* sub = SlotLayer(kSubWindows);
  const TRGameImage* screen = SlotLayer(kScreen);
  if (!sub || !screen) return;
  const int64_t w = sub->Width, h = sub->FrameHeight;
  const int64_t sx = screen->X, sy = screen->Y, sw = screen->Width, sh = screen->FrameHeight;
  int64_t nx = sub->X + dx;
  int64_t ny = sub->Y + dy;
  if (nx - kDragMargin < sx) nx = sx + kDragMargin;
  if (ny - kDragMargin < sy) ny = sy + kDragMargin;
  // For a screen at 0 of width 640 and a window 200 wide, nx ends between 8 and 432.
  if (sx + sw < nx + w + kDragMargin) nx = sx + sw - w - kDragMargin;
  if (sy + sh < ny + h + kDragMargin) ny = sy + sh - h - kDragMargin;
  // A window 150 high gets no lower than Y = 342.
  if (ny + h + kDragMargin > kDragFloor) ny = kDragFloor - kDragMargin - h;
  for (int32_t i = 0; i < kScenes; ++i) {
    if (TRGameImage* layer = SlotLayer(kSubWindows + i)) {
      layer->X = Clamp32(nx);
      layer->Y = Clamp32(ny);
    }
  }
}

// ---- vibration track

void TvrkMVSys::VibrationStep(const TRIXMovie& movie) {
  // No scene, or a frame outside the track, reads as 0.
  const int32_t f = movie.CurrentFrame;
  const uint8_t v = Scene >= 0 && Scene < kScenes && f >= 0 && f < kTrackFrames
                        ? VibrationTrack[static_cast<size_t>(Scene)][static_cast<size_t>(f)]
                        : 0;
  if (v == LastVibration) return;
  const bool wasOn = LastVibration != 0;
  // Stored before a handler runs, so one that reads it sees the new value, and the change counts
  // even when no handler is set.
  LastVibration = v;
  if (wasOn) {
    if (OnVibrationOff) OnVibrationOff(*this);
  } else if (OnVibrationOn) {
    OnVibrationOn(*this);
  }
}
