// Arbitrary definition lines and button words fed to a slot machine on a
// fake stage. The first four bytes seed the random generator; the rest is
// lines separated by newlines. A line "#n" steps the machine n frames (up to
// 255); once "SETUP" has completed the machine, every other line steps one.
// 360 frames in all, enough for a few games, are stepped per input.
// Drawing costs most of a frame: the reels, the data counter and the number
// panel, drawn into every frame, have small pictures, shown on every 20th
// frame only; on the others the machine finds no picture and skips them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/slot/SlotRig.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxLines = 400;
constexpr int kFrames = 360;
constexpr int kDrawEvery = 20;

// The pictures drawn every frame, taken from their layers between the frames
// that show them (the pictures themselves stay, so nothing points nowhere).
class TDrawnPictures {
 public:
  explicit TDrawnPictures(TFakeStage& stage) {
    const char* names[] = {"reelL", "reelC", "reelR", "spr_データカウンタ", "panel"};
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i] = &stage.Layer(names[i]).picture.bitmap;
  }
  void Show(bool show) {
    for (size_t i = 0; i < layers_.size(); ++i)
      if (show != (*layers_[i] != nullptr)) std::swap(*layers_[i], held_[i]);
  }

 private:
  std::array<std::unique_ptr<TRBitmap>*, 5> layers_{};
  std::array<std::unique_ptr<TRBitmap>, 5> held_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  uint32_t seed = 0;
  size_t i = 0;
  for (; i < 4 && i < size; ++i) seed = seed << 8 | data[i];
  slotrig::TSlotRig rig(seed, false);
  slotrig::MakeStage(rig.stage, {12, 44, 12, 80, 6});
  TDrawnPictures pictures(rig.stage);
  rig.machine->Reel.Setting = static_cast<uint8_t>(seed % 7);
  rig.machine->History.Medals = 500;
  std::string text(reinterpret_cast<const char*>(data) + i, size - i);
  size_t start = 0;
  int lines = 0;
  int frame = 0;
  auto step = [&](int frames) {
    for (; frames > 0 && frame < kFrames; --frames, ++frame) {
      pictures.Show(frame % kDrawEvery == 0);
      rig.Step(1);
    }
  };
  bool setUp = false;
  while (start <= text.size() && lines < kMaxLines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lines;
    if (line == "SETUP") {
      rig.stage.interval = rig.machine->Reel.FrameMs;
      rig.machine->SetupComplete();
      setUp = true;
    } else if (line.size() >= 2 && line[0] == '#') {
      step(static_cast<unsigned char>(line[1]));
    } else {
      pictures.Show(true);  // a line may draw too
      rig.machine->Command(line);
      if (setUp) step(1);
    }
    if (end == text.size()) break;
  }
  // Play on with the one-click button (game over does not stop the machine itself).
  for (int k = 0; frame < kFrames; ++k) {
    if (k % 7 == 0) rig.machine->OneClick();
    if (k % 7 == 3) rig.machine->Release();
    step(1);
  }
  if (rig.stage.badCalls != 0) __builtin_trap();
  const int32_t credit = rig.machine->Credit();
  if (credit < 0 || credit > 50) __builtin_trap();
  return 0;
}
