#include "simengine/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "simengine/uniform_stream.h"

namespace simengine {
namespace {

TEST(MersenneTwister64, IsTheStandardLibrarysSeries) {
  for (std::uint64_t seed : {5489ull, 0x5EED5EED12345678ull, 0ull}) {
    std::mt19937_64 reference(seed);
    MersenneTwister64 twister(seed);
    std::array<std::uint64_t, MersenneTwister64::kStateSize> block{};
    for (int round = 0; round < 4; ++round) {
      twister.nextBlock(block);
      for (std::uint64_t word : block) ASSERT_EQ(word, reference());
      // Single numbers between blocks keep the series in order.
      ASSERT_EQ(twister.next(), reference());
    }
  }
}

std::vector<float> uniformsCutFrom(std::uint64_t seed, int count) {
  // From each number the top 24 bits of its low half, then of its high half.
  std::mt19937_64 reference(seed);
  std::vector<float> out;
  while (static_cast<int>(out.size()) < count) {
    const std::uint64_t word = reference();
    out.push_back(static_cast<float>((word >> 8) & 0xFFFFFF) / 16777216.0f);
    out.push_back(static_cast<float>(word >> 40) / 16777216.0f);
  }
  out.resize(static_cast<std::size_t>(count));
  return out;
}

TEST(MersenneUniforms, CutsTwentyFourBitsAtATimeAndKeepsTheOrderAcrossBlocks) {
  const std::uint64_t seed = 0x5EED5EED12345678ull;
  const int count = 5 * MersenneUniforms::kBlock + 7;
  const std::vector<float> expected = uniformsCutFrom(seed, count);
  MersenneUniforms uniforms(seed);
  for (int i = 0; i + 12 < count;) {
    // Read the way draws do: candidate by candidate, each draw through a
    // cursor of its own.
    MersenneUniforms::Cursor cursor = uniforms.cursor();
    float u1, u3;
    cursor.candidate(u1, u3);
    ASSERT_EQ(u1, expected[i]) << i;
    const int discards = static_cast<int>(10.0f * expected[i + 1]);
    i += 2 + discards;
    ASSERT_EQ(u3, expected[i]) << i;
    ++i;
    cursor.finish();
    ASSERT_EQ(uniforms.consumed(), static_cast<std::uint64_t>(i));
  }
  for (float u : expected) {
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    ASSERT_EQ(u * 16777216.0f, std::floor(u * 16777216.0f));
  }
}

TEST(ClockSeed, JoinsSecondsMinutesHoursAndDay) {
  EXPECT_EQ(clockSeed("14:25:36", "12-07-2026"), 36251408.0f);
  EXPECT_EQ(clockSeed("00:00:00", "01-01-2026"), 1.0f);
  EXPECT_EQ(clockSeed("23:59:59", "12-31-2026"), 59592331.0f);
}

/// A draw's cursor on any series with next().
template <class Series>
struct ForwardingCursor {
  Series& series;
  void candidate(float& u1, float& u3) {
    u1 = series.next();
    const int discards = static_cast<int>(10.0f * series.next());
    for (int i = 0; i < discards; ++i) series.next();
    u3 = series.next();
  }
  void finish() {}
};

/// Uniform numbers from a list, for draws with chosen candidates.
class ListedUniforms {
 public:
  explicit ListedUniforms(std::vector<float> values) : values_(std::move(values)) {}
  float next() { return values_.at(pos_++); }
  ForwardingCursor<ListedUniforms> cursor() { return {*this}; }
  std::size_t used() const { return pos_; }

 private:
  std::vector<float> values_;
  std::size_t pos_ = 0;
};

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

IntervalDistribution binomial(float p) {
  IntervalDistribution d;
  d.intervalCount = 2;
  d.limits[1] = -0.5f;
  d.limits[2] = 0.5f;
  d.limits[3] = 1.5f;
  d.proportions[1] = 1 - p;
  d.proportions[2] = p;
  d.minimum = -0.5f;
  d.maximum = 1.5f;
  d.zeroOneSwitch = 1;
  return d;
}

/// An own scale of 50 intervals of width 0.3 from -2.2, with candidates over
/// a range that starts and ends inside intervals.
IntervalDistribution fiftyIntervals() {
  IntervalDistribution d;
  d.intervalCount = 50;
  for (int i = 1; i <= 51; ++i) d.limits[i] = -2.2f + 0.3f * static_cast<float>(i - 1);
  for (int i = 1; i <= 50; ++i) d.proportions[i] = static_cast<float>((i * 7) % 11) / 40.0f;
  d.minimum = -2.05f;
  d.maximum = 12.4f;
  return d;
}

/// Example 2 drawn over [0, 8): x = 8 * u1 falls exactly on the limits 1 .. 8
/// for some u1 of the grid.
IntervalDistribution candidatesOnLimits() {
  IntervalDistribution d = exampleTwo();
  d.minimum = 0;
  return d;
}

auto noCheck = [] {};

TEST(DrawObservation, RejectsACandidateOnALimitAndConsumesThreePlusDiscards) {
  const DrawTable t = makeDrawTable(exampleTwo());
  // Candidate 1: u1 = 3/7 puts x on the limit 4 exactly; u2 = 0.25 discards
  // 2 numbers; u3 = 0 would accept anywhere. Candidate 2: x = 1 + 7 * 0.5 =
  // 4.5, no discards, u3 = 0.29 < 0.3 accepts in interval 4.
  const float onLimit = 3.0f / 7.0f;
  ASSERT_EQ(1.0f + 7.0f * onLimit, 4.0f);
  ListedUniforms listed({onLimit, 0.25f, 0.9f, 0.9f, 0.0f, 0.5f, 0.05f, 0.29f, 0.7f});
  EXPECT_EQ(drawObservation(t, listed, noCheck), 4.5f);
  EXPECT_EQ(listed.used(), 8u);
  // Acceptance needs u3 strictly below the proportion.
  ListedUniforms atProportion({0.5f, 0.0f, 0.3f, 0.5f, 0.0f, 0.29f});
  EXPECT_EQ(drawObservation(t, atProportion, noCheck), 4.5f);
  EXPECT_EQ(atProportion.used(), 6u);
}

/// The draw as written: every interval searched in turn.
template <class Series>
float drawAsWritten(const IntervalDistribution& d, Series& series) {
  for (;;) {
    const float u1 = series.next();
    const float x = d.minimum + (d.maximum - d.minimum) * u1;
    const int discards = static_cast<int>(10.0f * series.next());
    for (int i = 0; i < discards; ++i) series.next();
    const float u3 = series.next();
    for (int i = 1; i <= static_cast<int>(d.intervalCount); ++i) {
      if (d.limits[i] < x && x < d.limits[i + 1] && u3 < d.proportions[i]) {
        return d.zeroOneSwitch <= 1 ? (x >= 0.5f ? 1.0f : 0.0f) : x;
      }
    }
  }
}

TEST(DrawObservation, EqualsTheDrawAsWrittenOnBothSeries) {
  IntervalDistribution shifted = exampleTwo();
  // A scale moved by a location change: limits that are not whole numbers.
  for (int i = 1; i <= 11; ++i) shifted.limits[i] = shifted.limits[i] * 0.37f + 0.613f;
  shifted.minimum = shifted.limits[1];
  shifted.maximum = shifted.limits[8];
  IntervalDistribution unordered = exampleTwo();
  std::swap(unordered.limits[3], unordered.limits[4]);
  for (const IntervalDistribution& d :
       {exampleTwo(), shifted, binomial(0.3f), unordered, fiftyIntervals(), binomial(0.0f),
        binomial(1.0f), candidatesOnLimits()}) {
    const DrawTable t = makeDrawTable(d);
    MersenneUniforms engine(99);
    struct Written {
      MersenneUniforms stream{99};
      float next() { return stream.nextAnywhere(); }
    } written;
    for (int i = 0; i < 20000; ++i) {
      ASSERT_EQ(drawObservation(t, engine, noCheck), drawAsWritten(d, written)) << i;
    }
    ASSERT_EQ(engine.consumed(), written.stream.consumed());
    struct Documented {
      console::RandomSeries s;
      float next() { return s.uniformRandom(); }
      ForwardingCursor<Documented> cursor() { return {*this}; }
    } onA, onB;
    onA.s.setState(12345);
    onB.s.setState(12345);
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(drawObservation(t, onA, noCheck), drawAsWritten(d, onB));
    ASSERT_EQ(onA.s.state(), onB.s.state());
  }
}

/// The acceptance limit for u3 that the limits give a candidate: the
/// proportion of the first interval that holds x strictly inside, or nothing.
std::optional<float> limitFor(const IntervalDistribution& d, float x) {
  for (int i = 1; i <= static_cast<int>(d.intervalCount); ++i) {
    if (d.limits[i] < x && x < d.limits[i + 1]) return d.proportions[i];
  }
  return std::nullopt;
}

TEST(AcceptsCandidate, EqualsTheSearchOfTheLimitsAtBucketEdgesAndLimits) {
  // Candidates on the 2^-24 grid around every bucket edge, around every u1
  // whose candidate comes near a limit, and spread over the rest; u3 just
  // below and at the limit the interval sets.
  for (const IntervalDistribution& d : {exampleTwo(), candidatesOnLimits(), fiftyIntervals(),
                                        binomial(0.0f), binomial(0.3f), binomial(1.0f)}) {
    const DrawTable t = makeDrawTable(d);
    std::vector<std::uint32_t> grid;
    for (std::uint32_t b = 0; b <= DrawTable::kBuckets; ++b) {
      const std::uint32_t edge = b << 14;
      for (std::uint32_t k = edge > 16 ? edge - 16 : 0; k < edge + 16 && k < (1u << 24); ++k)
        grid.push_back(k);
    }
    for (int i = 1; i <= static_cast<int>(d.intervalCount) + 1; ++i) {
      const double at = (d.limits[i] - d.minimum) / (d.maximum - d.minimum) * 16777216.0;
      if (at < 0 || at >= 16777216.0) continue;
      const auto centre = static_cast<std::uint32_t>(at);
      for (std::uint32_t k = centre > 64 ? centre - 64 : 0; k < centre + 64 && k < (1u << 24); ++k)
        grid.push_back(k);
    }
    for (std::uint32_t k = 0; k < (1u << 24); k += 97) grid.push_back(k);
    int onALimit = 0;
    for (std::uint32_t k : grid) {
      const float u1 = static_cast<float>(k) / 16777216.0f;
      const float x = candidateValue(t, u1);
      const std::optional<float> limit = limitFor(d, x);
      onALimit += limit ? 0 : 1;
      for (float u3 : {0.0f, 0.5f, 0.999f}) {
        const bool expected = limit && u3 < *limit;
        ASSERT_EQ(acceptsCandidate(t, u1, x, u3), expected) << k << " " << u3;
      }
      // The same on the grid's whole numbers, on both sides of the limit.
      const auto whole1 = static_cast<std::int32_t>(k);
      for (std::int32_t whole3 : {0, 1 << 23, (1 << 24) - 1}) {
        const float u3 = static_cast<float>(whole3) / 16777216.0f;
        ASSERT_EQ(acceptsCandidate(t, whole1, whole3), limit && u3 < *limit) << k;
      }
      if (limit && *limit > 0 && *limit <= 1) {
        const auto first = static_cast<std::int32_t>(std::ceil(*limit * 16777216.0));
        for (std::int32_t whole3 : {first - 1, first}) {
          if (whole3 >= (1 << 24)) continue;
          const float u3 = static_cast<float>(whole3) / 16777216.0f;
          ASSERT_EQ(acceptsCandidate(t, whole1, whole3), u3 < *limit) << k;
        }
      }
      if (limit && *limit > 0) {
        ASSERT_TRUE(acceptsCandidate(t, u1, x, std::nextafter(*limit, 0.0f))) << k;
        ASSERT_FALSE(acceptsCandidate(t, u1, x, *limit)) << k;
      }
    }
    EXPECT_GT(onALimit, 0);  // the grid reached limits and outside
  }
}

TEST(DrawObservations, InARowEqualTheDrawsOneByOne) {
  for (const IntervalDistribution& d :
       {exampleTwo(), binomial(0.0f), binomial(0.3f), binomial(1.0f), fiftyIntervals(),
        candidatesOnLimits()}) {
    const DrawTable t = makeDrawTable(d);
    MersenneUniforms inRow(5), oneByOne(5);
    std::vector<float> out(1000);
    // One check point per candidate in both.
    long checksInRow = 0, checksOneByOne = 0;
    for (int round = 0; round < 50; ++round) {
      const int count = 1 + round * 19;
      drawObservations(t, inRow, [&checksInRow] { ++checksInRow; }, out.data(), count);
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(out[k], drawObservation(t, oneByOne, [&checksOneByOne] { ++checksOneByOne; }))
            << k;
      }
      ASSERT_EQ(inRow.consumed(), oneByOne.consumed());
      ASSERT_EQ(checksInRow, checksOneByOne);
    }
  }
}

TEST(MoveAccepted, MovesTheMarkedCandidatesInOrderWithinTheRoom) {
  std::mt19937_64 bits(11);
  std::vector<float> values(64);
  for (int k = 0; k < 64; ++k) values[k] = static_cast<float>(k) + 0.5f;
  for (int round = 0; round < 2000; ++round) {
    const int taken = 1 + round % 64;
    const std::uint64_t marks = bits() & bits();  // about a quarter of them set
    std::vector<unsigned char> accepted(64);
    std::vector<float> expected;
    for (int k = 0; k < taken; ++k) {
      accepted[k] = (marks >> k) & 1u;
      if (accepted[k]) expected.push_back(values[k]);
    }
    // The room is just what is moved, and beyond it a guard that must stay.
    const int room = static_cast<int>(expected.size());
    std::vector<float> out(static_cast<std::size_t>(room) + 8, -1.0f);
    ASSERT_EQ(moveAccepted(values.data(), accepted.data(), taken, out.data(), room), room);
    for (int k = 0; k < room; ++k) ASSERT_EQ(out[k], expected[k]) << round;
    for (std::size_t k = static_cast<std::size_t>(room); k < out.size(); ++k)
      ASSERT_EQ(out[k], -1.0f) << round;
    // Kept as whole numbers of the grid, they are moved as their candidates'
    // values, each exactly as the draw forms it.
    std::vector<std::int32_t> wholes(64);
    for (int k = 0; k < 64; ++k) wholes[k] = static_cast<std::int32_t>(bits() >> 40);
    const float minimum = -2.05f;
    const float range = 14.45f;
    std::fill(out.begin(), out.end(), -1.0f);
    ASSERT_EQ(moveAccepted(wholes.data(), accepted.data(), taken, minimum, range, out.data(), room),
              room);
    int moved = 0;
    for (int k = 0; k < taken; ++k) {
      if (!accepted[k]) continue;
      const float u1 = static_cast<float>(wholes[k]) / 16777216.0f;
      const float spread = range * u1;
      ASSERT_EQ(out[moved++], minimum + spread) << round;
    }
    for (std::size_t k = static_cast<std::size_t>(room); k < out.size(); ++k)
      ASSERT_EQ(out[k], -1.0f) << round;
  }
}

TEST(DrawObservation, FollowsTheProportions) {
  const DrawTable t = makeDrawTable(exampleTwo());
  MersenneUniforms uniforms(7);
  const int draws = 200000;
  std::array<int, 11> counts{};
  double sum = 0;
  for (int i = 0; i < draws; ++i) {
    const float x = drawObservation(t, uniforms, noCheck);
    ASSERT_GT(x, 1.0f);
    ASSERT_LT(x, 8.0f);
    counts[static_cast<int>(x)] += 1;
    sum += x;
  }
  const float p[] = {0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.05f};
  for (int i = 1; i <= 7; ++i) {
    const double expected = p[i - 1];
    const double error = std::sqrt(expected * (1 - expected) / draws);
    EXPECT_NEAR(counts[i] / static_cast<double>(draws), expected, 5 * error) << i;
  }
  EXPECT_NEAR(sum / draws, 4.5, 5 * std::sqrt(2.1 / draws));
}

TEST(DrawObservation, BinomialTablesGiveZeroOrOne) {
  MersenneUniforms uniforms(3);
  for (float p : {0.0f, 1.0f}) {
    const DrawTable t = makeDrawTable(binomial(p));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(drawObservation(t, uniforms, noCheck), p);
  }
  const DrawTable t = makeDrawTable(binomial(0.3f));
  double ones = 0;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const float x = drawObservation(t, uniforms, noCheck);
    ASSERT_TRUE(x == 0.0f || x == 1.0f);
    ones += x;
  }
  EXPECT_NEAR(ones / draws, 0.3, 5 * std::sqrt(0.21 / draws));
}

TEST(DrawObservation, ChecksTheInterruptKeyAtEveryCandidate) {
  const DrawTable t = makeDrawTable(exampleTwo());
  // Two rejected candidates (x on the limit 1 is outside every interval),
  // then an accepted one.
  ListedUniforms listed({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f});
  int checks = 0;
  drawObservation(t, listed, [&checks] { ++checks; });
  EXPECT_EQ(checks, 3);
}

TEST(CanDraw, NeedsAnIntervalOfPositiveProportionInsideTheRange) {
  EXPECT_TRUE(canDraw(makeDrawTable(exampleTwo())));
  IntervalDistribution empty = exampleTwo();
  for (int i = 1; i <= 10; ++i) empty.proportions[i] = 0;
  EXPECT_FALSE(canDraw(makeDrawTable(empty)));
  IntervalDistribution outside = exampleTwo();
  outside.minimum = 9;
  outside.maximum = 11;
  EXPECT_FALSE(canDraw(makeDrawTable(outside)));
}

}  // namespace
}  // namespace simengine
