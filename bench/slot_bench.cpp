// The slot machine's frame step with three turning reels drawn into their
// pictures (cell copies and the darkened edges), beside memcpy of the bytes
// of the three reel pictures.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/slot/FakeStage.h"
#include "platform/Random.h"
#include "slot/SlotSystem.h"

namespace {

// A reel picture is three cells high: 3 * 80 = 240.
constexpr uint32_t kCellW = 96, kCellH = 80, kReelH = 240;

void BM_SlotReelPicturesMemcpy(benchmark::State& state) {
  // Three pictures of 96 x 240 pixels at 3 bytes each: 207,360 bytes.
  std::vector<uint8_t> a(static_cast<size_t>(kCellW) * kReelH * 3 * 3), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    // Nothing reads b, so without these barriers the compiler could drop the copy.
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_SlotReelPicturesMemcpy);

void BM_SlotFrameStepSpinning(benchmark::State& state) {
  TFakeStage stage;
  stage.AddItem("strip", kCellW * 4, kCellH * 6);
  stage.items[0].picture.Fill(40, 80, 120);
  for (const char* n : {"L", "C", "R"}) stage.AddLayer(n, kCellW, kReelH);
  TRandom random(1);
  TvrkSlotSystem m(stage, random);
  m.Command("リール画像,strip,a,b,c,d,e,f");
  // Each reel gets 21 cells: the six names three times, then a, b and c.
  for (const char* reel : {"左", "中", "右"})
    m.Command(std::string("リール配列,") + reel + ",a,b,c,d,e,f,a,b,c,d,e,f,a,b,c,d,e,f,a,b,c");
  m.Command("リール速度,1000");
  m.Command("リール位置,L,C,R");
  m.History.Medals = 500;
  m.SetupComplete();
  // Set directly, with both states equal, so that the timed loop starts with the reels already
  // turning.
  m.Reel.State = vrkslot::kStateSpinning;
  m.Reel.PrevState = vrkslot::kStateSpinning;
  m.Reel.Spinning = {true, true, true};
  for (auto _ : state) {
    m.Update();
    benchmark::ClobberMemory();
  }
  // Counts the same 207,360 bytes per step as the memcpy baseline, whatever the step really
  // writes, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCellW * kReelH * 3 * 3);
}
BENCHMARK(BM_SlotFrameStepSpinning);

}  // namespace
