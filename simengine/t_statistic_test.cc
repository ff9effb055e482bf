#include "simengine/t_statistic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace simengine {
namespace {

// The running sums of the observations up to their last step, as an
// experiment builds them.
StepSums sumsOf(const std::vector<float>& a, const std::vector<float>& b) {
  StepSums sums;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sums.sumA = sums.sumA + a[i];
    sums.sumB = sums.sumB + b[i];
    sums.sumSqA = sums.sumSqA + a[i] * a[i];
    sums.sumSqB = sums.sumSqB + b[i] * b[i];
  }
  return sums;
}

TEST(TTest, IsOneSidedWithPooledVarianceAndStrictComparison) {
  // A: 1, 2, 3; B: 3, 4, 5. d = 2, pooled variance 1, se = sqrt(2/3).
  const StepSums sums = sumsOf({1, 2, 3}, {3, 4, 5});
  const TTestOutcome at = tTest(sums, 3, 0, false);
  EXPECT_FLOAT_EQ(at.pooledVariance, 1.0f);
  EXPECT_FLOAT_EQ(at.difference, 2.0f);
  EXPECT_FLOAT_EQ(at.statistic, 2.0f / std::sqrt(2.0f / 3.0f));
  EXPECT_TRUE(tTest(sums, 3, at.statistic - 0.001f, false).significant);
  EXPECT_FALSE(tTest(sums, 3, at.statistic, false).significant) << "T equal to c";

  // B below A is never significant, however large the difference.
  const StepSums reversed = sumsOf({300, 400, 500}, {1, 2, 3});
  EXPECT_LT(tTest(reversed, 3, 0, false).statistic, 0.0f);
  EXPECT_FALSE(tTest(reversed, 3, 0, false).significant);
}

TEST(TTest, VarianceOfZeroOrBelowIsNeverSignificant) {
  // Equal values within each group: no spread, no statistic.
  const StepSums flat = sumsOf({1, 1, 1}, {2, 2, 2});
  EXPECT_FALSE(tTest(flat, 3, 0, false).significant);
  // Sums whose sums of squares came out slightly too small by rounding:
  // a pooled variance below 0 with B well above A.
  const StepSums rounded{2, 4, 1.9999, 7.9999};
  const TTestOutcome out = tTest(rounded, 2, 0, false);
  EXPECT_LT(out.pooledVariance, 0.0f);
  EXPECT_FALSE(out.significant);
  EXPECT_EQ(out.statistic, 0.0f);
}

// 0/1 data: groups without spread are decided by their averages, and any
// spread, however little, gives the t as it is.
TEST(TTest, ZeroOneDataWithoutSpreadAreDecidedByTheirAverages) {
  struct Case {
    const char* name;
    std::vector<float> a, b;
    bool significant;
  };
  const Case cases[] = {
      {"all 0", {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"all 1", {1, 1, 1, 1}, {1, 1, 1, 1}, false},
      {"all 0 in A, all 1 in B", {0, 0, 0, 0}, {1, 1, 1, 1}, true},
      {"all 1 in A, all 0 in B", {1, 1, 1, 1}, {0, 0, 0, 0}, false},
      {"equal means with spread", {0, 1, 0, 1}, {1, 0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    // Against the largest critical t there is: only a t beyond every one.
    const float critical = std::numeric_limits<float>::max();
    EXPECT_EQ(tTest(sumsOf(c.a, c.b), 4, critical, true).significant, c.significant) << c.name;
  }
  EXPECT_TRUE(tTest(sumsOf({0, 0, 1, 0}, {1, 1, 0, 1}), 4, 0, true).significant);
  // No t reaches an infinite critical t (a P no tail reaches).
  EXPECT_FALSE(
      tTest(sumsOf({0, 0}, {1, 1}), 2, std::numeric_limits<float>::infinity(), true).significant);
  // Without the rule of 0/1 data a group without spread stays untested.
  EXPECT_FALSE(tTest(sumsOf({0, 0, 0, 0}, {1, 1, 1, 1}), 4, 0, false).significant);

  // 3000 per group, no 1 in A and four in B: a spread of nearly nothing
  // (se 0.00067) and a difference of 0.0013: T = 2.001, the t of these
  // counts, compared as any other.
  const StepSums sparse{0, 4, 0, 4};
  const TTestOutcome out = tTest(sparse, 3000, 1.96f, true);
  EXPECT_LT(out.standardError, 0.001f);
  EXPECT_NEAR(out.statistic, 2.001f, 0.0001f);
  EXPECT_TRUE(out.significant);
  EXPECT_FALSE(tTest(sparse, 3000, 2.002f, true).significant);
}

}  // namespace
}  // namespace simengine
