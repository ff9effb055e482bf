/*
 * Checks the tolerance on the sum of proportions, at its exact bounds and with sums built from
 * single proportions.
 */
#include "ruvm/proportions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ruvm {
namespace {

// Adds in float from the first value on, as the entry pass does, so both round alike.
float sumOf(std::initializer_list<float> proportions) {
  float sum = 0;
  for (float p : proportions) sum = sum + p;
  return sum;
}

TEST(AcceptedSum, WithinOneHundredthOfOneBoundsIncluded) {
  EXPECT_TRUE(isAcceptedSum(1));
  EXPECT_TRUE(isAcceptedSum(0.99f));
  EXPECT_TRUE(isAcceptedSum(1.01f));
  // The nearest floats outside each bound: widening the range by even one step fails here.
  EXPECT_FALSE(isAcceptedSum(std::nextafter(0.99f, 0.0f)));
  EXPECT_FALSE(isAcceptedSum(std::nextafter(1.01f, 2.0f)));
  EXPECT_FALSE(isAcceptedSum(0));
}

TEST(AcceptedSum, SumsTypedIntervalByInterval) {
  EXPECT_TRUE(isAcceptedSum(sumOf({0.3f, 0.3f, 0.4f})));
  EXPECT_FALSE(isAcceptedSum(sumOf({0.5f, 0.5f, 0.02f})));
  EXPECT_TRUE(isAcceptedSum(sumOf({0.25f, 0.25f, 0.5f})));
  EXPECT_TRUE(isAcceptedSum(sumOf({0.5f, 0.49f})));     // 0.99, not rescaled
  EXPECT_TRUE(isAcceptedSum(sumOf({1.5f, 0, -0.5f})));  // only the sum decides
}

}  // namespace
}  // namespace ruvm
