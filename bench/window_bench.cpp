// The per-frame presentation: a rectangle of the 24-bit back buffer copied
// to the window surface (converted to its format) and shown, the whole
// 800 x 600 frame and the reels' 320 x 240, beside memcpy of the same bytes.
// On SDL's dummy driver (/0) only the copy is done (its present does
// nothing); in a real X window (/1: needs DISPLAY, scripts/run-bench runs
// under Xvfb) the shared-memory image and the round trip to the server too.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "VideoDriver.h"
#include "platform/Window.h"

namespace {

constexpr int kW = 800, kH = 600;

std::vector<uint8_t> Picture() {
  std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * 3);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7);
  return p;
}

void Present(benchmark::State& state, int w, int h) {
  if (!UseVideoDriver(state)) return;
  TWindow window("bench", kW, kH);
  auto pixels = Picture();
  TPixelView24 view{pixels.data(), kW * 3, kW, kH};
  const int left = (kW - w) / 2, top = (kH - h) / 2;
  for (auto _ : state) {
    window.CopyToClient(view, left, top, left + w, top + h, left, top);
    window.Flush();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 3);
}

void BM_WindowPresentWholeFrame(benchmark::State& state) { Present(state, kW, kH); }
void BM_WindowPresentReels320x240(benchmark::State& state) { Present(state, 320, 240); }
BENCHMARK(BM_WindowPresentWholeFrame)->Arg(0)->Arg(1);
BENCHMARK(BM_WindowPresentReels320x240)->Arg(0)->Arg(1);

void BM_BaselineMemcpyFrame(benchmark::State& state) {
  auto pixels = Picture();
  std::vector<uint8_t> dest(pixels.size());
  for (auto _ : state) {
    std::memcpy(dest.data(), pixels.data(), pixels.size());
    benchmark::DoNotOptimize(dest.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_BaselineMemcpyFrame);

}  // namespace
