// The viewer's camera render on a 640 x 480 screen, at every movie step:
// direct beside a memcpy of the screen picture, three times the size and
// reduced beside a memcpy of the 1921 x 1441 work picture it stands for.
// The camera is a zoomed rectangle of a 640 x 480 frame, as mid-blend.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/Stream.h"
#include "runtime/RBitmap.h"
#include "runtime/RIXFile.h"
#include "runtime/RIXMovie.h"
#include "viewer/MVRender.h"

namespace {

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;
constexpr TRect kCamera{80, 60, 560, 420};  // 480 x 360: 133 %

// A movie of one frame of gradient blocks with noise, made by the writer.
std::unique_ptr<TRIXMovie> Movie() {
  std::mt19937 rng(3);
  TRIXFile file;
  file.Width = kW;
  file.Height = kH;
  file.Fps = 30;
  file.FrameCount = 1;
  file.FrameOffsets.push_back(0);
  std::vector<uint8_t>& data = file.Data.Bytes();
  for (int32_t b = 0; b < (kW / 8) * (kH / 8); ++b) {
    data.push_back(0x20);
    for (int i = 0; i < 12; ++i) data.push_back(static_cast<uint8_t>(rng()));
  }
  TMemoryStream bytes;
  file.SaveToStream(bytes);
  bytes.SetPosition(0);
  auto movie = std::make_unique<TRIXMovie>();
  movie->LoadFromStream(bytes);
  return movie;
}

struct TScene {
  std::unique_ptr<TRIXMovie> movie = Movie();
  TRBitmap screen, work;
  TMVPendingStretch pending;
  TScene() {
    screen.SetImageFormat(kW, kH, 24);
    work.SetImageFormat(3 * kW + 1, 3 * kH + 1, 24);
  }
};

void Memcpy(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> a(bytes, 7), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ViewerMemcpy640x480(benchmark::State& state) { Memcpy(state, size_t{kW} * kH * 3); }

void BM_ViewerMemcpyTriple640x480(benchmark::State& state) {
  Memcpy(state, size_t{3 * kW + 1} * (3 * kH + 1) * 3);
}

void Render(benchmark::State& state, int32_t scale, bool steps) {
  TScene s;
  for (auto _ : state) {
    if (steps)
      RenderCameraInSteps(*s.movie, kCamera, s.screen, s.work, scale);
    else
      RenderCamera(*s.movie, kCamera, s.screen, s.work, scale, s.pending);
    benchmark::ClobberMemory();
  }
}

void BM_ViewerRenderDirect640x480(benchmark::State& state) { Render(state, 1, false); }
void BM_ViewerRenderDirectSteps640x480(benchmark::State& state) { Render(state, 1, true); }
void BM_ViewerRenderQuality1Twice640x480(benchmark::State& state) { Render(state, 2, false); }
void BM_ViewerRenderQuality2_640x480(benchmark::State& state) { Render(state, 3, false); }
void BM_ViewerRenderQuality2Steps640x480(benchmark::State& state) { Render(state, 3, true); }

}  // namespace

BENCHMARK(BM_ViewerMemcpy640x480);
BENCHMARK(BM_ViewerRenderDirect640x480);
BENCHMARK(BM_ViewerRenderDirectSteps640x480);
BENCHMARK(BM_ViewerMemcpyTriple640x480);
BENCHMARK(BM_ViewerRenderQuality2_640x480);
BENCHMARK(BM_ViewerRenderQuality2Steps640x480);
BENCHMARK(BM_ViewerRenderQuality1Twice640x480);
