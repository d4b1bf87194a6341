// RICX decode and load beside their baselines: decoding one 800 x 600 frame
// of a movie-like mix of codes against memcpy of an 800 x 600 x 3 picture,
// and loading a 60-frame movie against a bare inflate of its block data by
// libdeflate, which the loader uses, and by zlib.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "../tests/runtime/rix_builder.h"
#include "runtime/RIXFile.h"

using namespace rixtest;

namespace {

constexpr uint32_t kW = 800, kH = 600;

Block PaletteBlock(std::mt19937& rng, uint8_t shade, int phase) {
  const uint8_t code = static_cast<uint8_t>(0x30 + rng() % 16);
  std::vector<Rgb> keys;
  for (int k = 0; k <= ((code >> 2) & 3); ++k)
    keys.push_back({static_cast<uint8_t>(shade + 40 * k), static_cast<uint8_t>(90 + 30 * k), 60});
  const int noise = static_cast<int>(rng() % 4);
  return Palette(code, keys, [&](int x, int y) { return (x + y + phase + noise) / 2; });
}

Block RawBlock(uint8_t shade, int phase) {
  return Raw([&](int x, int y) { return Rgb{static_cast<uint8_t>(x * 32 + phase), static_cast<uint8_t>(y * 32), shade}; });
}

Block GradientBlock(uint8_t shade) {
  return Gradient({shade, 0, 0}, {0, shade, 0}, {0, 0, shade}, {shade, shade, shade});
}

// A frame in the middle of a scene, laid out as such frames are: a still sky
// and ground (copies, a few blocks redrawn), a band of hills panning by one
// pixel, rippling water of fills and gradients, and a moving figure of
// palette blocks with some raw and fill blocks.
Frame SceneFrame(int phase, std::mt19937& rng) {
  Frame f;
  const int cols = kW / 8, rows = kH / 8;
  const int figureLeft = (phase * 2) % (cols - 40);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int roll = static_cast<int>(rng() % 100);
      const uint8_t shade = static_cast<uint8_t>((c * 3 + r * 2 + phase) & 0xFF);
      const bool figure = r >= 25 && r < 70 && c >= figureLeft && c < figureLeft + 40;
      if (figure) {
        if (roll < 75)
          f.push_back(PaletteBlock(rng, shade, phase));
        else if (roll < 87)
          f.push_back(Fill({shade, 40, 90}));
        else if (roll < 95)
          f.push_back(RawBlock(shade, phase));
        else
          f.push_back(Copy(0));
      } else if (r >= 60 && r < 70) {
        f.push_back(roll < 50 ? Fill({20, 60, static_cast<uint8_t>(150 + phase)}) : GradientBlock(shade));
      } else if (r >= 23 && r < 30) {
        f.push_back(roll < 92 ? Copy(1) : PaletteBlock(rng, shade, phase));
      } else {
        f.push_back(roll < 90 ? Copy(0) : roll < 95 ? Fill({shade, shade, 200}) : PaletteBlock(rng, shade, phase));
      }
    }
  return f;
}

// The same share of codes with no layout at all: every block drawn at random,
// so that no run helps the decoder (a worst case, not a movie).
Frame ShuffledFrame(int phase, std::mt19937& rng) {
  Frame f = SceneFrame(phase, rng);
  std::shuffle(f.begin(), f.end(), rng);
  return f;
}

std::vector<Frame> SceneMovie(int frames) {
  std::mt19937 rng(42);
  std::vector<Frame> movie;
  for (int i = 0; i < frames; ++i) movie.push_back(SceneFrame(i, rng));
  return movie;
}

void DecodeOne(benchmark::State& state, const Frame& frame) {
  TRIXFile file;
  Compose(file, kW, kH, 30, {frame});
  Picture dest(kW, kH, 24), ref(kW, kH, 24, 0x40);
  for (auto _ : state) {
    file.DecodeFrame(dest.info, ref.info, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 3);
  int copies = 0, palettes = 0;
  for (const Block& b : frame) {
    copies += b[0] >= 0x80;
    palettes += b[0] >= 0x30 && b[0] <= 0x3F;
  }
  state.counters["copy_pct"] = 100.0 * copies / static_cast<double>(frame.size());
  state.counters["palette_pct"] = 100.0 * palettes / static_cast<double>(frame.size());
}

void BM_RixDecodeFrame800x600(benchmark::State& state) {
  std::mt19937 rng(7);
  DecodeOne(state, SceneFrame(30, rng));
}

void BM_RixDecodeShuffledFrame800x600(benchmark::State& state) {
  std::mt19937 rng(7);
  DecodeOne(state, ShuffledFrame(30, rng));
}

void BM_RixMemcpy800x600x3(benchmark::State& state) {
  std::vector<uint8_t> a(kW * kH * 3, 1), b(kW * kH * 3);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.size()));
}

struct TMovieBytes {
  std::vector<uint8_t> file;    // the whole RICX file
  size_t packedAt = 0;          // where its zlib stream begins
  size_t dataSize = 0;
};

const TMovieBytes& Movie60() {
  static const TMovieBytes m = [] {
    TMovieBytes b;
    TRIXFile f;
    Compose(f, kW, kH, 30, SceneMovie(60));
    TMemoryStream out;
    f.SaveToStream(out);
    b.file = out.Bytes();
    b.packedAt = 32 + 8 * 60;
    b.dataSize = f.Data.Bytes().size();
    return b;
  }();
  return m;
}

void BM_RixLoadMovie60(benchmark::State& state) {
  const TMovieBytes& m = Movie60();
  TRIXFile file;
  for (auto _ : state) {
    TMemoryStream in(m.file.data(), m.file.size());
    file.LoadFromStream(in);
    benchmark::DoNotOptimize(file.Data.Memory());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.dataSize));
  state.counters["packed_bytes"] = static_cast<double>(m.file.size());
}

// Plain zlib inflate of the block data into a fresh buffer.
void BM_RixZlibInflate60(benchmark::State& state) {
  const TMovieBytes& m = Movie60();
  for (auto _ : state) {
    std::vector<uint8_t> out(m.dataSize);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, m.file.data() + m.packedAt, static_cast<uLong>(m.file.size() - m.packedAt)) != Z_OK)
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.dataSize));
}

// libdeflate's inflate of the same zlib stream into a fresh buffer.
void BM_RixLibdeflateInflate60(benchmark::State& state) {
  const TMovieBytes& m = Movie60();
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    std::vector<uint8_t> out(m.dataSize);
    if (libdeflate_zlib_decompress(d, m.file.data() + m.packedAt, m.file.size() - m.packedAt, out.data(), out.size(),
                                   nullptr) != LIBDEFLATE_SUCCESS)
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_decompressor(d);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.dataSize));
}

}  // namespace

BENCHMARK(BM_RixMemcpy800x600x3);
BENCHMARK(BM_RixDecodeFrame800x600);
BENCHMARK(BM_RixDecodeShuffledFrame800x600);
BENCHMARK(BM_RixZlibInflate60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RixLibdeflateInflate60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RixLoadMovie60)->Unit(benchmark::kMillisecond);
