// The scene viewer: five movie scenes that it advances itself and renders
// through an animated camera into the picture of the screen layer, a scene
// timer, a five-part progress gauge, looping voice, effect and ambient
// sounds in three volume banks, a draggable sub-window movie and a
// per-scene vibration track.
//
// It owns nothing it shows or plays but its work picture: the script binds
// media items shown by display-hub layers, and sounds of the media data
// list, to its named slots with definition lines (Command). Pictures are
// looked up through their layer's item whenever they are drawn, so an item
// that the script unloads meanwhile is simply not drawn, nor one whose
// layer now shows another item; layer and list indices are checked at every
// use.
//
// The shell's part, in order:
//   "ビュー起動":     TvrkMVSys viewer(hub, random); viewer.Quality = kept quality;
//                     SetVolume(1, SE), SetVolume(2, BG), SetVolume(0, Voice);
//                     OnVibrationOn / OnVibrationOff := the pad handlers.
//                     Again while one exists: ClearSlots() only.
//   other lines:      Command(line) after the slot machine (a definition line
//                     lacking a field raises EListError out of it).
//   "ビュー設定終了": ApplySetup().
//   frames:           DragTo(mouse) over no click point; DoFrame() after the
//                     slot machine's step, before the script's.
//   mouse:            BeginDrag(x, y) at a left press after the script's click;
//                     EndDrag() at any release.
//   "ビュー停止":     take Quality and GetVolume(1), (2), (0) back; free it.
// Freeing it stops no sound and hides no layer. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Random.h"
#include "platform/Rect.h"
#include "runtime/Fields.h"
#include "viewer/MVRender.h"
#include "viewer/MVTypes.h"

class TRBitmap;
class TRGameImage;
class TRGameSys;
class TRIXMovie;
class TRMDataListItem;

struct TvrkMVPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

class TvrkMVSys {
 public:
  // Hub: the display hub whose layers and channels the viewer uses, and
  // whose media data list its slots name; Random: the program's generator.
  // Neither is owned.
  TvrkMVSys(TRGameSys& hub, TRandom& random);
  ~TvrkMVSys();
  TvrkMVSys(const TvrkMVSys&) = delete;
  TvrkMVSys& operator=(const TvrkMVSys&) = delete;

  // The viewer's share of a script line: a command word (whole line) or a
  // definition line; anything else is ignored.
  void Command(const std::string& line);
  // Every slot unbound, the vibration track 0; the viewer counts as not set
  // up until the next ApplySetup.
  void ClearSlots();
  // "ビュー設定終了": indicators, gauge, screen, pips, then the scene starts
  // (unless channel 1 already plays) and the gauge is drawn.
  void ApplySetup();
  int32_t GetVolume(int32_t bank) const;
  void SetVolume(int32_t bank, int32_t level);  // clamped to 0..5; no channel touched

  void SelectScene(int32_t scene);
  void SelectCamera(int32_t camera);
  void SelectTimer(int32_t timer);

  // Playback (MVPlayback.cpp). DoFrame does nothing until ApplySetup, nor
  // while the current scene's movie is missing.
  void DoFrame();
  void StartScene();
  int32_t NextKey() const;
  int32_t NewPath();
  void DrawGauge();
  // The camera rectangle the last movie step rendered.
  const TRect& CameraRect() const { return camera_; }

  // Sounds, sub-window, drag (MVSound.cpp).
  void ChangeVolume(int32_t bank, int32_t delta);
  void SelectVoiceChannels(int32_t mode);  // 0 both, 1 track 1, 2 track 2
  void SetSubWindowVisible(bool on);
  void BeginDrag(int32_t x, int32_t y);
  void DragTo(int32_t x, int32_t y);
  void EndDrag() { Dragging = false; }

  // What the slots show now (null when unbound, gone or not loaded).
  TRGameImage* SlotLayer(int32_t slot) const;
  TRBitmap* SlotPicture(int32_t slot) const;
  TRIXMovie* SlotMovie(int32_t slot) const;  // only a movie with frames
  TRBitmap* GaugePicture() const { return SlotPicture(vrkmv::kGauge); }
  TRBitmap* ScreenPicture() const { return SlotPicture(vrkmv::kScreen); }
  TRIXMovie* SceneMovie() const;
  bool SetUp() const { return setUp_; }
  // How the camera is drawn at Quality: 1 direct, 2 or 3 times the size.
  int32_t RenderScale(const TRect& camera) const;

  // State.
  std::array<TvrkMVImage, vrkmv::kImageSlots> Images;
  std::array<TvrkMVWav, vrkmv::kSoundSlots> Wavs;
  int32_t TimerIndex = 1;  // 0 = 10 s, 1 = 20 s, 2 = 30 s, 3 = 60 s, 4 = endless
  std::array<int32_t, vrkmv::kBanks> Volumes{3, 3, 3};
  int32_t Quality = 1;
  std::unique_ptr<TRBitmap> WorkBitmap;  // 3W + 1 by 3H + 1, 24-bit, from ApplySetup on
  int32_t Scene = 0;
  int32_t Elapsed = 0;  // ms of scene time, counted by movie steps
  int32_t SceneTime = 20000;  // -1 endless
  // Per path: rows Left, Top, Right, Bottom, frames; per row eight keys.
  std::array<std::array<std::array<int32_t, vrkmv::kKeys>, 5>, vrkmv::kPaths> CameraPaths{};
  int32_t Key = 0;
  int32_t Path = 0;
  int32_t Camera = 4;  // 0..3 path 1..4, 4 automatic
  int32_t Tick = 0;
  int32_t AutoCount = 0;
  std::array<std::array<uint8_t, vrkmv::kTrackFrames>, vrkmv::kScenes> VibrationTrack{};
  uint8_t LastVibration = 0;
  bool SubWindowOn = true;
  bool VoiceCh1On = true;
  bool VoiceCh2On = true;
  bool Dragging = false;
  TvrkMVPoint DragPoint;
  std::array<int32_t, vrkmv::kScenes> GaugeWidths{};
  std::function<void(TvrkMVSys&)> OnVibrationOn;
  std::function<void(TvrkMVSys&)> OnVibrationOff;

  // The command words in the order they are compared.
  static std::vector<std::string> CommandWords();

 private:
  void DefineCamera(const TFields& f);
  void DefineGaugeWidths(const TFields& f);
  void DefineVibration(const TFields& f);
  void DefineSound(const TFields& f);
  void DefineImage(const TFields& f);

  void ShowSlot(int32_t slot, int32_t frame) const;
  void MarkSlotDirty(int32_t slot) const;
  TRMDataListItem* LayerItem(const TRGameImage& layer) const;
  bool KeyValid(int32_t path, int32_t key) const;
  TRect KeyRect(int32_t path, int32_t key) const;
  int32_t KeyFrames(int32_t path, int32_t key) const;
  void StepCamera();
  void Render();
  void VibrationStep(const TRIXMovie& movie);
  void PlayLoop(int32_t slot, int32_t channel, int32_t bank);
  void SetChannelVolume(int32_t channel, int32_t bank) const;

  TRGameSys& hub_;
  TRandom& random_;
  bool setUp_ = false;
  TRect camera_{};
  TMVPendingStretch pendingStretch_;  // what one-pass renders owe WorkBitmap
};
