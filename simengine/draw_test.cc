#include "simengine/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/testing/random_series.h"
#include "simengine/testing/candidate_draw.h"
#include "simengine/testing/fake_simulator.h"

namespace simengine {
namespace {

using testing::candidateAt;
using testing::candidateDraw;
using testing::expectTheCandidateMethodsProbabilities;
using testing::zeroOneTable;

IntervalDistribution exampleTwo() {
  IntervalDistribution d;
  d.intervalCount = 10;
  d.lowerLimit = 1;
  d.width = 1;
  for (int i = 1; i <= 11; ++i) d.limits[i] = static_cast<float>(i);
  const float p[] = {0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.05f, 0, 0, 0};
  for (int i = 1; i <= 10; ++i) d.proportions[i] = p[i - 1];
  d.minimum = 1;
  d.maximum = 8;
  return d;
}

/// An own scale of 30 intervals of width 0.3 from -2.2, some of them empty,
/// over a range that starts and ends inside intervals, with limits that the
/// candidates hit exactly for no grid point or for several.
IntervalDistribution ownScaleWithEmptyIntervals() {
  IntervalDistribution d;
  d.intervalCount = 30;
  for (int i = 1; i <= 31; ++i) d.limits[i] = -2.2f + 0.3f * static_cast<float>(i - 1);
  for (int i = 1; i <= 30; ++i) d.proportions[i] = static_cast<float>((i * 7) % 11) / 40.0f;
  d.proportions[4] = 0;
  d.proportions[17] = 0;
  d.minimum = -2.05f;
  d.maximum = 6.4f;
  d.zeroOneSwitch = 30;
  return d;
}

/// Example 2 drawn over [0, 8): x = 8 * u falls exactly on the limits 1 to 8
/// for whole runs of grid points; a proportion above 1 and one of NaN.
IntervalDistribution candidatesOnLimits() {
  IntervalDistribution d = exampleTwo();
  d.minimum = 0;
  d.proportions[2] = 1.5f;
  d.proportions[6] = std::nanf("");
  return d;
}

/// Limits out of order: a candidate may lie inside two intervals, and the
/// larger proportion then decides.
IntervalDistribution overlappingIntervals() {
  IntervalDistribution d = exampleTwo();
  std::swap(d.limits[3], d.limits[5]);
  return d;
}

TEST(DrawTable, GivesEveryGridPointTheCandidateMethodsProbability) {
  struct Case {
    const char* name;
    IntervalDistribution d;
  };
  const Case cases[] = {
      {"own scale with empty intervals", ownScaleWithEmptyIntervals()},
      {"candidates on limits", candidatesOnLimits()},
      {"overlapping intervals", overlappingIntervals()},
      {"0/1 data, P 0", zeroOneTable(0.0f)},
      {"0/1 data, P 0.3", zeroOneTable(0.3f)},
      {"0/1 data, P 1", zeroOneTable(1.0f)},
  };
  for (const Case& c : cases) expectTheCandidateMethodsProbabilities(c.d, c.name);
}

TEST(DrawTable, ZeroOneDataAtPZeroAndOneGiveOnlyZeroOrOne) {
  for (float p : {0.0f, 1.0f}) {
    const DrawTable t = makeDrawTable(zeroOneTable(p));
    ASSERT_GT(t.segmentCount, 0);
    for (int s = 0; s < t.segmentCount; ++s) EXPECT_EQ(t.segments[s].value, p) << p;
  }
}

TEST(DrawTable, NoDrawWithoutAPointOfWeight) {
  IntervalDistribution empty = exampleTwo();
  for (int i = 1; i <= 10; ++i) empty.proportions[i] = 0;
  IntervalDistribution outside = exampleTwo();
  outside.minimum = 9;
  outside.maximum = 11;
  // An interval far narrower than the grid's step holds no grid point.
  IntervalDistribution narrow = exampleTwo();
  narrow.intervalCount = 1;
  narrow.limits[1] = 1.0f;
  narrow.limits[2] = std::nextafter(1.0f, 2.0f);
  IntervalDistribution reversed = exampleTwo();
  std::swap(reversed.minimum, reversed.maximum);
  EXPECT_TRUE(canDraw(makeDrawTable(exampleTwo())));
  for (const IntervalDistribution& d : {empty, outside, narrow, reversed})
    EXPECT_FALSE(canDraw(makeDrawTable(d)));
}

/// 64-bit numbers from a list, for draws with chosen numbers; 32 bits are
/// the low half of the next number, as in the keyed stream.
class ListedStream {
 public:
  explicit ListedStream(std::vector<std::uint64_t> numbers) : numbers_(std::move(numbers)) {}
  std::uint64_t next64() { return numbers_.at(pos_++); }
  std::uint32_t next32() { return static_cast<std::uint32_t>(next64()); }
  std::size_t used() const { return pos_; }

 private:
  std::vector<std::uint64_t> numbers_;
  std::size_t pos_ = 0;
};

TEST(DrawObservation, RejectsTheNumbersThatWouldFavourSomeOutcomes) {
  const DrawTable t = makeDrawTable(exampleTwo());
  ASSERT_GT(t.rejectBelow, 0u);
  // A column's place of 0 leaves a low product of 0, below the bound: the
  // place is drawn again from the next 64 bits (the column stays), and 1
  // gives the first place of column 0, its own segment. Then the point: 0 is
  // rejected where the segment's size does not divide 2^32, and the largest
  // number gives the segment's last point.
  ASSERT_GT(t.cut[0], 0u);
  const DrawTable::Segment& s = t.segments[t.own[0]];
  ASSERT_GT(s.rejectBelow, 0u);
  ListedStream stream({0, 1, 0, 0xFFFFFFFFu});
  const float x = drawObservation(t, stream);
  EXPECT_EQ(stream.used(), 4u);
  EXPECT_EQ(x, gridValue(t.minimum, t.range, s.first + s.size - 1));
}

TEST(DrawObservation, FitsTheCandidateMethodInALargeSample) {
  // 28 bins, the quarters of the seven intervals of weight, against the
  // candidate method's exact probabilities; chi-square at a level of 1e-6.
  const IntervalDistribution d = exampleTwo();
  const DrawTable t = makeDrawTable(d);
  constexpr int kBins = 28;
  auto binOf = [](float x) { return static_cast<int>((x - 1.0f) * 4.0f); };
  std::vector<double> expected(kBins);
  for (std::int32_t k = 0; k < testing::kGridPoints; ++k) {
    const float x = candidateAt(d, k);
    const double weight = testing::candidateWeight(d, x);
    if (weight > 0) expected[static_cast<std::size_t>(binOf(x))] += weight;
  }
  double all = 0;
  for (double e : expected) all += e;
  const int draws = 2'000'000;
  std::vector<double> counts(kBins);
  KeyedStream stream;
  for (int e = 1; e <= 100; ++e) {
    stream.start(20261224, static_cast<std::uint64_t>(e));
    for (int i = 0; i < draws / 100; ++i) {
      const float x = drawObservation(t, stream);
      ASSERT_GT(x, 1.0f);
      ASSERT_LT(x, 8.0f);
      counts[static_cast<std::size_t>(binOf(x))] += 1;
    }
  }
  double chiSquare = 0;
  for (int b = 0; b < kBins; ++b) {
    const double e = expected[b] / all * draws;
    chiSquare += (counts[b] - e) * (counts[b] - e) / e;
  }
  // The upper 1e-6 point of chi-square with 27 degrees of freedom
  // (Wilson-Hilferty, z = 4.753).
  const double df = kBins - 1;
  const double h = 2.0 / (9.0 * df);
  const double critical = df * std::pow(1 - h + 4.753 * std::sqrt(h), 3);
  EXPECT_LT(chiSquare, critical);
}

TEST(CandidateDraw, OnTheSuitesSeriesFitsTheTablesExactProbabilities) {
  // The oracle: the candidate draw as written on the 24-bit series, reseeded
  // from the clock seed of each experiment of 100 draws, one second apart
  // (14:25:36 on the 7th, then on), against the shares of the table.
  EXPECT_EQ(testing::clockSeed("14:25:36", "12-07-2026"), 36251408.0f);
  EXPECT_EQ(testing::clockSeed("00:00:00", "01-01-2026"), 1.0f);
  const IntervalDistribution d = exampleTwo();
  const DrawTable t = makeDrawTable(d);
  constexpr int kBins = 28;  // the quarters of the seven intervals of weight
  auto binOf = [](float x) { return static_cast<int>((x - 1.0f) * 4.0f); };
  std::vector<double> expected(kBins);
  for (int s = 0; s < t.segmentCount; ++s) {
    const DrawTable::Segment& g = t.segments[s];
    for (std::int32_t k = g.first; k < g.first + g.size; ++k)
      expected[static_cast<std::size_t>(binOf(gridValue(t.minimum, t.range, k)))] += g.weight;
  }
  console::testing::RandomSeries series;
  std::vector<double> counts(kBins);
  const int experiments = 2000, perExperiment = 100;
  for (int e = 0; e < experiments; ++e) {
    const int second = 14 * 3600 + 25 * 60 + 36 + e;
    char time[9];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600 % 24, second / 60 % 60,
                  second % 60);
    series.reseedRandom(testing::clockSeed(time, "12-07-2026"));
    for (int i = 0; i < perExperiment; ++i)
      counts[static_cast<std::size_t>(binOf(candidateDraw(d, series)))] += 1;
  }
  const double draws = experiments * perExperiment;
  double chiSquare = 0;
  for (int b = 0; b < kBins; ++b) {
    const double e = expected[b] / static_cast<double>(t.total) * draws;
    chiSquare += (counts[b] - e) * (counts[b] - e) / e;
  }
  const double df = kBins - 1;
  const double h = 2.0 / (9.0 * df);
  EXPECT_LT(chiSquare, df * std::pow(1 - h + 4.753 * std::sqrt(h), 3));
}

TEST(DrawObservation, ZeroOneDataFitTheirExactShareOfOnes) {
  const DrawTable t = makeDrawTable(zeroOneTable(0.3f));
  std::uint64_t ones = 0;
  for (int s = 0; s < t.segmentCount; ++s) {
    const DrawTable::Segment& g = t.segments[s];
    if (g.value == 1) ones += static_cast<std::uint64_t>(g.size) * g.weight;
  }
  const double p = static_cast<double>(ones) / static_cast<double>(t.total);
  EXPECT_NEAR(p, 0.3, 1e-6);
  KeyedStream stream;
  stream.start(7, 1);
  const int draws = 1'000'000;
  double sum = 0;
  for (int i = 0; i < draws; ++i) {
    const float x = drawObservation(t, stream);
    ASSERT_TRUE(x == 0.0f || x == 1.0f);
    sum += x;
  }
  EXPECT_NEAR(sum / draws, p, 4.9 * std::sqrt(p * (1 - p) / draws));
}

}  // namespace
}  // namespace simengine
