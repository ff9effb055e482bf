/*
 * Checks makePopulations by itself, with no console session or engine run. Figures meant for the
 * screen are compared as formatted text, table fields as exact floats, and proportions at or next
 * to the bounds for a shift that stays finite.
 */
#include "ruvb/populations.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/number_format.h"

namespace ruvb {
namespace {

using console::formatNumber;

// For PA 0.2 and PB 0.4, B's deviation is the root of 0.4 * 0.6 = 0.24, about .489898, and the
// shift of 0.2 divided by it gives .4082483.
TEST(MakePopulations, FiguresOfTheInformationScreen) {
  struct Case {
    float PA, PB;
    const char *meanA, *sdA, *meanB, *sdB, *shift, *standardizedA, *standardizedB;
  };
  // Equal proportions go through the same sums, so their means cancel exactly and the shift prints
  // as 0, not as a rounding remainder.
  const Case cases[] = {
      {0.2f, 0.4f, " .2 ", " .4 ", " .4 ", " .489898 ", " .2 ", " .5 ", " .4082483 "},
      {0.3f, 0.3f, " .3 ", " .4582576 ", " .3 ", " .4582576 ", " 0 ", " 0 ", " 0 "},
      {0.5f, 0.5f, " .5 ", " .5 ", " .5 ", " .5 ", " 0 ", " 0 ", " 0 "},
  };
  for (const Case& c : cases) {
    const BinomialPopulations p = makePopulations(c.PA, c.PB);
    EXPECT_EQ(formatNumber(p.populationA.mean), c.meanA) << c.PA << " " << c.PB;
    EXPECT_EQ(formatNumber(p.populationA.sd), c.sdA) << c.PA << " " << c.PB;
    EXPECT_EQ(formatNumber(p.populationB.mean), c.meanB) << c.PA << " " << c.PB;
    EXPECT_EQ(formatNumber(p.populationB.sd), c.sdB) << c.PA << " " << c.PB;
    EXPECT_EQ(formatNumber(p.meanDifference), c.shift) << c.PA << " " << c.PB;
    EXPECT_EQ(formatNumber(p.standardizedShiftA), c.standardizedA) << c.PA << " " << c.PB;
    EXPECT_EQ(formatNumber(p.standardizedShiftB), c.standardizedB) << c.PA << " " << c.PB;
  }
}

TEST(MakePopulations, TablesTheDrawReads) {
  // 0.25 and 0.75 are exact in binary, and so is 1 - P for each, which allows comparison with
  // plain equality.
  const BinomialPopulations p = makePopulations(0.25f, 0.75f);
  EXPECT_EQ(p.PA, 0.25f);
  EXPECT_EQ(p.PB, 0.75f);
  for (const simengine::IntervalDistribution* d : {&p.populationA, &p.populationB}) {
    EXPECT_EQ(d->intervalCount, 2);
    EXPECT_EQ(d->limits[1], -0.5f);
    EXPECT_EQ(d->limits[2], 0.5f);
    EXPECT_EQ(d->limits[3], 1.5f);
    EXPECT_EQ(d->minimum, -0.5f);
    EXPECT_EQ(d->maximum, 1.5f);
    EXPECT_EQ(d->zeroOneSwitch, 1);
  }
  EXPECT_EQ(p.populationA.proportions[1], 0.75f);
  EXPECT_EQ(p.populationA.proportions[2], 0.25f);
  EXPECT_EQ(p.populationB.proportions[1], 0.25f);
  EXPECT_EQ(p.populationB.proportions[2], 0.75f);
}

// A proportion of 0 or 1 leaves a population without spread: its
// standardized shift has no value and is held as 0, never as inf or NaN.
TEST(MakePopulations, NoSpreadGivesNoStandardizedShift) {
  struct Case {
    float PA, PB;
    bool hasA, hasB;
    float standardizedB;
  };
  // Spread is missing in A alone, in B alone and in both. For 0 and 0.5, B's shift and deviation
  // are both 0.5, hence the 1.
  const Case cases[] = {
      {0, 0.5f, false, true, 1}, {0.5f, 1, true, false, 0}, {0, 1, false, false, 0},
      {0, 0, false, false, 0},   {1, 1, false, false, 0},
  };
  for (const Case& c : cases) {
    const BinomialPopulations p = makePopulations(c.PA, c.PB);
    EXPECT_EQ(hasStandardizedShift(p.populationA), c.hasA) << c.PA << " " << c.PB;
    EXPECT_EQ(hasStandardizedShift(p.populationB), c.hasB) << c.PA << " " << c.PB;
    EXPECT_TRUE(std::isfinite(p.standardizedShiftA)) << c.PA << " " << c.PB;
    EXPECT_TRUE(std::isfinite(p.standardizedShiftB)) << c.PA << " " << c.PB;
    // Where A has spread, at PA 0.5, its shift is only required to be finite.
    if (!c.hasA) {
      EXPECT_EQ(p.standardizedShiftA, 0) << c.PA << " " << c.PB;
    }
    EXPECT_EQ(p.standardizedShiftB, c.standardizedB) << c.PA << " " << c.PB;
    // Plain equality works because 0, 0.5 and 1 and their differences are exact floats.
    EXPECT_EQ(p.meanDifference, c.PB - c.PA);
  }
}

// Proportions as close to 0 as single precision goes keep a spread above 0
// and a finite standardized shift.
TEST(MakePopulations, TinyProportionsStayFinite) {
  // The literal is stored as the smallest positive float, about 1.4e-45. The variance comes out
  // the same size and its root is about 3.7e-23, so a shift of 1 divided by it is about 2.7e22,
  // well within float range.
  const BinomialPopulations p = makePopulations(1e-45f, 1);
  EXPECT_TRUE(hasStandardizedShift(p.populationA));
  EXPECT_TRUE(std::isfinite(p.standardizedShiftA));
  EXPECT_GT(p.standardizedShiftA, 0);
}

}  // namespace
}  // namespace ruvb
