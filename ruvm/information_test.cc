/*
 * Checks the statistics and the moves of a distribution against figures worked out by hand. A
 * small scale of three intervals serves for the sums and the ready-made examples for the moves.
 * Since a move leaves the statistics alone, the tests call computeStatistics again after it.
 */
#include "ruvm/information.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ruvm/examples.h"

namespace ruvm {
namespace {

// Symmetrical about 2.5, with statistics not yet calculated.
simengine::IntervalDistribution threeIntervals() {
  simengine::IntervalDistribution d;
  d.intervalCount = 3;
  d.lowerLimit = 1;
  d.width = 1;
  for (int i = 1; i <= 4; ++i) d.limits[i] = static_cast<float>(i);
  d.proportions[1] = 0.25f;
  d.proportions[2] = 0.5f;
  d.proportions[3] = 0.25f;
  d.minimum = 1;
  d.maximum = 4;
  return d;
}

// The mean is 0.375 + 1.25 + 0.875 = 2.5 and the variance 0.25 + 0 + 0.25 = 0.5. The 9 would spoil
// both if the loops ran past interval 3.
TEST(Statistics, ThreeIntervals) {
  simengine::IntervalDistribution d = threeIntervals();
  d.proportions[4] = 9;  // outside the scale
  computeStatistics(d);
  EXPECT_EQ(d.mean, 2.5f);
  EXPECT_NEAR(d.sd, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(d.logMean, 0.8452, 5e-5);
}

// Taking 0.01 from the interval with midpoint 3.5 lowers the mean by 0.035 to 2.465. Dividing by
// the sum 0.99 would give about 2.49.
TEST(Statistics, ProportionsAreNotRescaled) {
  simengine::IntervalDistribution d = threeIntervals();
  d.proportions[3] = 0.24f;  // sum 0.99
  computeStatistics(d);
  EXPECT_NEAR(d.mean, 2.5f - 3.5f * 0.01f, 1e-6);
}

// The move adds 10 to the mean and leaves the deviation alone, but the log mean rises only from
// 1.432 to 2.668.
TEST(Statistics, ExampleTwoAndItsMoveBy10) {
  simengine::IntervalDistribution d;
  fillExample(d, 2);
  computeStatistics(d);
  EXPECT_EQ(d.mean, 4.5f);
  EXPECT_NEAR(d.sd, std::sqrt(2.1), 1e-6);
  EXPECT_NEAR(d.logMean, 1.432, 5e-4);
  const float sd = d.sd;

  ASSERT_TRUE(isLocationAmount(d, 10));
  moveLocation(d, 10);
  computeStatistics(d);
  EXPECT_EQ(d.limits[1], 11);
  EXPECT_EQ(d.limits[11], 21);
  EXPECT_EQ(d.lowerLimit, 11);
  EXPECT_EQ(d.minimum, 11);
  EXPECT_EQ(d.maximum, 18);
  EXPECT_EQ(d.mean, 14.5f);
  EXPECT_NEAR(d.sd, sd, 1e-5);
  EXPECT_NEAR(d.logMean, 2.668, 5e-4);
}

// Exact comparison works because these limits are small whole numbers, which single precision adds
// without rounding.
TEST(Location, TwoMovesOf5AreOneOf10) {
  simengine::IntervalDistribution once;
  fillExample(once, 3);
  simengine::IntervalDistribution twice = once;
  moveLocation(once, 10);
  moveLocation(twice, 5);
  moveLocation(twice, 5);
  EXPECT_EQ(once.limits, twice.limits);
  EXPECT_EQ(once.minimum, twice.minimum);
  EXPECT_EQ(once.maximum, twice.maximum);
  computeStatistics(once);
  computeStatistics(twice);
  EXPECT_EQ(once.mean, twice.mean);
  EXPECT_EQ(once.sd, twice.sd);
  EXPECT_EQ(once.logMean, twice.logMean);
}

TEST(Location, AmountMustBeAbove0AndKeepTheScaleFinite) {
  simengine::IntervalDistribution d;
  fillExample(d, 2);
  EXPECT_FALSE(isLocationAmount(d, 0));
  EXPECT_FALSE(isLocationAmount(d, -1));
  EXPECT_TRUE(isLocationAmount(d, 0.001f));
  EXPECT_TRUE(isLocationAmount(d, 1e17f));
  EXPECT_FALSE(isLocationAmount(d, 1e19f));
  EXPECT_FALSE(isLocationAmount(d, 3e38f));
}

// The deviations are about 2.5e17, so their squares stay near 6e34, below the largest float of
// about 3.4e38.
TEST(Statistics, LargestScaleStaysFinite) {
  simengine::IntervalDistribution d;
  d.intervalCount = 2;
  d.limits[1] = 0.5f;
  d.limits[2] = 5e17f;
  d.limits[3] = 1e18f;
  d.proportions[1] = 0.505f;
  d.proportions[2] = 0.505f;
  computeStatistics(d);
  EXPECT_TRUE(std::isfinite(d.mean));
  EXPECT_TRUE(std::isfinite(d.sd));
  EXPECT_TRUE(std::isfinite(d.logMean));
}

}  // namespace
}  // namespace ruvm
