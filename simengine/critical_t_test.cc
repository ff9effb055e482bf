#include "simengine/critical_t.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/number_format.h"

namespace simengine {
namespace {

struct CriticalCase {
  float p;
  float df;
  const char* printed;
};

TEST(CriticalT, PrintsTheKnownValuesToTheDigit) {
  const CriticalCase cases[] = {
      {0.05f, 10, " 1.812407 "}, {0.05f, 2, " 2.919874 "}, {0.01f, 98, " 2.365287 "},
      {0.1f, 18, " 1.330394 "},  {0.001f, 2, " 22.35 "},   {0.05f, 22, " 1.717231 "},
  };
  for (const CriticalCase& c : cases) {
    EXPECT_EQ(console::formatNumber(searchCriticalT(c.p, c.df).value), c.printed)
        << c.p << " / " << c.df;
  }
}

TEST(CriticalT, SearchEndsForEveryPTheEntryScreensLetThrough) {
  // Every P up to 0.1, the smallest ones and the negative ones included,
  // and every even df the engine uses (2 to 998).
  const float ps[] = {0.1f,   0.05f, 0.01f,      0.001f,      0.0001f,   0.00001f, 0.000001f,
                      1e-30f, 0.0f,  -0.000005f, -0.0000099f, -0.00001f, -0.05f,   -1e30f};
  for (float p : ps) {
    for (int df = 2; df <= 998; df += 4) {
      const CriticalTSearch s = searchCriticalT(p, static_cast<float>(df));
      ASSERT_LT(s.iterations, 2'000'000) << p << " / " << df;
      if (p > -0.00001f) {
        EXPECT_TRUE(s.exists);
        EXPECT_TRUE(std::isfinite(s.value)) << p << " / " << df;
        EXPECT_GT(s.value, 0.0f);
      } else {
        // No tail probability is at or below P + 0.00001 <= 0.
        EXPECT_FALSE(s.exists) << p;
        EXPECT_EQ(s.iterations, 0);
      }
    }
  }
}

TEST(CriticalT, OutsideItsRangeTheSearchIsNotMadeAndNoValueExists) {
  struct Case {
    float p, df;
  };
  const Case cases[] = {{0.5000001f, 10}, {0.6f, 2},  {0.9f, 10},  {0.99f, 998}, {1, 40},
                        {1e30f, 2},       {0.05f, 0}, {0.05f, -4}, {0.05f, 0.4f}};
  for (const Case& c : cases) {
    const CriticalTSearch s = searchCriticalT(c.p, c.df);
    EXPECT_FALSE(s.exists) << c.p << " / " << c.df;
    EXPECT_EQ(s.iterations, 0);
    EXPECT_EQ(s.value, std::numeric_limits<float>::infinity());
  }
  EXPECT_FALSE(searchCriticalT(std::numeric_limits<float>::quiet_NaN(), 10).exists);
  // The largest P searched: t = 0, where every tail is one half.
  const CriticalTSearch half = searchCriticalT(kLargestSearchedP, 10);
  EXPECT_TRUE(half.exists);
  EXPECT_NEAR(half.value, 0, 0.001);
  // Odd and whole df: one degree of freedom is in the range.
  EXPECT_TRUE(searchCriticalT(0.05f, 1).exists);
}

TEST(CriticalT, TailMatchesItsDefinitionForOddAndEvenDegrees) {
  // Student's t with 1 degree of freedom is the Cauchy distribution; with 2
  // its tail is (1 - t / sqrt(2 + t^2)) / 2.
  EXPECT_NEAR(upperTail(1.0, 1), 0.25, 1e-9);
  EXPECT_NEAR(upperTail(2.0, 2), (1 - 2 / std::sqrt(6.0)) / 2, 1e-12);
  EXPECT_NEAR(upperTail(0.0, 40), 0.5, 1e-12);
  // Large df approaches the normal tail: 1.644854 gives 0.05.
  EXPECT_NEAR(upperTail(1.644854, 100000), 0.05, 1e-4);
}

TEST(CriticalT, ASmallPHasTheTWhoseTailIsThatP) {
  // A nominal P of a first look of a cautious boundary lies far below the
  // 0.00001 either side of P that the stepwise search allows: its t has
  // the tail P itself, not one up to several times as large. 2.537E-06
  // with 8 degrees of freedom: 10.71, where the window accepts 9.0, whose
  // tail is 3.7 times P.
  for (const float p : {0.00009f, 0.00001f, 2.537e-6f, 1e-7f, 1e-10f})
    for (const int df : {2, 8, 98, 998, 19998}) {
      const CriticalTSearch s = searchCriticalT(p, static_cast<float>(df));
      ASSERT_TRUE(s.exists) << p << " / " << df;
      EXPECT_NEAR(upperTail(s.value, df) / p, 1, 1e-4) << p << " / " << df;
      EXPECT_LT(s.iterations, 400) << p << " / " << df;
    }
  EXPECT_NEAR(searchCriticalT(2.537e-6f, 8).value, 10.7103f, 0.0005f);
  // A larger t for a smaller P, across the change of method at 0.0001.
  float previous = 0;
  for (const float p : {0.001f, 0.0001f, 0.0000999f, 0.00005f, 0.00001f, 0.000001f}) {
    const float c = searchCriticalT(p, 20).value;
    EXPECT_GT(c, previous) << p;
    previous = c;
  }
}

TEST(CriticalT, SmallerPGivesLargerCriticalValue) {
  float previous = 0;
  for (float p : {0.1f, 0.05f, 0.025f, 0.01f, 0.005f, 0.001f}) {
    const float c = searchCriticalT(p, 20).value;
    EXPECT_GT(c, previous) << p;
    previous = c;
  }
}

}  // namespace
}  // namespace simengine
