// The display hub's copies: an 800 x 600 24-bit picture drawn onto the back
// buffer opaque, keyed and from an 8-bit picture, beside memcpy of the same
// bytes. The picture is a sheet of sprites: an ellipse in each 100 x 100
// cell on the key colour, which so covers a fifth of it (key_pct).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime/RBitmap.h"

namespace {

constexpr int32_t kW = 800, kH = 600;

void Fill(TRBitmap& b, int32_t bits) {
  b.SetImageFormat(kW, kH, 24);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const int32_t dx = 2 * (x % 100) - 99, dy = 2 * (y % 100) - 99;
      if (dx * dx + dy * dy > 100 * 100)
        WritePixel24(b.Info, x, y, 255, 0, 255);  // the key, also in the bottom-left corner
      else
        WritePixel24(b.Info, x, y, static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y * 3),
                     static_cast<uint8_t>(x + y) & 0x7F);
    }
  b.SetImageFormat(-1, -1, bits);
}

double KeyPercent(const TRBitmap& b) {
  const TColor key = b.PixelColor(0, kH - 1);
  int64_t n = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) n += b.PixelColor(x, y) == key;
  return 100.0 * static_cast<double>(n) / (kW * kH);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(static_cast<size_t>(kW) * kH * 3), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_Memcpy);

void Draw(benchmark::State& state, int32_t bits, bool keyed) {
  TRBitmap pic, back;
  Fill(pic, bits);
  pic.SetTransparent(keyed);
  back.SetImageFormat(kW, kH, 24);
  const TRect r{0, 0, kW, kH};
  for (auto _ : state) {
    DrawBitmapRect(pic, back.Canvas(), r, r);
    benchmark::DoNotOptimize(back.Info.Bits);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 3);
  if (keyed) state.counters["key_pct"] = KeyPercent(pic);
}

void BM_DrawOpaque24(benchmark::State& state) { Draw(state, 24, false); }
void BM_DrawKeyed24(benchmark::State& state) { Draw(state, 24, true); }
void BM_DrawOpaque8(benchmark::State& state) { Draw(state, 8, false); }
void BM_DrawKeyed8(benchmark::State& state) { Draw(state, 8, true); }
BENCHMARK(BM_DrawOpaque24);
BENCHMARK(BM_DrawKeyed24);
BENCHMARK(BM_DrawOpaque8);
BENCHMARK(BM_DrawKeyed8);

// A 400 x 300 frame stretched over the whole back buffer, as the scene
// viewer's camera does.
void BM_DrawStretch24(benchmark::State& state) {
  TRBitmap pic, back;
  Fill(pic, 24);
  back.SetImageFormat(kW, kH, 24);
  for (auto _ : state) {
    DrawBitmapRect(pic, back.Canvas(), TRect{0, 0, kW, kH}, TRect{0, 0, kW / 2, kH / 2});
    benchmark::DoNotOptimize(back.Info.Bits);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 3);
}
BENCHMARK(BM_DrawStretch24);

}  // namespace
