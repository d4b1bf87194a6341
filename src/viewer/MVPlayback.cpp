// Scene playback: the movie step, the camera walk over the key rectangles,
// the render, the gauge and the scene change. Camera, scene timer and
// automatic path changes count movie steps, not frames.
#include <algorithm>
#include <limits>

#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RIXMovie.h"
#include "viewer/MVRender.h"
#include "viewer/MVSys.h"

using namespace vrkmv;

namespace {

constexpr TRect kWholeMovie{0, 0, 640, 480};  // a key with a negative coordinate
// The count is raised before a strict comparison, so the time-out comes on step 301.
constexpr int32_t kAutoTimeout = 300;           // movie steps

// Row order of CameraPaths; it must match the field order of the camera line, which DefineCamera
// stores by position.
enum { kLeft, kTop, kRight, kBottom, kFrames };

}  // namespace

// ---- camera keys

bool TvrkMVSys::KeyValid(int32_t path, int32_t key) const {
  if (path < 0 || path >= kPaths || key < 0 || key >= kKeys) return false;
  const auto& rows = CameraPaths[static_cast<size_t>(path)];
  // All five values must be set, but 0 is valid, also as a frame count.
  return std::all_of(rows.begin(), rows.end(), [key](const auto& row) { return row[static_cast<size_t>(key)] >= 0; });
}

TRect TvrkMVSys::KeyRect(int32_t path, int32_t key) const {
  if (path < 0 || path >= kPaths || key < 0 || key >= kKeys) return kWholeMovie;
  const auto& rows = CameraPaths[static_cast<size_t>(path)];
  const size_t k = static_cast<size_t>(key);
  TRect r{rows[kLeft][k], rows[kTop][k], rows[kRight][k], rows[kBottom][k]};
  if (r.Left < 0 || r.Top < 0 || r.Right < 0 || r.Bottom < 0) return kWholeMovie;
  return r;
}

int32_t TvrkMVSys::KeyFrames(int32_t path, int32_t key) const {
  if (path < 0 || path >= kPaths || key < 0 || key >= kKeys) return -1;
  return CameraPaths[static_cast<size_t>(path)][kFrames][static_cast<size_t>(key)];
}

// With keys 0 to 2 defined the walk goes 0, 1, 2, 0; a path with key 0 alone stays on it.
int32_t TvrkMVSys::NextKey() const { return Key < kKeys - 1 && KeyValid(Path, Key + 1) ? Key + 1 : 0; }

int32_t TvrkMVSys::NewPath() {
  const int32_t r = random_.Next(kPaths);
  if (r != Path) return r;
  // A repeat moves to a neighbour instead of drawing again: 0 to 1, 1 to 2, 3 to 2. The step from
  // 1 to 2 needs at least three paths.
  return Path <= 1 ? Path + 1 : Path - 1;
}

// Steps 2 to 6 of the frame: the automatic time-out, the key walk and the
// blend from this key's rectangle toward the next one's.
void TvrkMVSys::StepCamera() {
  int32_t next = NextKey();
  if (Camera == 4 && ++AutoCount > kAutoTimeout) {
    AutoCount = Tick = Key = 0;
    Path = NewPath();
    // The earlier value belonged to the old path, which may have other keys defined.
    next = NextKey();
  }
  // Stops at the top instead of overflowing; a key with that frame count is then never left.
  if (Tick < std::numeric_limits<int32_t>::max()) ++Tick;
  // Strict, so a key of 30 frames reaches the next rectangle at tick 30 and hands over one step
  // later, with tick 0 showing the new key exactly.
  if (KeyFrames(Path, Key) < Tick) {
    Tick = 0;
    Key = next;
    // The last key has already blended toward key 0 of the old path, so the automatic camera cuts
    // to the new one here.
    if (Camera == 4 && Key == 0) Path = NewPath();
    next = NextKey();
  }
  const TRect a = KeyRect(Path, Key);
  const TRect b = KeyRect(Path, next);
  int64_t d = KeyFrames(Path, Key);
  int64_t e = Tick;
  if (d <= 0) {
    d = 1;
    e = 0;
  }
  if (e > d) e = d;
  // Going from 100 to 40 with d = 30 and e = 10 gives (20 * 100 + 10 * 40) / 30 = 80. The products
  // need 64 bits.
  auto mix = [&](int32_t from, int32_t to) { return static_cast<int32_t>(((d - e) * from + e * to) / d); };
  camera_ = TRect{mix(a.Left, b.Left), mix(a.Top, b.Top), mix(a.Right, b.Right), mix(a.Bottom, b.Bottom)};
}

// ---- the frame

void TvrkMVSys::DoFrame() {
  if (!setUp_) return;
  TRIXMovie* movie = SceneMovie();
  if (!movie) return;
  // A negative interval would become a huge unsigned step.
  const uint32_t interval = static_cast<uint32_t>(std::max(hub_.FrameInterval, 0));
  if (movie->Advance(interval)) {
    StepCamera();
    Elapsed = Clamp32(int64_t{Elapsed} + interval);
    MarkSlotDirty(kScreen);
    Render();
    DrawGauge();
    // Waits for the movie to be back at frame 0, so Elapsed can run past SceneTime; a SceneTime of
    // 0 keeps the scene.
    if (movie->CurrentFrame == 0 && SceneTime > 0 && Elapsed >= SceneTime) {
      Elapsed = 0;
      Scene = Scene >= kScenes - 1 ? 0 : Scene + 1;
      StartScene();
      // The scene has changed, so the old pointer must not reach VibrationStep, which also runs on
      // frames without a movie step.
      movie = SceneMovie();
    }
  }
  if (movie) VibrationStep(*movie);
}

void TvrkMVSys::Render() {
  TRIXMovie* movie = SceneMovie();
  TRBitmap* screen = ScreenPicture();
  if (!movie || !screen) return;
  RenderCamera(*movie, camera_, *screen, *WorkBitmap, RenderScale(camera_), pendingStretch_);
}

int32_t TvrkMVSys::RenderScale(const TRect& camera) const {
  const TRBitmap* screen = ScreenPicture();
  return screen ? RenderScaleFor(Quality, camera, screen->Width(), screen->Height()) : 1;
}

void TvrkMVSys::StartScene() {
  if (TRIXMovie* movie = SceneMovie()) movie->Rewind();
  SetSubWindowVisible(SubWindowOn);
  // Stopped before the range check and the voice switches, so a bad scene or a switched-off voice
  // stays silent.
  for (int32_t channel = 1; channel <= 4; ++channel) hub_.StopSound(channel);
  if (Scene < 0 || Scene >= kScenes) return;
  if (VoiceCh1On) PlayLoop(kVoice1 + Scene, 1, 0);
  if (VoiceCh2On) PlayLoop(kVoice2 + Scene, 2, 0);
  PlayLoop(kEffect + Scene, 3, 1);
  PlayLoop(kAmbient + Scene, 4, 2);
}

// ---- the gauge

void TvrkMVSys::DrawGauge() {
  TRBitmap* gauge = GaugePicture();
  if (!gauge || Scene < 0 || Scene >= kScenes) return;
  TCanvas& canvas = gauge->Canvas();
  canvas.CopyMode = TCopyMode::SrcCopy;
  if (const TRBitmap* off = SlotPicture(kGaugeOff)) canvas.Draw(0, 0, *off);
  int64_t x0 = 0;
  for (int32_t s = 0; s < Scene; ++s) x0 += GaugeWidths[static_cast<size_t>(s)];
  const int64_t w = GaugeWidths[static_cast<size_t>(Scene)];
  const int32_t h = gauge->Height();
  int64_t c = w;
  // With width 16, SceneTime 10000 and Elapsed 2500 the fill is 4 wide. The minimum holds it
  // inside the segment while the scene waits for frame 0; without a scene time the segment is
  // full.
  if (SceneTime > 0) c = std::min<int64_t>(w, w * Elapsed / SceneTime);
  // Source and destination share one rectangle, so the gauge pictures must have the same layout.
  auto part = [&](int64_t width) { return TRect{Clamp32(x0), 0, Clamp32(x0 + width), h}; };
  if (const TRBitmap* on = SlotPicture(kGaugeOn)) canvas.CopyRect(part(w), on->Canvas(), part(w));
  if (const TRBitmap* fill = SlotPicture(kGaugeFill)) canvas.CopyRect(part(c), fill->Canvas(), part(c));
  MarkSlotDirty(kGauge);
}
