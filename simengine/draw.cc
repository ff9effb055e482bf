#include "simengine/draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace simengine {
namespace {

constexpr std::int32_t kGrid = 1 << 24;

// The first grid point whose value lies above `limit` (with `orAt`, at or
// above it); kGrid when there is none. The values rise with the grid point,
// since rounding keeps minimum + range * u in order with u for range > 0.
std::int32_t firstPast(const DrawTable& t, float limit, bool orAt) {
  std::int32_t low = 0;
  std::int32_t high = kGrid;
  while (low < high) {
    const std::int32_t middle = low + (high - low) / 2;
    const float x = gridValue(t.minimum, t.range, middle);
    if (orAt ? x >= limit : x > limit)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// The acceptance numbers w of the grid with w / 2^24 < p: as many as the
// ceiling of p * 2^24 (exact: a power of two), clamped to the grid; none for
// a NaN proportion.
std::uint32_t acceptanceCount(float p) {
  if (!(p > 0)) return 0;
  const double count = std::ceil(static_cast<double>(p) * kGrid);
  return static_cast<std::uint32_t>(std::min(count, static_cast<double>(kGrid)));
}

// A point's weight: candidates with this value are accepted when some
// interval holds the value strictly inside and the acceptance number lies
// below its proportion, so the largest such count of acceptance numbers.
std::uint32_t weightOf(const DrawTable& t, float x) {
  std::uint32_t weight = 0;
  for (int i = 1; i <= t.count; ++i) {
    if (t.limits[i] < x && x < t.limits[i + 1])
      weight = std::max(weight, acceptanceCount(t.proportions[i]));
  }
  return weight;
}

void fillSegments(DrawTable& t) {
  const bool zeroOne = t.zeroOne;
  std::array<std::int32_t, DrawTable::kMostSegments + 1> cuts{};
  int cutCount = 0;
  cuts[cutCount++] = 0;
  cuts[cutCount++] = kGrid;
  for (int i = 1; i <= t.count + 1; ++i) {
    cuts[cutCount++] = firstPast(t, t.limits[i], true);
    cuts[cutCount++] = firstPast(t, t.limits[i], false);
  }
  if (zeroOne) cuts[cutCount++] = firstPast(t, 0.5f, true);
  std::sort(cuts.begin(), cuts.begin() + cutCount);
  cutCount = static_cast<int>(std::unique(cuts.begin(), cuts.begin() + cutCount) - cuts.begin());
  // Between two cuts every point lies on the same side of every limit (and
  // of 0.5): one weight, and for 0/1 data one value.
  for (int c = 0; c + 1 < cutCount; ++c) {
    const std::int32_t first = cuts[static_cast<std::size_t>(c)];
    const std::int32_t size = cuts[static_cast<std::size_t>(c + 1)] - first;
    const float x = gridValue(t.minimum, t.range, first);
    const std::uint32_t weight = weightOf(t, x);
    if (weight == 0) continue;
    DrawTable::Segment& s = t.segments[static_cast<std::size_t>(t.segmentCount++)];
    s.first = first;
    s.size = size;
    s.weight = weight;
    s.rejectBelow =
        static_cast<std::uint32_t>((std::uint64_t{1} << 32) % static_cast<std::uint64_t>(size));
    s.value = zeroOne ? (x >= 0.5f ? 1.0f : 0.0f) : -1.0f;
    t.total += static_cast<std::uint64_t>(size) * weight;
  }
}

// The alias table in whole numbers: column j holds the total weight, shared
// by at most two segments, and every segment's weight over all columns is
// kColumns times its own, so that a uniform column and a uniform place in it
// choose each segment exactly by its weight.
void fillAlias(DrawTable& t) {
  constexpr int n = DrawTable::kColumns;
  std::array<std::uint64_t, n> held{};
  for (int s = 0; s < t.segmentCount; ++s) {
    const DrawTable::Segment& g = t.segments[static_cast<std::size_t>(s)];
    held[static_cast<std::size_t>(s)] = static_cast<std::uint64_t>(g.size) * g.weight * n;
  }
  std::array<int, n> small{}, large{};
  int smalls = 0, larges = 0;
  for (int j = 0; j < n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    t.own[u] = static_cast<std::uint8_t>(j);
    t.alias[u] = static_cast<std::uint8_t>(j);
    t.cut[u] = t.total;
    if (held[u] < t.total)
      small[static_cast<std::size_t>(smalls++)] = j;
    else
      large[static_cast<std::size_t>(larges++)] = j;
  }
  while (smalls > 0 && larges > 0) {
    const auto s = static_cast<std::size_t>(small[static_cast<std::size_t>(--smalls)]);
    const auto l = static_cast<std::size_t>(large[static_cast<std::size_t>(larges - 1)]);
    t.cut[s] = held[s];
    t.alias[s] = static_cast<std::uint8_t>(l);
    held[l] -= t.total - held[s];
    if (held[l] < t.total) {
      --larges;
      small[static_cast<std::size_t>(smalls++)] = static_cast<int>(l);
    }
  }
  // Columns past the segments hold nothing of their own.
  for (int j = t.segmentCount; j < n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    t.own[u] = t.alias[u];
  }
}

}  // namespace

DrawTable makeDrawTable(const IntervalDistribution& distribution) {
  DrawTable t;
  t.count = scaleIntervals(distribution);
  for (int i = 1; i <= t.count + 1; ++i) t.limits[i] = distribution.limits[i];
  for (int i = 1; i <= t.count; ++i) t.proportions[i] = distribution.proportions[i];
  t.minimum = distribution.minimum;
  t.range = distribution.maximum - distribution.minimum;
  t.zeroOne = distribution.zeroOneSwitch <= 1;
  // Without a positive, finite range the values do not rise with the grid
  // point, and no candidate could be placed: no draw.
  if (!(t.range > 0) || !std::isfinite(t.range)) return t;
  fillSegments(t);
  if (t.total == 0) return t;
  t.rejectBelow = (std::uint64_t{1} << 56) % t.total;
  fillAlias(t);
  return t;
}

}  // namespace simengine
