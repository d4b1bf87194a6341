// Blend and reduce loops beside the cost of touching the same bytes:
// memcpy of the picture for the blends, one read of the source for the
// reduction.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "runtime/RBlend.h"
#include "runtime/RPictureAdjust.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct TBenchPicture {
  std::vector<uint8_t> mem;
  TRImageInfo info;
  TBenchPicture(uint32_t width, uint32_t height) : mem(size_t{width} * 3 * height) {
    std::mt19937 rng(1);
    for (auto& b : mem) b = static_cast<uint8_t>(rng());
    info.Width = width;
    info.Height = height;
    info.BitCount = 24;
    info.Pitch = static_cast<int32_t>(width * 3);
    info.Bits = mem.data();
  }
};

void BM_Memcpy800x600(benchmark::State& state) {
  TBenchPicture a(800, 600), b(800, 600);
  for (auto _ : state) {
    std::memcpy(b.mem.data(), a.mem.data(), a.mem.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.mem.size()));
}

void BM_BlendFillRect800x600(benchmark::State& state) {
  TBenchPicture a(800, 600);
  uint8_t alpha = 100;
  for (auto _ : state) {
    BlendFillRect(a.info, 0, 0, 800, 600, 10, 200, 30, alpha);
    alpha = static_cast<uint8_t>(alpha ^ 0x81);  // 100 / 229: both weight rules
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.mem.size()));
}

void BM_AddBlendImage800x600(benchmark::State& state) {
  TBenchPicture a(800, 600), b(800, 600);
  for (auto _ : state) {
    AddBlendImage(b.info, 0, 0, a.info, 0, 0, 800, 600);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.mem.size()));
}

// Four sums side by side, so that the loop waits on the loads rather than
// on one chain of additions (with one sum its speed moved with code layout).
void BM_ReadOnce2400x1800(benchmark::State& state) {
  TBenchPicture a(2400, 1800);
  const uint8_t* p = a.mem.data();
  const size_t n = a.mem.size();
  for (auto _ : state) {
    uint64_t sum = 0;
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i acc[4] = {zero, zero, zero, zero};
    for (; k + 64 <= n; k += 64)
      for (int u = 0; u < 4; ++u)
        acc[u] = _mm_add_epi64(acc[u], _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 16 * u)), zero));
    const __m128i t = _mm_add_epi64(_mm_add_epi64(acc[0], acc[1]), _mm_add_epi64(acc[2], acc[3]));
    sum = static_cast<uint64_t>(_mm_cvtsi128_si64(t)) + static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(t, t)));
#endif
    for (; k < n; ++k) sum += p[k];
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_ReduceImage3From2400x1800(benchmark::State& state) {
  TBenchPicture src(2400, 1800), dst(800, 600);
  for (auto _ : state) {
    ReduceImage3(dst.info, 0, 0, src.info, 0, 0, 2400, 1800);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.mem.size()));
}

// The picture adjust of a whole presented frame, from the back buffer into
// the work bitmap: saturation 0 (brightness and contrast only), and through
// hue, saturation and lightness.
void PictureAdjust800x600(benchmark::State& state, int32_t brightness, int32_t contrast, int32_t saturation) {
  TBenchPicture a(800, 600), b(800, 600);
  for (auto _ : state) {
    PictureAdjust(b.info, a.info, brightness, contrast, saturation);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.mem.size()));
}
void BM_PictureAdjustFlat800x600(benchmark::State& state) { PictureAdjust800x600(state, 20, 30, 0); }
void BM_PictureAdjustHsl800x600(benchmark::State& state) { PictureAdjust800x600(state, 10, 20, 40); }

}  // namespace

BENCHMARK(BM_Memcpy800x600);
BENCHMARK(BM_PictureAdjustFlat800x600);
BENCHMARK(BM_PictureAdjustHsl800x600);
BENCHMARK(BM_BlendFillRect800x600);
BENCHMARK(BM_AddBlendImage800x600);
BENCHMARK(BM_ReadOnce2400x1800);
BENCHMARK(BM_ReduceImage3From2400x1800);
