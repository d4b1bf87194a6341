#include "runtime/Volume.h"

#include <cmath>
#include <limits>

int32_t LinearToVolume(double x) {
  // NaN fails every comparison: treat it as silence rather than convert it.
  if (!(x >= 0.001)) return -10000;
  double v = std::trunc(2000.0 * std::log10(x));
  // Only infinity and absurd ratios reach the 32-bit limits.
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

double VolumeToLinear(int32_t v) { return std::pow(10.0, static_cast<double>(v) / 2000.0); }
