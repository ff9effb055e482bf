#include "ruvdat/expected_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "ruvdat/design.h"
#include "ruvdat/normal_theory.h"

namespace ruvdat {
namespace {

// The tests of a design at `looks` equal steps up to `maximum`.
std::vector<StepTest> designTests(int looks, double level, Boundary boundary, int maximum) {
  const std::vector<DesignLook> d = designBoundary(looks, level, boundary);
  std::vector<StepTest> tests;
  for (int k = 1; k <= looks; ++k)
    tests.push_back({maximum * k / looks, d[static_cast<std::size_t>(k - 1)].nominalP});
  return tests;
}

// The reference figures of the expected number of observations per group
// (normal approximation, two groups, standard deviation 1; the figure over
// both groups halved) for one-sided designs of the reference package's own
// (bench/design-reference prints them).
TEST(NormalTheoryExpectedSize, AgreesWithThePublishedFigures) {
  const struct {
    const char* name;
    int looks;
    double level;
    Boundary boundary;
    int maximum;
    double shift;
    double perGroup;
  } cases[] = {
      {"Pocock", 5, 0.025, {BoundaryKind::pocock}, 100, 0.5 / 1.4776, 78.027951},
      {"Pocock, no shift", 5, 0.025, {BoundaryKind::pocock}, 100, 0.0, 98.762615},
      {"O'Brien-Fleming", 5, 0.025, {BoundaryKind::obrienFleming}, 100, 0.5 / 1.4776, 85.621016},
      {"O'Brien-Fleming, 200", 5, 0.025, {BoundaryKind::obrienFleming}, 200, 0.25, 168.443918},
      {"O'Brien-Fleming spending", 4, 0.05, {BoundaryKind::spendingObf}, 80, 0.4, 63.817997},
      {"Haybittle-Peto", 3, 0.025, {BoundaryKind::haybittlePeto}, 60, 0.5, 53.629491},
  };
  for (const auto& c : cases) {
    const double size = normalTheoryExpectedSize(
        designTests(c.looks, c.level, c.boundary, c.maximum), c.shift, c.maximum);
    EXPECT_NEAR(size, c.perGroup, 0.0005) << c.name;
  }
}

TEST(NormalTheoryExpectedSize, TheUntestedRestRunsToTheMaximum) {
  // One test at 30 of 50: an experiment stops at 30 with the test's power.
  const double power = groupSequentialPower({30}, {0.05}, 0.4);
  EXPECT_NEAR(normalTheoryExpectedSize({{30, 0.05}}, 0.4, 50), 30 * power + 50 * (1 - power), 1e-9);
  // A test that never rejects stops nobody.
  EXPECT_NEAR(normalTheoryExpectedSize({{10, 0.0}, {40, 0.0}}, 0.4, 40), 40, 1e-12);
  EXPECT_THROW(normalTheoryExpectedSize({{60, 0.05}}, 0.4, 50), std::invalid_argument);
  EXPECT_THROW(normalTheoryExpectedSize({}, 0.4, 50), std::invalid_argument);
}

TEST(SimulatedExpectedSize, FromTheStepPowers) {
  // 10 % stop at 20, 20 % at 40, and the other 70 % at the final 60.
  SimulatedSize s = simulatedExpectedSize({{20, 10}, {40, 20}, {60, 30}}, 60, 1000);
  EXPECT_NEAR(s.mean, 52, 1e-12);
  EXPECT_NEAR(s.standardError, std::sqrt(176.0 / 999), 1e-12);
  ASSERT_EQ(s.stopping.size(), 3u);
  EXPECT_NEAR(s.stopping[0], 10, 1e-12);
  EXPECT_NEAR(s.stopping[1], 20, 1e-12);
  EXPECT_NEAR(s.stopping[2], 70, 1e-12);

  // Powers as the file rounds them go back to their whole counts.
  s = simulatedExpectedSize({{10, 33.33333f}, {20, 33.33333f}, {30, 33.33333f}}, 30, 3);
  EXPECT_DOUBLE_EQ(s.mean, 20);
  EXPECT_DOUBLE_EQ(s.stopping[2], 100.0 / 3);
  // Every experiment significant at the first test: the later steps were
  // never tested, nobody reaches them.
  s = simulatedExpectedSize({{25, 100}}, 100, 4000);
  EXPECT_EQ(s.mean, 25);
  EXPECT_EQ(s.standardError, 0);
  EXPECT_EQ(s.stopping, std::vector<double>{100});
  // No test significant and no final test (a maximum that is no step):
  // all run to the maximum.
  s = simulatedExpectedSize({{5, 0}}, 10, 7.5);
  EXPECT_EQ(s.mean, 10);
  EXPECT_EQ(s.stopping, std::vector<double>{0});
  EXPECT_EQ(simulatedExpectedSize({{5, 40}, {10, 0}}, 10, 1).standardError, 0);

  EXPECT_THROW(simulatedExpectedSize({{20, 10}, {20, 10}}, 60, 100), std::invalid_argument);
  EXPECT_THROW(simulatedExpectedSize({{80, 10}}, 60, 100), std::invalid_argument);
  EXPECT_THROW(simulatedExpectedSize({{20, 101}}, 60, 100), std::invalid_argument);
  EXPECT_THROW(simulatedExpectedSize({{20, 10}}, 60, 0), std::invalid_argument);
}

TEST(SimulatedExpectedSize, OfNormalTheorysStepPowersIsNormalTheorysFigure) {
  const std::vector<StepTest> tests = designTests(4, 0.025, {BoundaryKind::obrienFleming}, 120);
  std::vector<double> looks, nominal;
  for (const StepTest& t : tests) {
    looks.push_back(t.step);
    nominal.push_back(t.nominalP);
  }
  const std::vector<double> c = groupSequentialCumulative(looks, nominal, 0.3);
  std::vector<StepPower> powers;
  for (std::size_t k = 0; k < c.size(); ++k)
    powers.push_back({tests[k].step, 100 * (c[k] - (k ? c[k - 1] : 0))});
  EXPECT_NEAR(simulatedExpectedSize(powers, 120, 1e6 + 0.5).mean,
              normalTheoryExpectedSize(tests, 0.3, 120), 1e-9);
}

}  // namespace
}  // namespace ruvdat
