/*
 * Checks the rules for a scale of equal intervals: which counts, lower limits and widths are
 * accepted, and how the limits follow from them. The acceptance tests probe both sides of each
 * bound. The limit tests compare floats exactly, because the rounding of repeated single-precision
 * addition is part of the expected result.
 */
#include "ruvm/scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ruvm {
namespace {

TEST(IntervalCount, WholeNumbersFrom3To50) {
  const struct {
    float count;
    bool accepted;
  } cases[] = {{3, true},  {50, true},  {10, true},    {2, false},      {51, false},
               {0, false}, {-3, false}, {3.5f, false}, {49.999f, false}};
  for (const auto& c : cases) EXPECT_EQ(isIntervalCount(c.count), c.accepted) << c.count;
}

TEST(LowerLimit, AtLeastHalfAndWithinTheLargestLimit) {
  EXPECT_FALSE(isLowerLimit(0.49f));
  EXPECT_FALSE(isLowerLimit(0));
  EXPECT_FALSE(isLowerLimit(-1));
  EXPECT_TRUE(isLowerLimit(0.5f));
  EXPECT_TRUE(isLowerLimit(kLargestLimit));
  EXPECT_FALSE(isLowerLimit(1e19f));
}

TEST(Width, AboveZeroAndKeepingTheScaleWithinTheLargestLimit) {
  EXPECT_FALSE(isWidth(1, 0, 10));
  EXPECT_FALSE(isWidth(1, -1, 10));
  EXPECT_TRUE(isWidth(1, 1e-6f, 10));
  // Fifty widths of 1e16 put the top near 5e17, which is accepted; 1e17 would put it near 5e18,
  // which is not.
  EXPECT_TRUE(isWidth(0.5f, 1e16f, 50));
  EXPECT_FALSE(isWidth(0.5f, 1e17f, 50));
  EXPECT_FALSE(isWidth(1, 3e38f, 10));  // would run to infinity
  EXPECT_FALSE(isWidth(1e10f, 1, 10));  // 1e10 + 1 is 1e10 in single precision
  // Neighbouring floats at 1e10 are 1024 apart, so adding 1e4 does move the limit.
  EXPECT_TRUE(isWidth(1e10f, 1e4f, 10));
}

TEST(Limits, EachIsThePreviousPlusTheWidth) {
  simengine::IntervalDistribution d;
  d.limits.fill(-7);  // places above N+1 keep what they held
  d.intervalCount = 10;
  d.lowerLimit = d.limits[1] = 1;
  d.width = 1;
  computeLimits(d);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(d.limits[i], static_cast<float>(i));
  EXPECT_EQ(d.limits[11] - d.limits[1], 10);
  // Ten intervals have eleven limits, so place 12 is the first that must stay untouched.
  EXPECT_EQ(d.limits[12], -7);
  EXPECT_EQ(scaleTop(1, 1, 10), 11);
}

TEST(Limits, TenAdditionsOfATenthCarryTheirRounding) {
  simengine::IntervalDistribution d;
  d.intervalCount = 10;
  d.lowerLimit = d.limits[1] = 0.5f;
  d.width = 0.1f;
  computeLimits(d);
  // 1.5 would be 0.5 + 10 x 0.1 in one step; ten additions end two units
  // of the last place above it.
  EXPECT_EQ(d.limits[6], 1.00000012f);
  EXPECT_EQ(d.limits[11], 1.50000024f);
  EXPECT_EQ(d.limits[11], std::nextafter(std::nextafter(1.5f, 2.0f), 2.0f));
  // The top must carry the same accumulated rounding as the last stored limit, hence exact
  // equality.
  EXPECT_EQ(scaleTop(0.5f, 0.1f, 10), d.limits[11]);
}

}  // namespace
}  // namespace ruvm
