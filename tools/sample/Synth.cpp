/*
 * Synthesizes 16-bit mono sound and packs it into bytes. Tone, Sweep and Noise all mix through
 * Add, which grows the buffer as needed, so sounds may overlap and start anywhere. Click, Jingle
 * and Loop build whole sounds from them, and WavBytes or RwdBytes turns the finished samples into
 * a file image.
 */
#include "Synth.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;


// The 16-byte PCM format record shared by both files.
void PutFormat(std::vector<uint8_t>& b, const TPcm& pcm) {
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, static_cast<uint32_t>(pcm.rate));
  Put32(b, static_cast<uint32_t>(pcm.rate * 2));
  Put16(b, 2);
  Put16(b, 16);
}

void PutSamples(std::vector<uint8_t>& b, const TPcm& pcm) {
  for (int16_t s : pcm.samples) Put16(b, static_cast<uint16_t>(s));
}
}  // namespace

void TPcm::Add(size_t i, double v) {
  if (i >= samples.size()) samples.resize(i + 1, 0);
  double s = samples[i] + v;
  // Clipping happens at every addition, so a peak cut here is not restored by a later sound of
  // opposite sign.
  samples[i] = static_cast<int16_t>(std::clamp(s, -32767.0, 32767.0));
}

void TPcm::Tone(double startSec, double seconds, double hz, double amplitude, double decay) {
  size_t start = static_cast<size_t>(startSec * rate);
  size_t n = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    // The 5 ms rise avoids a click at the start. Decay is relative to the length: 3 ends near 0.05
    // of the peak for a short or a long tone.
    double env = std::min(1.0, t * 200.0) * std::exp(-decay * t / std::max(seconds, 1e-3));
    Add(start + i, amplitude * 32767.0 * env * std::sin(2 * kPi * hz * t));
  }
}

void TPcm::Sweep(double startSec, double seconds, double hz0, double hz1, double amplitude) {
  size_t start = static_cast<size_t>(startSec * rate);
  size_t n = static_cast<size_t>(seconds * rate);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double f = hz0 + (hz1 - hz0) * static_cast<double>(i) / static_cast<double>(n);
    // The phase is summed step by step because the pitch changes; f times the elapsed time would
    // overshoot hz1.
    phase += 2 * kPi * f / rate;
    double env = std::min(1.0, static_cast<double>(i) / (rate * 0.005)) * (1.0 - static_cast<double>(i) / n);
    Add(start + i, amplitude * 32767.0 * env * std::sin(phase));
  }
}

void TPcm::Noise(double startSec, double seconds, double amplitude, uint32_t seed) {
  size_t start = static_cast<size_t>(startSec * rate);
  size_t n = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 16 bits, 0 to 65535, map to -1 up to just below 1.
    double v = (static_cast<double>(seed >> 16) / 32768.0) - 1.0;
    double env = std::exp(-6.0 * static_cast<double>(i) / static_cast<double>(n));
    Add(start + i, amplitude * 32767.0 * env * v);
  }
}

std::vector<uint8_t> WavBytes(const TPcm& pcm) {
  std::vector<uint8_t> b;
  uint32_t data = static_cast<uint32_t>(pcm.samples.size() * 2);
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 100 samples give 236 in a file of 244 bytes.
  Put32(b, 4 + 8 + 16 + 8 + data);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  PutFormat(b, pcm);
  PutTag(b, "data");
  Put32(b, data);
  PutSamples(b, pcm);
  return b;
}

std::vector<uint8_t> RwdBytes(const TPcm& pcm) {
  std::vector<uint8_t> b;
  PutFormat(b, pcm);
  // Only this byte count parts the format record from the samples; there are no tags.
  Put32(b, static_cast<uint32_t>(pcm.samples.size() * 2));
  PutSamples(b, pcm);
  return b;
}

TPcm Click() {
  TPcm p;
  p.Noise(0, 0.04, 0.5, 7);
  p.Tone(0, 0.05, 1800, 0.3);
  return p;
}

TPcm Jingle(const std::vector<double>& notes, double step, double amp) {
  TPcm p;
  for (size_t i = 0; i < notes.size(); ++i)
    if (notes[i] > 0) p.Tone(static_cast<double>(i) * step, step * 1.6, notes[i], amp, 3.0);
  return p;
}

// A music loop: a bass line and a melody, a whole number of bars.
TPcm Loop(const std::vector<double>& melody, double step, double bassHz) {
  TPcm p;
  for (size_t i = 0; i < melody.size(); ++i) {
    double t = static_cast<double>(i) * step;
    if (melody[i] > 0) p.Tone(t, step * 0.9, melody[i], 0.22, 2.0);
    // The bass sounds on even steps, four steps at bassHz and four about a fourth higher.
    if (i % 2 == 0) p.Tone(t, step * 1.8, bassHz * (i % 8 < 4 ? 1.0 : 1.335), 0.18, 1.5);
  }
  // Cuts or pads to exact steps so that the loop keeps time: with 7 notes, the bass from step 6
  // would ring until 7.8.
  p.samples.resize(static_cast<size_t>(step * static_cast<double>(melody.size()) * p.rate), 0);
  return p;
}
