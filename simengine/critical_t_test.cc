#include "simengine/critical_t.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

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

TEST(CriticalT, TailsMatchTheirDefinitionForOddAndEvenDegrees) {
  // Student's t with 1 degree of freedom is the Cauchy distribution, whose
  // tail is atan(1 / t) / pi; with 2 its tail is (1 - t / sqrt(2 + t^2)) / 2,
  // that is 1 / (r (r + t)) with r = sqrt(2 + t^2).
  EXPECT_NEAR(upperTail(1.0, 1), 0.25, 1e-9);
  EXPECT_NEAR(upperTail(2.0, 2), (1 - 2 / std::sqrt(6.0)) / 2, 1e-12);
  EXPECT_NEAR(upperTail(0.0, 40), 0.5, 1e-12);
  // Large df approaches the normal tail: 1.644854 gives 0.05.
  EXPECT_NEAR(upperTail(1.644854, 100000), 0.05, 1e-4);
  // The direct tail also far out, where 1 - F has nothing left.
  for (const double t : {0.5, 2.0, 30.0, 1e4, 1e10, 1e15}) {
    const double r = std::sqrt(2 + t * t);
    EXPECT_NEAR(tTail(t, 2) * r * (r + t), 1, 1e-12) << t;
    EXPECT_NEAR(tTail(t, 1) / (std::atan(1 / t) / std::numbers::pi), 1, 1e-12) << t;
  }
  EXPECT_EQ(tTail(0, 40), 0.5);
  EXPECT_NEAR(tTail(-1.0, 1), 0.75, 1e-12);
  EXPECT_NEAR(tTail(1.644854, 100000), 0.05, 1e-4);
  EXPECT_LT(upperTail(15.6, 48), 1e-15);  // Where 1 - F is only its rounding.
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

/// The dialogue's stepwise search as its steps read, on the tail 1 - F at
/// every step (bisection below kSmallestWindowedP): the T's the typed P's
/// have always had.
float plainSearch(float p, int n) {
  if (p > 0 && p < kSmallestWindowedP) {
    double low = 0, high = 1;
    while (!(upperTail(high, n) <= p)) {
      low = high;
      high *= 2;
    }
    for (;;) {
      const double t = low + (high - low) / 2;
      if (!(t > low && t < high)) return static_cast<float>(high);
      const double q = upperTail(t, n);
      if (std::fabs(q - p) <= 1e-6 * p) return static_cast<float>(t);
      (q > p ? low : high) = t;
    }
  }
  const double lo = static_cast<double>(p) - static_cast<double>(0.00001f);
  const double hi = static_cast<double>(p) + static_cast<double>(0.00001f);
  double t = 0.5, h = 0.5;
  for (;;) {
    const double q = upperTail(t, n);
    if (q < lo) {
      t -= h;
      h *= static_cast<double>(0.7f);
    } else if (q > hi) {
      t += h;
    } else {
      return static_cast<float>(t);
    }
  }
}

TEST(CriticalT, TypedPsHaveTheTsOfThePlainStepwiseSearch) {
  // The search decides most of its steps from the direct tail or from the
  // t's of its bounds; every decision must be the one 1 - F makes, or a T
  // of some set would move.
  std::vector<std::pair<float, int>> cases;
  for (const float p : {0.5f, 0.3f, 0.1f, 0.05f, 0.025f, 0.01f, 0.001f, 0.0001f, 0.00005f, 1e-6f,
                        1e-9f, 1e-14f, 0.0f, -0.000005f})
    for (const int n : {1, 2, 3, 4, 8, 38, 98, 99, 500, 1998}) cases.emplace_back(p, n);
  std::mt19937 random(20270104);
  for (int k = 0; k < 600; ++k) {
    const float p = std::exp(std::uniform_real_distribution<float>(-12.0f, -0.7f)(random));
    cases.emplace_back(p, 2 * std::uniform_int_distribution<int>(1, 1000)(random));
  }
  for (const auto& [p, n] : cases) {
    const float found = searchCriticalT(p, static_cast<float>(n)).value;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(found), std::bit_cast<std::uint32_t>(plainSearch(p, n)))
        << p << " / " << n;
  }
}

/// The upper tail of Student's t with an even number n of degrees of
/// freedom at t, in long double from a series of its own: 1 - F = sin(b)
/// / 2 times the terms of F's series from the (n / 2)-th on, where
/// cos^2(b) = n / (n + t^2) and term k is (2k - 1)!! / (2k)!! cos^2k(b).
long double seriesTail(long double t, int n) {
  const long double c = n / (n + t * t);
  const int m = n / 2;
  long double term =
      std::exp(std::lgamma(m + 0.5L) - std::lgamma(0.5L) - std::lgamma(m + 1.0L) + m * std::log(c));
  long double sum = 0;
  // The terms left after term k add up to less than term k / (1 - c).
  for (int k = m; term > 1e-22L * (1 - c) * sum; ++k) {
    sum += term;
    term *= (2.0L * k + 1) / (2.0L * k + 2) * c;
  }
  return 0.5L * t / std::sqrt(n + t * t) * sum;
}

TEST(ScheduledCriticalT, HasTheTWhoseTailIsPDownTo1EMinus30) {
  // With the tail as 1 - F every P from 1E-16 down gave one t (12.22923 at
  // 48 degrees of freedom); the t of a schedule's P has that P as its tail.
  for (const float p :
       {0.1f, 0.025f, 0.001f, 1e-4f, 2.537e-6f, 1e-8f, 1e-12f, 1e-16f, 1e-20f, 1e-25f, 1e-30f})
    for (const int n : {2, 4, 8, 48, 98, 998, 19998}) {
      const CriticalTSearch s = scheduledCriticalT(p, static_cast<float>(n));
      ASSERT_TRUE(s.exists) << p << " / " << n;
      EXPECT_NEAR(static_cast<double>(seriesTail(s.value, n) / p), 1, 1e-4) << p << " / " << n;
      EXPECT_LE(s.iterations, 10) << p << " / " << n;
    }
  // Against figures worked out apart, to 60 digits (the t of each P, the P
  // as a single-precision number): R's qt(1e-20, 48, lower = FALSE) is 15.599.
  const struct {
    float p;
    int n;
    double t;
  } known[] = {
      {1e-20f, 48, 15.5990113},  {1e-30f, 2, 7.07106780e14},     {1e-30f, 19998, 11.4830294},
      {1e-25f, 998, 10.7132348}, {2.536544e-6f, 38, 5.30685059}, {0.025f, 38, 2.02439416},
      {0.1f, 19998, 1.28159389}, {0.3f, 40, 0.528605645},        {0.4999f, 2, 2.82805359e-4}};
  for (const auto& k : known)
    EXPECT_NEAR(scheduledCriticalT(k.p, static_cast<float>(k.n)).value / k.t, 1, 2e-7) << k.p;
  EXPECT_EQ(scheduledCriticalT(0.5f, 10).value, 0);
}

TEST(ScheduledCriticalT, OutsideItsRangeNoValueExists) {
  for (const auto& [p, df] : {std::pair{0.0f, 10.0f},
                              {-0.00001f, 10},
                              {0.5000001f, 10},
                              {1, 10},
                              {0.05f, 0},
                              {0.05f, 0.4f},
                              {std::nanf(""), 10}}) {
    const CriticalTSearch s = scheduledCriticalT(p, df);
    EXPECT_FALSE(s.exists) << p << " / " << df;
    EXPECT_EQ(s.value, std::numeric_limits<float>::infinity());
  }
}

TEST(CriticalTCache, KeepsTheTOfEachKindPAndDegrees) {
  CriticalTCache cache;
  using Kind = CriticalTCache::Kind;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(console::formatNumber(cache.criticalT(Kind::typed, 0.025f, 38)), " 2.024382 ");
    EXPECT_EQ(console::formatNumber(cache.criticalT(Kind::scheduled, 0.025f, 38)), " 2.024394 ");
    EXPECT_EQ(cache.criticalT(Kind::typed, 0.025f, 40), searchCriticalT(0.025f, 40).value);
    EXPECT_EQ(cache.criticalT(Kind::scheduled, 0.0250001f, 38),
              scheduledCriticalT(0.0250001f, 38).value);
  }
  EXPECT_EQ(cache.size(), 4u);
}

}  // namespace
}  // namespace simengine
