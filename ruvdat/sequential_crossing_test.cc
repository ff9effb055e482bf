#include "ruvdat/sequential_crossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "ruvdat/normal_theory.h"

namespace ruvdat {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double tail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

// The z whose upper tail is p.
double zOfTail(double p) { return upperNormalPoint(p); }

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

TEST(SequentialCrossings, AgreesWithThePackagesNormalApproximation) {
  // The design ruvdat design prints for looks at 30 and 60 % with beta 0.2
  // spent as O'Brien-Fleming's, at 60, 120 and 200 per group, by its
  // arguments' rounded P's, and the established package's power for it
  // under its normal approximation (bench/design-reference prints them):
  // the chance of rejecting, the expected size and the futility stops.
  const double p[] = {4.273E-05, 0.003793, 0.02379};
  const double f[] = {0.6808, 0.1752};
  const double steps[] = {60, 120, 200};
  const struct {
    double drift, reject, expected, futility1, futility2;
  } cases[] = {{0.0, 0.0225253, 114.22736, 0.3192000, 0.5097185},
               {0.2842, 0.7787484, 163.91389, 0.02135348, 0.08719738}};
  for (const auto& c : cases) {
    std::vector<CrossingLook> looks;
    for (int k = 0; k < 3; ++k) {
      looks.push_back({steps[k] / 2, zOfTail(p[k]), k < 2 ? zOfTail(f[k]) : -kInf});
    }
    const Crossings x = sequentialCrossings(looks, c.drift);
    double reject = 0, stopped = 0, size = 0;
    for (int k = 0; k < 3; ++k) {
      reject += x.upper[k];
      stopped += x.upper[k] + x.lower[k];
      size += steps[k] * (x.upper[k] + x.lower[k]);
    }
    size += 200 * (1 - stopped);
    EXPECT_NEAR(reject, c.reject, 1e-6) << c.drift;
    EXPECT_NEAR(size, c.expected, 1e-4) << c.drift;
    EXPECT_NEAR(x.lower[0], c.futility1, 1e-6) << c.drift;
    EXPECT_NEAR(x.lower[1], c.futility2, 1e-6) << c.drift;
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
