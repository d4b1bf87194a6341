// The per-frame copy of the back buffer to the window surface (24-bit rows
// converted to the surface's format), beside a plain memcpy of the same bytes
// and SDL's own surface blit of them.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Window.h"

namespace {

constexpr int kW = 800, kH = 600;

std::vector<uint8_t> Picture() {
  std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * 3);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7);
  return p;
}

void BM_WindowCopyWholeFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  TWindow window("bench", kW, kH);
  auto pixels = Picture();
  TPixelView24 view{pixels.data(), kW * 3, kW, kH};
  for (auto _ : state) {
    window.CopyToClient(view, 0, 0, kW, kH, 0, 0);
    window.Flush();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_WindowCopyWholeFrame);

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

void BM_BaselineSdlBlitFrame(benchmark::State& state) {
  auto pixels = Picture();
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kW, kH, 24, kW * 3, SDL_PIXELFORMAT_BGR24);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  for (auto _ : state) {
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    benchmark::DoNotOptimize(dst->pixels);
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_BaselineSdlBlitFrame);

}  // namespace
