#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Volume.h"

TEST(Volume, LinearToVolume) {
  struct Case {
    double x;
    int32_t v;
  } cases[] = {
      {1.0, 0},      {0.5, -602},    {2.0, 602},     {0.0009, -10000}, {0.0, -10000},
      {-1.0, -10000}, {0.25, -1204}, {0.7, -309},
  };
  for (const auto& c : cases) EXPECT_EQ(LinearToVolume(c.x), c.v) << c.x;
  // 0.001 is not silenced: it gives the logarithm's value (or the next toward zero).
  int32_t milli = LinearToVolume(0.001);
  EXPECT_TRUE(milli == -6000 || milli == -5999) << milli;
  EXPECT_EQ(LinearToVolume(std::numeric_limits<double>::quiet_NaN()), -10000);
  // Exact whole results may come out one toward zero.
  int32_t tenth = LinearToVolume(0.1);
  EXPECT_TRUE(tenth == -2000 || tenth == -1999) << tenth;
}

TEST(Volume, VolumeToLinear) {
  EXPECT_DOUBLE_EQ(VolumeToLinear(0), 1.0);
  EXPECT_NEAR(VolumeToLinear(-10000), 0.00001, 1e-12);
  EXPECT_GT(VolumeToLinear(-10000), 0.0);
  EXPECT_NEAR(VolumeToLinear(-602), 0.5, 0.001);
  EXPECT_NEAR(VolumeToLinear(602), 2.0, 0.002);
  // Round trip stays within one step of the scale (down to the -6000 of 0.001).
  for (int32_t v : {-5999, -3000, -1204, -1, 0}) EXPECT_NEAR(LinearToVolume(VolumeToLinear(v)), v, 1) << v;
}
