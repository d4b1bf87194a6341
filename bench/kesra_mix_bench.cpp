// The sound mixer's loop (eight voices resampled into one second of 44.1 kHz
// stereo) beside a memcpy of the same source bytes into the output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "devices/sound/KesraBuffer.h"

namespace {

constexpr uint32_t kOutRate = 44100;

std::shared_ptr<TKesraPcm> Noise(uint32_t rate, uint16_t channels, uint16_t bits, size_t frames) {
  auto pcm = std::make_shared<TKesraPcm>();
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  pcm->format = {1, channels, rate, rate * align, align, bits, 0};
  pcm->bytes.resize(frames * align);
  std::mt19937 rng(7);
  for (auto& b : pcm->bytes) b = static_cast<uint8_t>(rng());
  return pcm;
}

void BM_MemcpyOneSecondStereo(benchmark::State& state) {
  std::vector<int16_t> src(kOutRate * 2, 1), out(kOutRate * 2);
  for (auto _ : state) {
    for (int v = 0; v < 8; ++v) std::memcpy(out.data(), src.data(), out.size() * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size() * 2 * 8));
}
BENCHMARK(BM_MemcpyOneSecondStereo);

// Eight looping voices (22.05 kHz 16-bit mono, 44.1 kHz 16-bit stereo,
// 11.025 kHz 8-bit mono) at various volumes into one second of output.
void BM_KesraMixEightVoicesOneSecond(benchmark::State& state) {
  std::vector<TKesraVoice> voices;
  for (int v = 0; v < 8; ++v) {
    auto pcm = v % 3 == 0 ? Noise(22050, 1, 16, 22050) : v % 3 == 1 ? Noise(44100, 2, 16, 44100) : Noise(11025, 1, 8, 11025);
    TKesraVoice voice;
    voice.pcm = pcm;
    voice.frequency = pcm->format.nSamplesPerSec;
    voice.volume = -300 * v;
    voice.playing = true;
    voice.looping = true;
    voices.push_back(voice);
  }
  std::vector<TKesraVoice*> ptrs;
  for (auto& v : voices) ptrs.push_back(&v);
  std::vector<int16_t> out(kOutRate * 2);
  for (auto _ : state) {
    KesraMix(ptrs, out, kOutRate);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size() * 2 * 8));
}
BENCHMARK(BM_KesraMixEightVoicesOneSecond);

}  // namespace
