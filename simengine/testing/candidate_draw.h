#pragma once

// The candidate draw, kept in test code as the oracle of the engine's draw:
// candidates spread over [minimum, maximum) on the 2^-24 grid, accepted where
// they lie strictly inside an interval and an acceptance number lies below
// its proportion, on the suite's 24-bit series reseeded from the clock. The
// engine draws each grid point with exactly the probability this method
// gives it; these helpers compute that probability and run the method.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer_parser.h"
#include "simengine/draw.h"
#include "simengine/interval_distribution.h"

namespace simengine::testing {

constexpr std::int32_t kGridPoints = 1 << 24;

/// The candidate of the grid point k, as written: minimum + (maximum -
/// minimum) * u, each operation rounded.
inline float candidateAt(const IntervalDistribution& d, std::int32_t k) {
  const float u = static_cast<float>(k) / 16777216.0f;
  const float range = d.maximum - d.minimum;
  const float spread = range * u;
  return d.minimum + spread;
}

/// Whether the written search accepts candidate x with acceptance number u3.
inline bool acceptedAsWritten(const IntervalDistribution& d, float x, float u3) {
  for (int i = 1; i <= scaleIntervals(d); ++i) {
    if (d.limits[i] < x && x < d.limits[i + 1] && u3 < d.proportions[i]) return true;
  }
  return false;
}

/// The intervals that hold x strictly inside, one bit each (interval i as
/// bit i - 1): the written search's outcome depends on x through them alone.
inline std::uint64_t intervalsHolding(const IntervalDistribution& d, float x) {
  std::uint64_t mask = 0;
  for (int i = 1; i <= scaleIntervals(d); ++i) {
    if (d.limits[i] < x && x < d.limits[i + 1]) mask |= std::uint64_t{1} << (i - 1);
  }
  return mask;
}

/// The acceptance numbers w (u3 = w / 2^24) for which the written search
/// accepts candidate x, counted by a binary search: acceptance holds for
/// every w below some bound, since it needs u3 below a proportion.
inline std::uint32_t candidateWeight(const IntervalDistribution& d, float x) {
  std::int32_t low = 0, high = kGridPoints;  // accepted below `low`, never at `high`
  while (low < high) {
    const std::int32_t middle = low + (high - low) / 2;
    if (acceptedAsWritten(d, x, static_cast<float>(middle) / 16777216.0f))
      low = middle + 1;
    else
      high = middle;
  }
  return static_cast<std::uint32_t>(low);
}

/// Checks that the table gives every grid point exactly the probability of
/// the candidate method: the segments hold precisely the points of positive
/// weight, each with its weight (and, for 0/1 data, its 0 or 1), and the
/// alias table hands each segment exactly its share of the total.
inline void expectTheCandidateMethodsProbabilities(const IntervalDistribution& d,
                                                   const std::string& name) {
  SCOPED_TRACE(name);
  const DrawTable t = makeDrawTable(d);
  // Every grid point, in order, against the segments.
  int segment = 0;
  std::uint64_t total = 0;
  std::uint64_t lastHolding = 0;
  std::uint32_t lastWeight = 0;
  for (std::int32_t k = 0; k < kGridPoints; ++k) {
    // The weight is searched again only where the intervals holding the
    // candidate change.
    const float x = candidateAt(d, k);
    const std::uint64_t holding = intervalsHolding(d, x);
    if (k == 0 || holding != lastHolding) lastWeight = candidateWeight(d, x);
    lastHolding = holding;
    const std::uint32_t weight = lastWeight;
    total += weight;
    while (segment < t.segmentCount && k >= t.segments[segment].first + t.segments[segment].size)
      ++segment;
    const bool inside = segment < t.segmentCount && k >= t.segments[segment].first;
    if (!inside) {
      ASSERT_EQ(weight, 0u) << "point " << k << " has a weight but no segment";
      continue;
    }
    const DrawTable::Segment& s = t.segments[segment];
    ASSERT_EQ(s.weight, weight) << "point " << k;
    if (d.zeroOneSwitch <= 1) {
      ASSERT_EQ(s.value, x >= 0.5f ? 1.0f : 0.0f) << "point " << k;
    } else {
      ASSERT_EQ(s.value, -1.0f);
    }
  }
  ASSERT_EQ(t.total, total);
  // Each segment's share over the columns: kColumns times its weight.
  std::vector<WideProduct> share(static_cast<std::size_t>(t.segmentCount));
  for (int j = 0; j < DrawTable::kColumns; ++j) {
    ASSERT_LE(t.cut[j], t.total);
    if (t.cut[j] > 0) {
      ASSERT_LT(t.own[j], t.segmentCount);
      share[t.own[j]] += t.cut[j];
    }
    if (t.cut[j] < t.total) {
      ASSERT_LT(t.alias[j], t.segmentCount);
      share[t.alias[j]] += t.total - t.cut[j];
    }
  }
  for (int s = 0; s < t.segmentCount; ++s) {
    const DrawTable::Segment& g = t.segments[s];
    ASSERT_TRUE(share[static_cast<std::size_t>(s)] ==
                static_cast<WideProduct>(g.size) * g.weight * DrawTable::kColumns)
        << "segment " << s;
  }
  if (t.total > 0) {
    ASSERT_EQ(t.rejectBelow, (std::uint64_t{1} << 56) % t.total);
  }
}

/// The clock seed of an experiment: seconds, minutes, hours and day of
/// the month joined into one number as an answer would read it (14:25:36 on
/// the 7th gives 36251407, stored as 36251408).
inline float clockSeed(std::string_view timeText, std::string_view dateText) {
  std::string digits;
  digits.append(timeText.substr(6, 2));
  digits.append(timeText.substr(3, 2));
  digits.append(timeText.substr(0, 2));
  digits.append(dateText.substr(3, 2));
  return console::parseNumberAnswer(digits).value;
}

/// One observation by the candidate method on a series with
/// uniformRandom(): u1 places the candidate, u2 passes over the whole part of
/// 10 * u2 numbers, u3 is the acceptance number.
template <class Series>
float candidateDraw(const IntervalDistribution& d, Series& series) {
  for (;;) {
    const float u1 = series.uniformRandom();
    const float range = d.maximum - d.minimum;
    const float spread = range * u1;
    const float x = d.minimum + spread;
    const int discards = static_cast<int>(10.0f * series.uniformRandom());
    for (int i = 0; i < discards; ++i) series.uniformRandom();
    const float u3 = series.uniformRandom();
    if (acceptedAsWritten(d, x, u3)) return d.zeroOneSwitch <= 1 ? (x >= 0.5f ? 1.0f : 0.0f) : x;
  }
}

}  // namespace simengine::testing
