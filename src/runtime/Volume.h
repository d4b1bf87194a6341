// The volume scale of the whole game: amplitude ratio (1.0 = full) against
// the sound device's volume in hundredths of a decibel (0 = full,
// -10000 = silent). Pure functions, safe on any thread.
#pragma once

#include <cstdint>

// Below 0.001 (zero and negatives included) -10000; otherwise
// 2000 * log10(x) truncated toward zero. Ratios above 1.0 give positive values.
int32_t LinearToVolume(double x);
// 10 to the power v / 2000, not rounded (-10000 gives 0.00001).
double VolumeToLinear(int32_t v);
