#include "ruvdat/set_figures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ruvdat/exact_power.h"
#include "ruvdat/expected_size.h"
#include "ruvdat/tables.h"

namespace ruvdat {
namespace {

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
  s.steps = {{"2", ".05", "2.919874", "0", "0"},
             {"4", ".05", "1.943187", ".04", ".04"},
             {"6", ".05", "1.812407", ".13", ".17"},
             {"8", ".05", "1.761355", ".23", ".4"},
             {"10", ".05", "1.734115", ".35", ".75"}};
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
  EXPECT_NEAR(*f.exactPower, 0.7486, 0.0001);
  ASSERT_EQ(f.exactCumulative.size(), 5u);
  EXPECT_EQ(f.exactCumulative.back(), *f.exactPower);
  EXPECT_FALSE(setFigures(set, false).exactPower);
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
  damaged.steps[2].step = "6.5";
  const SetFigures d = setFigures(damaged);
  EXPECT_FALSE(d.expectedSampleSize);
  EXPECT_FALSE(d.normalTheoryExpectedSampleSize);
  EXPECT_FALSE(d.exactPower);

  SetRecord noTest = sparseRuvbSet();
  noTest.steps.clear();
  EXPECT_FALSE(setFigures(noTest).expectedSampleSize);
  EXPECT_FALSE(setFigures(noTest).exactPower);
}

}  // namespace
}  // namespace ruvdat
