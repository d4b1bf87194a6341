// Arbitrary viewer lines, command words and mouse drags fed to a scene
// viewer over the standard set of generated movies, pictures and sounds,
// stepped between lines. The first byte picks the quality, whether the
// viewer starts with the standard bindings (bit 7 clear), the frame
// interval (bit 6: 4 s, so that every scene time passes within the budget,
// else 33 ms) and seeds the generator; the rest is lines separated by
// newlines:
//   "SETUP"   ApplySetup        "CLEAR"   ClearSlots
//   "#n"      n frames (byte)   "@x,y"    BeginDrag   "~x,y" DragTo   "^" EndDrag
// anything else goes to Command, whose index errors the script engine would
// report. 40 frames in all are stepped per input.
// A frame that steps the movie draws it through the camera, 9 samples a
// pixel at the top quality, and redraws the gauge: the screen is 48 x 40,
// the least that holds the sub-windows with their margins, the gauge two
// rows high, and the movies step at 10 frames a second, so that at 33 ms
// only every third frame draws.
#include <cstdint>
#include <string>

#include "../tests/viewer/ViewerRig.h"
#include "platform/MessageBox.h"
#include "runtime/Fields.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxLines = 400;
constexpr int kFrames = 40;

// Made once per process and destroyed at its exit, which removes its folder.
viewrig::TViewerRig& Rig() {
  static viewrig::TViewerRig rig(1);
  static const bool ready = [] {
    rig.Standard({.SceneFrames = 12, .SceneFps = 10, .ScreenW = 48, .ScreenH = 40, .GaugeH = 2});
    // Pictures of other depths and sizes for the script to bind anywhere.
    rig.Put("tiny.bmp", viewrig::BmpBytes(1, 1, [](int32_t, int32_t) { return clWhite; }));
    rig.list.AddItem("tiny", "tiny.bmp", mdkPicture);
    rig.hub.AddLayer("tiny", 5, 5, 1, false);
    return true;
  }();
  (void)ready;
  return rig;
}

struct TLayerState {
  int32_t X, Y, Frame;
};

void Trap(bool bad) {
  if (bad) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static TMessageBoxRecorder boxes;
  boxes.Clear();
  viewrig::TViewerRig& rig = Rig();
  std::vector<TLayerState> saved;
  for (int32_t i = 0; i < rig.hub.LayerCount(); ++i) {
    TRGameImage* l = rig.hub.GetLayer(i);
    saved.push_back({l->X, l->Y, l->Frame});
  }
  rig.random.Seed(size > 0 ? data[0] : 0);
  TvrkMVSys viewer(rig.hub, rig.random);
  viewer.Quality = size > 0 ? data[0] % 3 : 1;
  if (size == 0 || data[0] < 128) rig.Bind(viewer);
  rig.hub.FrameInterval = size > 0 && (data[0] & 0x40) ? 4000 : 33;
  int ons = 0, offs = 0;
  viewer.OnVibrationOn = [&](TvrkMVSys&) { ++ons; };
  viewer.OnVibrationOff = [&](TvrkMVSys&) { ++offs; };
  std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  int budget = kFrames;
  auto step = [&](int frames) {
    for (; frames > 0 && budget > 0; --frames, --budget) viewer.DoFrame();
  };
  auto point = [](const std::string& line) {
    TFields f(line.substr(1));
    return std::pair{f.IntOr(0, 0), f.IntOr(1, 0)};
  };
  size_t start = 0;
  for (int lines = 0; start <= text.size() && lines < kMaxLines; ++lines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    try {
      if (line == "SETUP") {
        viewer.ApplySetup();
      } else if (line == "CLEAR") {
        viewer.ClearSlots();
      } else if (line.size() >= 2 && line[0] == '#') {
        step(static_cast<unsigned char>(line[1]));
      } else if (!line.empty() && line[0] == '@') {
        auto [x, y] = point(line);
        viewer.BeginDrag(x, y);
      } else if (!line.empty() && line[0] == '~') {
        auto [x, y] = point(line);
        viewer.DragTo(x, y);
      } else if (line == "^") {
        viewer.EndDrag();
      } else {
        viewer.Command(line);
        step(1);
      }
    } catch (const Exception&) {
      // A definition line lacking a field: the script engine reports it.
    }
    if (end == text.size()) break;
  }
  step(budget);
  // The state stays inside its tables, and the events alternate.
  Trap(viewer.Scene < 0 || viewer.Scene > 4 || viewer.Key < 0 || viewer.Key > 7);
  Trap(viewer.Path < 0 || viewer.Path > 3 || viewer.Camera < 0 || viewer.Camera > 4);
  Trap(viewer.TimerIndex < 0 || viewer.TimerIndex > 4 || viewer.LastVibration > 1);
  for (int32_t v : viewer.Volumes) Trap(v < 0 || v > 5);
  Trap(ons - offs != viewer.LastVibration);
  for (int32_t i = 0; i < rig.hub.LayerCount(); ++i) {
    TRGameImage* l = rig.hub.GetLayer(i);
    l->X = saved[static_cast<size_t>(i)].X;
    l->Y = saved[static_cast<size_t>(i)].Y;
    l->SetFrame(saved[static_cast<size_t>(i)].Frame);
  }
  return 0;
}
