// Arbitrary definition lines and button words fed to a slot machine on a
// fake stage, stepped between lines. The first four bytes seed the random
// generator; the rest is lines separated by newlines. A line "#n" steps the
// machine n frames (up to 255); 1500 frames in all are stepped per input.
#include <cstdint>
#include <string>

#include "../tests/slot/SlotRig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t seed = 0;
  size_t i = 0;
  for (; i < 4 && i < size; ++i) seed = seed << 8 | data[i];
  slotrig::TSlotRig rig(seed);
  rig.machine->Reel.Setting = static_cast<uint8_t>(seed % 7);
  rig.machine->History.Medals = 500;
  std::string text(reinterpret_cast<const char*>(data) + i, size - i);
  size_t start = 0;
  int lines = 0;
  int budget = 1500;
  auto step = [&](int frames) {
    for (; frames > 0 && budget > 0; --frames, --budget) rig.Step(1);
  };
  while (start <= text.size() && lines < 2000) {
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
