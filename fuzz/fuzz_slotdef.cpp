// Arbitrary definition lines and button words fed to a slot machine on a
// fake stage, stepped between lines. The first four bytes seed the random
// generator; the rest is lines separated by newlines. A line "#n" steps the
// machine n frames (up to 255).
// Drawing costs most of a frame, so the inputs split in two: one whose seed
// is odd gives the reels, the data counter and the number panel small
// pictures to draw into and plays 120 frames; any other plays 1500 frames of
// the same machine without those pictures, long enough for several games.
#include <cstdint>
#include <string>

#include "../tests/slot/SlotRig.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxLines = 400;
constexpr int kDrawingFrames = 120;
constexpr int kPlayingFrames = 1500;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  uint32_t seed = 0;
  size_t i = 0;
  for (; i < 4 && i < size; ++i) seed = seed << 8 | data[i];
  const bool draws = (seed & 1) != 0;
  slotrig::TSlotRig rig(seed, false);
  slotrig::TStageSizes sizes{0, 0, 0, 0, 0};
  if (draws) sizes = {12, 44, 12, 80, 6};
  slotrig::MakeStage(rig.stage, sizes);
  rig.machine->Reel.Setting = static_cast<uint8_t>(seed % 7);
  rig.machine->History.Medals = 500;
  std::string text(reinterpret_cast<const char*>(data) + i, size - i);
  size_t start = 0;
  int lines = 0;
  int budget = draws ? kDrawingFrames : kPlayingFrames;
  auto step = [&](int frames) {
    for (; frames > 0 && budget > 0; --frames, --budget) rig.Step(1);
  };
  while (start <= text.size() && lines < kMaxLines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lines;
    if (line == "SETUP") {
      rig.stage.interval = rig.machine->Reel.FrameMs;
      rig.machine->SetupComplete();
    } else if (line.size() >= 2 && line[0] == '#') {
      step(static_cast<unsigned char>(line[1]));
    } else {
      rig.machine->Command(line);
      step(1);
    }
    if (end == text.size()) break;
  }
  // Play on with the one-click button (game over does not stop the machine itself).
  for (int frame = 0; budget > 0; ++frame) {
    if (frame % 7 == 0) rig.machine->OneClick();
    if (frame % 7 == 3) rig.machine->Release();
    step(1);
  }
  if (rig.stage.badCalls != 0) __builtin_trap();
  const int32_t credit = rig.machine->Credit();
  if (credit < 0 || credit > 50) __builtin_trap();
  return 0;
}
