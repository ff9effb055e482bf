/*
 * Checks the monotone fit and the search on it with scans worked out by hand and with one
 * simulation. Scan points go through fitNondecreasing, and findOnFit then reads that fit for a
 * target share, so an error in pooling can also surface in the tests of the search. The
 * table-driven tests put a case's description into their failure messages. The simulation measures
 * how often the interval holds the true value, which single examples cannot show.
 */
#include "ruvdat/monotone_fit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ruvdat {
namespace {

// In the late dip, .5 and .1 first pool to .3, still below the .4 before them, so three sets pool
// to (.4 + .5 + .1) / 3 = 1/3; the .2 before those is lower and stays. Unequal experiments weight
// the mean: (.2 x 300 + .1 x 100) / 400 = .175.
TEST(FitNondecreasing, PoolsAdjacentViolatorsByTheirExperiments) {
  struct Case {
    const char* what;
    std::vector<ScanPoint> points;
    std::vector<double> value;
    std::vector<double> fitted;
  } cases[] = {
      {"rising shares stay as they are",
       {{1, .1, 100}, {2, .3, 100}, {3, .5, 100}},
       {1, 2, 3},
       {.1, .3, .5}},
      {"a dip is pooled with the set before it",
       {{1, .2, 100}, {2, .1, 100}, {3, .5, 100}},
       {1, 2, 3},
       {.15, .15, .5}},
      {"pooled by experiments, not by sets", {{1, .2, 300}, {2, .1, 100}}, {1, 2}, {.175, .175}},
      {"a late dip pools back over two blocks",
       {{1, .2, 100}, {2, .4, 100}, {3, .5, 100}, {4, .1, 100}},
       {1, 2, 3, 4},
       {.2, 1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"a falling scan (negative increment) is sorted first",
       {{3, .5, 100}, {2, .3, 100}, {1, .1, 100}},
       {1, 2, 3},
       {.1, .3, .5}},
      {"sets of one value become one point",
       {{1, .1, 100}, {1, .3, 100}, {2, .4, 100}},
       {1, 2},
       {.2, .4}},
      {"a set of no experiments is left out",
       {{1, .1, 100}, {2, .9, 0}, {3, .4, 100}},
       {1, 3},
       {.1, .4}},
  };
  for (const Case& c : cases) {
    const MonotoneFit fit = fitNondecreasing(c.points);
    // Values are inputs carried through, so they compare exactly; the fitted shares are computed
    // means and need a tolerance.
    EXPECT_EQ(fit.value, c.value) << c.what;
    // A wrong size must end the test here, because the loop indexes the fit by the expected size.
    ASSERT_EQ(fit.fitted.size(), c.fitted.size()) << c.what;
    for (std::size_t i = 0; i < c.fitted.size(); ++i) {
      EXPECT_NEAR(fit.fitted[i], c.fitted[i], 1e-12) << c.what << " at " << i;
    }
  }
}

TEST(FindOnFit, InterpolatesTheFitAndInvertsItsStandardError) {
  const MonotoneFit fit =
      fitNondecreasing({{10, .1, 1000}, {20, .3, 1000}, {30, .5, 1000}, {40, .7, 1000}});
  // .4 lies halfway between .3 at 20 and .5 at 30, which gives 20 + 10 x .5 = 25.
  const auto found = findOnFit(fit, .4);
  ASSERT_TRUE(found);
  EXPECT_NEAR(found->value, 25, 1e-9);
  // Between 20 and 30 the fit .3 + .2 t is within 1.96 standard errors of
  // .4, with variance .4 x .6 x ((1 - t)^2 + t^2) / 1000, from t = .39009 to
  // t = .60991.
  ASSERT_TRUE(found->lower && found->upper);
  // 20 + 10 x .39009 = 23.9009; the upper end mirrors it about 25, as the variance is symmetric in
  // t and 1 - t.
  EXPECT_NEAR(*found->lower, 23.900851, 1e-5);
  EXPECT_NEAR(*found->upper, 26.099149, 1e-5);

  struct Case {
    const char* what;
    std::vector<ScanPoint> points;
    double target;
    // A false lower or upper expects an open end. For the target .29 the fit at 20 is only .01
    // higher, while 1.96 x sqrt(.29 x .71 / 1000) = .028, so the interval runs past the scan.
    // Where found is false, the other two are not read.
    bool found, lower, upper;
  } cases[] = {
      {"the target at the scan's first point: the interval may reach below it",
       {{10, .1, 1000}, {20, .3, 1000}},
       .1,
       true,
       false,
       true},
      {"near the last point: it may reach beyond",
       {{10, .1, 1000}, {20, .3, 1000}},
       .29,
       true,
       true,
       false},
      {"a set of none significant keeps a width",
       {{10, 0, 100}, {20, .02, 100}, {30, .2, 100}},
       .1,
       true,
       true,
       true},
      {"a target below the fitted curve",
       {{10, .1, 1000}, {20, .3, 1000}},
       .05,
       false,
       false,
       false},
      {"a target above it", {{10, .1, 1000}, {20, .3, 1000}}, .35, false, false, false},
      {"a pooled dip above the target", {{10, .5, 100}, {20, .3, 100}}, .3, false, false, false},
      {"no set", {}, .5, false, false, false},
  };
  for (const Case& c : cases) {
    const auto f = findOnFit(fitNondecreasing(c.points), c.target);
    EXPECT_EQ(f.has_value(), c.found) << c.what;
    if (!f || !c.found) continue;
    EXPECT_EQ(f->lower.has_value(), c.lower) << c.what;
    EXPECT_EQ(f->upper.has_value(), c.upper) << c.what;
    if (f->lower) {
      EXPECT_LT(*f->lower, f->value) << c.what;
    }
    if (f->upper) {
      EXPECT_GT(*f->upper, f->value) << c.what;
    }
  }
}

TEST(FindOnFit, ACoarseStretchWidensTheIntervalToItsTwoValues) {
  struct Case {
    const char* what;
    std::vector<ScanPoint> points;
    double target;
    // For the sizes 10 and 100 the straight line reaches .8 at 10 + 90 x .875 = 88.75, but a line
    // against the logarithm of the size reaches it at 10 x 10^.875 = 75. That gap far exceeds the
    // interval's width of about 1.6, so the stretch is coarse.
    bool coarse;
  } cases[] = {
      // The level rises from .41 % to 14 % between two nominal P's .05
      // apart: a straight line puts 2.5 % at .0087, where it lies at .0070.
      {"a level scan by .05", {{.001, .00411, 100000}, {.051, .14026, 100000}}, .025, true},
      {"a scan by .001 near the target",
       {{.007, .0224, 20000}, {.008, .0249, 20000}, {.009, .0277, 20000}},
       .025,
       false},
      {"a straight curve in steps of 20 %",
       {{10, .1, 1000}, {20, .3, 1000}, {30, .5, 1000}, {40, .7, 1000}},
       .4,
       false},
      {"powers of 10 % and 90 % at sizes 10 and 100",
       {{10, .1, 10000}, {100, .9, 10000}},
       .8,
       true},
  };
  for (const Case& c : cases) {
    const auto f = findOnFit(fitNondecreasing(c.points), c.target);
    ASSERT_TRUE(f) << c.what;
    EXPECT_EQ(f->coarse.has_value(), c.coarse) << c.what;
    if (!f->coarse) continue;
    // The two scanned values either side of the answer bound it.
    EXPECT_EQ(f->coarse->first, c.points[0].value) << c.what;
    // Points 0 and 1 are the right pair only because the coarse cases have exactly two points; a
    // longer coarse scan would need its own expected pair.
    EXPECT_EQ(f->coarse->second, c.points[1].value) << c.what;
    ASSERT_TRUE(f->lower && f->upper) << c.what;
    EXPECT_EQ(*f->lower, c.points[0].value) << c.what;
    EXPECT_EQ(*f->upper, c.points[1].value) << c.what;
  }
}

TEST(FindOnFit, IntervalHoldsTheTrueValueNineteenTimesInTwenty) {
  // Scans of nine sets of 400 experiments on the straight curve x / 10: the
  // value at which it reaches 45 per cent is 4.5.
  std::mt19937_64 random(20261225);
  int held = 0;
  const int scans = 2000;
  for (int k = 0; k < scans; ++k) {
    std::vector<ScanPoint> points;
    for (int x = 1; x <= 9; ++x) {
      // The standard fixes the engine's sequence but not this distribution's algorithm, so the
      // same seed can give other counts with another standard library.
      std::binomial_distribution<int> draw(400, x / 10.0);
      points.push_back({static_cast<double>(x), draw(random) / 400.0, 400});
    }
    const auto found = findOnFit(fitNondecreasing(points), .45);
    // One scan with an open end stops the whole test, since the comparison below dereferences both
    // ends.
    ASSERT_TRUE(found && found->lower && found->upper);
    if (*found->lower <= 4.5 && 4.5 <= *found->upper) ++held;
  }
  // Neither short of 95 per cent nor much wider than it needs to be (an
  // interval from the bands at the scan's points alone holds it 99 times in
  // 100 here); three standard errors of 2000 scans either side.
  EXPECT_GE(held, scans * 95 / 100 - 30) << held;
  // The accepted range is 1870 to 1930: one standard error is sqrt(2000 x .95 x .05) = 9.7 scans,
  // and three are about 30.
  EXPECT_LE(held, scans * 95 / 100 + 30) << held;
}

}  // namespace
}  // namespace ruvdat
