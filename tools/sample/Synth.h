// Synthesised sounds for the sample game, 16-bit signed mono PCM, and the
// two sound files the game reads: ".wav" (RIFF) and ".rwd" (raw PCM behind
// a 16-byte format record and a 32-bit length).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPcm {
  int rate = 22050;
  std::vector<int16_t> samples;

  double Seconds() const { return static_cast<double>(samples.size()) / rate; }
  // Mixes a sine tone (with a short attack and a decay to silence).
  void Tone(double startSec, double seconds, double hz, double amplitude, double decay = 4.0);
  // A sweep from hz0 to hz1.
  void Sweep(double startSec, double seconds, double hz0, double hz1, double amplitude);
  // A burst of noise (clicks, coin sounds).
  void Noise(double startSec, double seconds, double amplitude, uint32_t seed);

 private:
  void Add(size_t i, double v);
};

// Little-endian file bytes.
std::vector<uint8_t> WavBytes(const TPcm& pcm);
std::vector<uint8_t> RwdBytes(const TPcm& pcm);

// A short click of noise and a high tone.
TPcm Click();
// Notes one after another, Step seconds apart (0 is a rest).
TPcm Jingle(const std::vector<double>& notes, double step, double amp);
// A music loop: a bass line and a melody, a whole number of bars.
TPcm Loop(const std::vector<double>& melody, double step, double bassHz);
