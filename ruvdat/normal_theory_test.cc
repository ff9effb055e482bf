#include "ruvdat/normal_theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace ruvdat {
namespace {

std::vector<double> equalLooks(int count, double last) {
  std::vector<double> looks;
  for (int k = 1; k <= count; ++k) looks.push_back(last * k / count);
  return looks;
}

// The levels to 4 decimals of a per cent as an established package gives
// them. The power with a shift: 0.5 / 1.4776 standard deviations, 100 per
// group, tested at 20, 40, ..., 100: 73.9831 per cent under normal theory,
// as the same package gives it with its normal approximation (its figure
// with t-distributions instead is 73.7828); a simulation of two million
// z-test sequences gives 74.006 +- 0.031 per cent.
TEST(GroupSequentialPower, MatchesPublishedFigures) {
  struct Case {
    int looks;
    double nominal;
    double shift;
    double percent;
  } cases[] = {
      {2, 0.025, 0.0, 4.156},  {3, 0.025, 0.0, 5.363}, {5, 0.025, 0.0, 7.086},
      {10, 0.025, 0.0, 9.680}, {5, 0.05, 0.0, 12.997}, {5, 0.025, 0.5 / 1.4776, 73.9831},
  };
  for (const Case& c : cases) {
    const std::vector<double> p(c.looks, c.nominal);
    const double percent = 100.0 * groupSequentialPower(equalLooks(c.looks, 100), p, c.shift);
    EXPECT_NEAR(percent, c.percent, 0.0005) << c.looks << " looks at " << c.nominal;
  }
}

TEST(GroupSequentialPower, OneLookIsTheClosedForm) {
  EXPECT_NEAR(groupSequentialPower({40}, {0.025}, 0.0), 0.025, 1e-12);
  // Shift 0.6 sd, 40 per group: the statistic's mean is 0.6 * sqrt(20).
  EXPECT_NEAR(groupSequentialPower({40}, {0.025}, 0.6),
              normalCdf(0.6 * std::sqrt(20.0) - 1.959963985), 1e-8);
}

TEST(GroupSequentialPower, UnequalLooksAndEdges) {
  // A look with nominal P 0 never rejects: the others alone remain.
  EXPECT_NEAR(groupSequentialPower({10, 30, 60}, {0.0, 0.01, 0.0}, 0.0), 0.01, 1e-9);
  // A repeated sample size is one look with the larger P.
  EXPECT_NEAR(groupSequentialPower({20, 20, 50}, {0.01, 0.02, 0.02}, 0.3),
              groupSequentialPower({20, 50}, {0.02, 0.02}, 0.3), 1e-9);
  EXPECT_DOUBLE_EQ(groupSequentialPower({20, 50}, {0.02, 1.0}, 0.0), 1.0);
  // A negative shift lowers the rejection below the level.
  EXPECT_LT(groupSequentialPower(equalLooks(4, 80), std::vector<double>(4, 0.02), -0.2), 0.01);
  // Many close looks (every size from 2 to 200) stay finite and sound.
  const std::vector<double> many = [] {
    std::vector<double> v;
    for (int n = 2; n <= 200; ++n) v.push_back(n);
    return v;
  }();
  const double level = groupSequentialPower(many, std::vector<double>(many.size(), 0.01), 0.0);
  EXPECT_GT(level, 0.1);
  EXPECT_LT(level, 0.3);
  EXPECT_THROW(groupSequentialPower({30, 20}, {0.02, 0.02}, 0.0), std::invalid_argument);
  EXPECT_THROW(groupSequentialPower({30}, {0.02, 0.02}, 0.0), std::invalid_argument);
  EXPECT_THROW(groupSequentialPower({}, {}, 0.0), std::invalid_argument);
}

TEST(GroupSequentialCumulative, EachLookAddsItsRejections) {
  const std::vector<double> looks = {15, 30, 45, 60};
  const std::vector<double> p(4, 0.02);
  const std::vector<double> c = groupSequentialCumulative(looks, p, 0.4);
  ASSERT_EQ(c.size(), 4u);
  // The first look alone is the closed form; each further look adds; the
  // last is the power over all looks, and the first k looks are a design
  // of their own.
  EXPECT_NEAR(c[0], normalCdf(0.4 * std::sqrt(7.5) - upperNormalPoint(0.02)), 1e-8);
  for (std::size_t k = 1; k < c.size(); ++k) EXPECT_GT(c[k], c[k - 1]);
  EXPECT_DOUBLE_EQ(c.back(), groupSequentialPower(looks, p, 0.4));
  EXPECT_NEAR(c[2], groupSequentialPower({15, 30, 45}, {0.02, 0.02, 0.02}, 0.4), 1e-7);
}

TEST(UpperNormalPoint, InvertsTheDistribution) {
  for (double p : {1e-12, 0.0001, 0.025, 0.3, 0.5, 0.9, 0.999999}) {
    EXPECT_NEAR(normalCdf(-upperNormalPoint(p)), p, p * 1e-10) << p;
  }
  EXPECT_NEAR(upperNormalPoint(0.025), 1.959963985, 1e-9);
}

}  // namespace
}  // namespace ruvdat
