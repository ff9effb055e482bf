/*
 * Checks the ready-made distributions for their statistics, their range and the way they are
 * drawn. Each test fills a fresh distribution by code and, where the mean or deviation matters,
 * calls computeStatistics first.
 */
#include "ruvm/examples.h"

#include <gtest/gtest.h>

#include "ruvm/information.h"
#include "simengine/testing/candidate_draw.h"

namespace ruvm {
namespace {

// Example 4 shows that proportions are not rescaled: its six midpoints add up to 24, and 24 *
// 0.1667 = 4.0008, not 4.
TEST(Examples, StatisticsAndRangeOfEachExample) {
  const struct {
    int code;
    float mean;
    float sd;
    float maximum;
    int emptyIntervals;
  } cases[] = {
      {2, 4.5f, 1.449f, 8, 3}, {3, 3.16f, 1.133f, 8, 3}, {4, 4.0008f, 1.708f, 7, 4},
      {5, 4.0f, 1.962f, 7, 4}, {6, 2.53f, 1.403f, 8, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    simengine::IntervalDistribution d;
    fillExample(d, c.code);
    computeStatistics(d);
    EXPECT_NEAR(d.mean, c.mean, 5e-5);
    EXPECT_NEAR(d.sd, c.sd, 5e-4);
    EXPECT_EQ(d.minimum, 1);
    EXPECT_EQ(d.maximum, c.maximum);
    EXPECT_EQ(d.intervalCount, 10);
    int empty = 0;
    for (int i = 1; i <= 10; ++i) empty += d.proportions[i] == 0;
    EXPECT_EQ(empty, c.emptyIntervals);
    // The maximum is the upper limit of the last interval with a proportion.
    const int last = static_cast<int>(c.maximum) - 1;
    // Interval i starts at i, so a maximum of 8 makes interval 7 the last one in use.
    EXPECT_GT(d.proportions[last], 0);
    EXPECT_EQ(d.proportions[last + 1], 0);
  }
}

TEST(Examples, ExampleFourAddsUpTo1Point0002) {
  simengine::IntervalDistribution d;
  fillExample(d, 4);
  float sum = 0;
  for (int i = 1; i <= 10; ++i) sum = sum + d.proportions[i];
  EXPECT_NEAR(sum, 1.0002f, 1e-6);
}

TEST(Examples, CommonScaleAndPlacesAboveItKept) {
  simengine::IntervalDistribution d;
  // Marker values that no example contains, so an overwritten place above the scale shows.
  d.limits.fill(99);
  d.proportions.fill(0.5f);
  fillExample(d, 2);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(d.limits[i], static_cast<float>(i));
  EXPECT_EQ(d.limits[12], 99);
  EXPECT_EQ(d.proportions[11], 0.5f);
  EXPECT_EQ(d.lowerLimit, 1);
  EXPECT_EQ(d.width, 1);
  EXPECT_EQ(d.shapeNote, "  Example 2: Bell-shaped distribution.");
}

// Compares the draw with the probabilities of the candidate method, for all five codes.
TEST(Examples, EachIsDrawnWithExactlyTheCandidateMethodsProbabilities) {
  for (int code = 2; code <= 6; ++code) {
    simengine::IntervalDistribution d;
    fillExample(d, code);
    computeStatistics(d);
    simengine::testing::expectTheCandidateMethodsProbabilities(d,
                                                               "example " + std::to_string(code));
  }
}

}  // namespace
}  // namespace ruvm
