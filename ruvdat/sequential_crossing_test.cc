#include "ruvdat/sequential_crossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace ruvdat {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double tail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

TEST(SequentialCrossings, OneLookIsTheNormalTail) {
  const Crossings c = sequentialCrossings({{4.0, 1.96, -0.5}}, 1.0);
  // Z has the mean 1 * sqrt(4) = 2.
  EXPECT_NEAR(c.upper[0], tail(1.96 - 2.0), 1e-12);
  EXPECT_NEAR(c.lower[0], 1.0 - tail(-0.5 - 2.0), 1e-12);
}

TEST(SequentialCrossings, EverySequenceStopsOnceWhenTheLastBoundsMeet) {
  // With the last futility bound at the last efficacy bound every sequence
  // stops at some look, for efficacy or for futility: the chances add to 1.
  for (double drift : {0.0, 1.5, 3.0}) {
    const Crossings c = sequentialCrossings(
        {{0.2, 3.2, -1.0}, {0.5, 2.5, 0.2}, {0.7, 2.2, 1.0}, {1.0, 2.0, 2.0}}, drift);
    double sum = 0.0;
    for (std::size_t k = 0; k < c.upper.size(); ++k) sum += c.upper[k] + c.lower[k];
    EXPECT_NEAR(sum, 1.0, 1e-7) << "drift " << drift;
  }
}

TEST(SequentialCrossings, ABoundNoSequenceReachesChangesNothing) {
  const Crossings without =
      sequentialCrossings({{1.0, 2.8, -kInf}, {2.0, 2.4, -kInf}, {3.0, 2.0, -kInf}}, 0.8);
  const Crossings far =
      sequentialCrossings({{1.0, 2.8, -30.0}, {2.0, 2.4, -30.0}, {3.0, 2.0, -kInf}}, 0.8);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(far.upper[k], without.upper[k], 1e-9);
    EXPECT_EQ(without.lower[k], 0.0);
  }
}

TEST(SequentialCrossings, RefusesLooksThatDoNotAddInformation) {
  EXPECT_THROW(sequentialCrossings({}, 0.0), std::invalid_argument);
  EXPECT_THROW(sequentialCrossings({{1.0, 2.0, -kInf}, {1.0, 2.0, -kInf}}, 0.0),
               std::invalid_argument);
  EXPECT_THROW(sequentialCrossings({{1.0, std::nan(""), -kInf}}, 0.0), std::invalid_argument);
}

}  // namespace
}  // namespace ruvdat
