#include "ruvdat/set_figures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ruvdat/exact_power.h"
#include "ruvdat/expected_size.h"
#include "ruvdat/normal_theory.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

const std::vector<SetRecord>& sharedSets() {
  static const RuvContents c = readRuvContents(testing::sharedFile());
  return c.sets;
}

// RUVB at .05 against .05, 10 per group, tests at 2, 4, ..., 10 at P .05,
// with the step powers of a set of 10,000 experiments.
SetRecord sparseRuvbSet() {
  SetRecord s;
  s.program = Program::ruvb;
  s.maxSampleSize = "10";
  s.interimTests = "4";
  s.pa = ".05";
  s.pb = ".05";
  s.experiments = "10000";
  s.steps = {{2, ".05", "2.919874", "0", "0"},
             {4, ".05", "1.943187", ".04", ".04"},
             {6, ".05", "1.812407", ".13", ".17"},
             {8, ".05", "1.761355", ".23", ".4"},
             {10, ".05", "1.734115", ".35", ".75"}};
  return s;
}

TEST(SetFigures, RuvbSetGetsEveryFigure) {
  const SetRecord set = sparseRuvbSet();
  const SetFigures f = setFigures(set);
  // 4 + 13 + 23 in 10,000 stop before the final test at 10.
  ASSERT_TRUE(f.expectedSampleSize);
  EXPECT_NEAR(*f.expectedSampleSize, 10 - (6 * 4 + 4 * 13 + 2 * 23) / 10000.0, 1e-12);
  EXPECT_GT(*f.expectedSampleSizeError, 0);
  EXPECT_EQ(f.stopping.size(), 5u);
  EXPECT_NEAR(f.stopping.back(), 100 - 0.4, 1e-9);
  ASSERT_TRUE(f.normalTheoryExpectedSampleSize);
  EXPECT_NEAR(*f.normalTheoryExpectedSampleSize,
              normalTheoryExpectedSize(*stepTests(set), *standardizedShift(set), 10), 1e-12);
  ASSERT_TRUE(f.exactPower);
  EXPECT_NEAR(*f.exactPower, 0.9139, 0.0001);
  ASSERT_EQ(f.exactCumulative.size(), 5u);
  EXPECT_EQ(f.exactCumulative.back(), *f.exactPower);
  EXPECT_FALSE(setFigures(set, {.exact = false}).exactPower);
}

TEST(SetFigures, WhatASetDoesNotGiveStaysEmpty) {
  SetRecord ruvm = sparseRuvbSet();
  ruvm.program = Program::ruvm;
  ruvm.type = "A";
  const SetFigures m = setFigures(ruvm);
  EXPECT_TRUE(m.expectedSampleSize);
  EXPECT_TRUE(m.normalTheoryExpectedSampleSize);
  EXPECT_FALSE(m.exactPower);
  EXPECT_TRUE(m.exactCumulative.empty());

  SetRecord noExperiments = sparseRuvbSet();
  noExperiments.experiments = "";
  EXPECT_FALSE(setFigures(noExperiments).expectedSampleSize);
  EXPECT_TRUE(setFigures(noExperiments).exactPower);

  SetRecord damaged = sparseRuvbSet();
  damaged.steps[2].p = "nonsense";
  const SetFigures d = setFigures(damaged);
  EXPECT_FALSE(d.expectedSampleSize);
  EXPECT_FALSE(d.normalTheoryExpectedSampleSize);
  EXPECT_FALSE(d.exactPower);

  SetRecord noTest = sparseRuvbSet();
  noTest.steps.clear();
  EXPECT_FALSE(setFigures(noTest).expectedSampleSize);
  EXPECT_FALSE(setFigures(noTest).exactPower);
}

TEST(ScheduledTests, TheTestsNoExperimentCameTo) {
  // Every experiment stopped by 140 of 210: the final test still belongs to
  // the design, at its own P.
  SetRecord set = sparseRuvbSet();
  set.pa = ".2";
  set.pb = ".4";
  set.maxSampleSize = "210";
  set.interimTests = "2";
  set.pInterim = ".02";
  set.pFinal = ".01";
  set.experiments = "100";
  set.steps = {{70, ".02", "2.073518", "72", "72"}, {140, ".02", "2.063379", "28", "100"}};
  const auto tests = scheduledTests(set);
  ASSERT_TRUE(tests);
  ASSERT_EQ(tests->size(), 3u);
  EXPECT_EQ((*tests)[2].step, 210);
  EXPECT_NEAR((*tests)[2].nominalP, 0.01, 1e-9);
  const SetFigures f = setFigures(set);
  ASSERT_EQ(f.exactCumulative.size(), 2u);
  EXPECT_GT(*f.exactPower, f.exactCumulative[1]);
  EXPECT_NEAR(
      *f.exactPower,
      100 * exactBinomialCumulative(drawnShareOfOnes(.2f), drawnShareOfOnes(.4f), *tests)[2],
      1e-12);
  // The simulated size knows only what was simulated: nobody went on.
  EXPECT_NEAR(*f.expectedSampleSize, 0.72 * 70 + 0.28 * 140, 1e-9);

  // One interim test at its typed size: every experiment stopped there.
  set.interimTests = "1";
  set.steps = {{30, ".02", "2.1", "100", "100"}};
  ASSERT_EQ(scheduledTests(set)->size(), 2u);
  EXPECT_EQ(scheduledTests(set)->back().step, 210);
  // Steps that are not the schedule's are taken as they are.
  set.interimTests = "2";
  set.steps = {{50, ".02", "2.1", "100", "100"}};
  ASSERT_EQ(scheduledTests(set)->size(), 1u);
  // The whole schedule was tested: nothing to add.
  EXPECT_EQ(scheduledTests(sparseRuvbSet())->size(), 5u);
}

TEST(SetFigures, ASetTooLargeForTheExactPowerSaysSo) {
  // 2000 per group tested at every step from 2: the rest stays, the exact
  // power is left out at once, and the set says why.
  SetRecord set = sparseRuvbSet();
  set.pa = ".3";
  set.pb = ".4";
  set.maxSampleSize = "2000";
  set.interimTests = "1999";
  set.steps.clear();
  for (int s = 2; s <= 2000; ++s) set.steps.push_back({s, ".001", "3.1", "0", "0"});
  EXPECT_TRUE(exactPowerTooLarge(set));
  const SetFigures f = setFigures(set);
  EXPECT_TRUE(f.exactTooLarge);
  EXPECT_FALSE(f.exactPower);
  EXPECT_TRUE(f.exactCumulative.empty());
  EXPECT_EQ(*f.expectedSampleSize, 2000);
  // Ten tests of 10,000 per group are within reach; sets of RUVM and small
  // sets never too large.
  set.maxSampleSize = "10000";
  set.interimTests = "9";
  set.steps.clear();
  for (int k = 1; k <= 10; ++k) set.steps.push_back({1000 * k, ".001", "3.1", "0", "0"});
  EXPECT_FALSE(exactPowerTooLarge(set));
  EXPECT_FALSE(exactPowerTooLarge(sparseRuvbSet()));
  set.program = Program::ruvm;
  EXPECT_FALSE(exactPowerTooLarge(set));
}

TEST(StandardizedShift, EachProgramsDeviation) {
  const auto& sets = sharedSets();
  ASSERT_EQ(sets.size(), testing::kSharedSets);
  // Example 2 with the spread of width 1 within its intervals: variance
  // 2.1 + 1/12, not the midpoints' 2.1.
  EXPECT_NEAR(*standardizedShift(sets[9]), 0.5 / std::sqrt(2.1 + 1.0 / 12), 1e-6);
  // Under the logarithm: the log-scale shift over the deviation of the
  // logarithm of values spread evenly within the intervals.
  const double p[] = {.05, .1, .2, .3, .2, .1, .05};
  double mean = 0, square = 0;
  const int pieces = 20000;
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < pieces; ++j) {
      const double l = std::log(1 + i + (j + 0.5) / pieces);
      mean += p[i] * l / pieces;
      square += p[i] * l * l / pieces;
    }
  }
  const double logShift = *sets[8].enteredShift.value;
  EXPECT_NEAR(*standardizedShift(sets[8]), logShift / std::sqrt(square - mean * mean), 1e-5);
  // RUVB: PB - PA over the root of the mean binomial variance.
  EXPECT_NEAR(*standardizedShift(sets[4]), 0.2 / std::sqrt((0.16 + 0.24) / 2), 1e-6);
  // No shift: type A, and RUVB with PA = PB.
  EXPECT_EQ(*standardizedShift(sets[10]), 0.0);
  SetRecord none = sets[4];
  none.pa = none.pb = "0";
  EXPECT_FALSE(standardizedShift(none));
  SetRecord bare = sets[9];
  bare.intervals.clear();
  EXPECT_FALSE(standardizedShift(bare));
  EXPECT_FALSE(normalTheoryPercent(bare));
}

TEST(NormalTheoryPercent, TheSetsTestStepsAndPs) {
  const auto& sets = sharedSets();
  ASSERT_EQ(sets.size(), testing::kSharedSets);
  // Shift .5, deviation 1.4776, 100 per group, 5 equal looks at .025.
  EXPECT_NEAR(*normalTheoryPercent(sets[9]), 73.983, 0.001);
  // Type A: the level of its four looks at .02.
  EXPECT_NEAR(*normalTheoryPercent(sets[10]),
              100 * groupSequentialPower({12, 24, 36, 50}, {.02, .02, .02, .02}, 0), 1e-9);
}

}  // namespace
}  // namespace ruvdat
