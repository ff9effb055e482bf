#pragma once

#include <array>
#include <cstdint>

#include "simengine/interval_distribution.h"
#include "simengine/keyed_stream.h"

namespace simengine {

/// An interval table as the draw reads it, prepared once per set.
///
/// The draw gives each grid point k / 2^24 (0 <= k < 2^24) the value
/// x = minimum + range * (k / 2^24), rounded as written, and picks a grid
/// point with a probability proportional to its weight: ceil(p(i) * 2^24) for
/// a point whose x lies strictly inside interval i, nothing for a point on a
/// limit or outside every interval. That is exactly the distribution of
/// candidates spread over [minimum, maximum) on the grid and accepted where
/// an acceptance number of the grid lies below p(i). The points fall into
/// runs of equal weight (the segments); a segment is chosen in constant time
/// from an alias table, then a point uniformly within it.
struct DrawTable {
  static constexpr int kMost = IntervalDistribution::kMaxIntervals;
  /// Every limit starts at most two runs (at it, and past it), and 0.5 one
  /// more for 0/1 data.
  static constexpr int kMostSegments = 2 * (kMost + 1) + 2;
  static constexpr int kColumnBits = 7;
  static constexpr int kColumns = 1 << kColumnBits;
  static_assert(kMostSegments <= kColumns);

  int count = 0;                               ///< N, the intervals searched.
  std::array<float, kMost + 2> limits{};       ///< L(1) .. L(N+1).
  std::array<float, kMost + 1> proportions{};  ///< p(1) .. p(N).
  float minimum = 0;
  float range = 0;  ///< maximum - minimum.
  /// The draws are 0/1 data: read once from the distribution's
  /// zeroOneSwitch (1 or less).
  bool zeroOne = false;

  /// Grid points first .. first + size - 1, all of one weight.
  struct Segment {
    std::int32_t first = 0;
    std::int32_t size = 0;
    std::uint32_t weight = 0;
    /// A point draw rejects 32-bit numbers r whose low product r * size mod
    /// 2^32 falls below this (2^32 mod size), so that every point is equally
    /// likely.
    std::uint32_t rejectBelow = 0;
    /// 0/1 data: the value every point of the segment gives (x >= 0.5 gives
    /// 1); -1 where the point's own value is returned.
    float value = -1;
  };
  int segmentCount = 0;
  std::array<Segment, kMostSegments> segments{};

  /// The weight of all points: sum of size * weight (below 2^48); 0 when no
  /// draw can ever end.
  std::uint64_t total = 0;
  /// A 56-bit number y0 is taken as y = y0 * total / 2^56 unless the low 56
  /// bits of the product fall below this (2^56 mod total).
  std::uint64_t rejectBelow = 0;
  /// Column j of the alias table, taken with probability 1 / kColumns: the
  /// segment own[j] when y < cut[j], else alias[j].
  std::array<std::uint64_t, kColumns> cut{};
  std::array<std::uint8_t, kColumns> own{};
  std::array<std::uint8_t, kColumns> alias{};
};

/// 128-bit products of the alias table's draw.
__extension__ typedef unsigned __int128 WideProduct;

/// The table of a distribution's first intervalCount intervals (at most 50).
DrawTable makeDrawTable(const IntervalDistribution& distribution);

/// A grid point's value: minimum + range * u, u = whole / 2^24, rounded
/// after each operation.
inline float gridValue(float minimum, float range, std::int32_t whole) {
  const float u = static_cast<float>(whole) * (1.0f / 16777216.0f);
  const float spread = range * u;
  return minimum + spread;
}

/// The segment of one observation: a 64-bit number picks the alias table's
/// column (its top bits) and the place within the column (its low 56 bits).
/// `Stream` gives next32() and next64(), as KeyedStream does.
template <class Stream>
[[gnu::always_inline]] inline int drawSegment(const DrawTable& t, Stream& stream) {
  constexpr std::uint64_t kLow56 = (std::uint64_t{1} << 56) - 1;
  const std::uint64_t word = stream.next64();
  const auto column = static_cast<std::size_t>(word >> (64 - DrawTable::kColumnBits));
  WideProduct product = static_cast<WideProduct>(word & kLow56) * t.total;
  while ((static_cast<std::uint64_t>(product) & kLow56) < t.rejectBelow)
    [[unlikely]] product = static_cast<WideProduct>(stream.next64() & kLow56) * t.total;
  const auto y = static_cast<std::uint64_t>(product >> 56);
  // Chosen without a branch: which of the two a column gives is as good as
  // random, and a mispredicted branch would cost more than the draw.
  const int own = t.own[column];
  const int alias = t.alias[column];
  const int useAlias = y >= t.cut[column];
  return own + ((alias - own) & -useAlias);
}

/// The grid point of one observation within its segment.
template <class Stream>
[[gnu::always_inline]] inline std::int32_t drawPoint(const DrawTable::Segment& s, Stream& stream) {
  if (s.size == 1) return s.first;
  std::uint64_t product = std::uint64_t{stream.next32()} * static_cast<std::uint32_t>(s.size);
  while (static_cast<std::uint32_t>(product) < s.rejectBelow)
    [[unlikely]] product = std::uint64_t{stream.next32()} * static_cast<std::uint32_t>(s.size);
  return s.first + static_cast<std::int32_t>(product >> 32);
}

/// One observation from the table (which canDraw accepts): a value of the
/// scale, or 0 or 1 for 0/1 data (zeroOne).
template <class Stream>
[[gnu::always_inline]] inline float drawObservation(const DrawTable& t, Stream& stream) {
  const DrawTable::Segment& s = t.segments[static_cast<std::size_t>(drawSegment(t, stream))];
  if (s.value >= 0) return s.value;
  return gridValue(t.minimum, t.range, drawPoint(s, stream));
}

/// `count` observations in a row, the very values of `count` single draws.
template <class Stream>
inline void drawObservations(const DrawTable& t, Stream& stream, float* out, int count) {
  for (int k = 0; k < count; ++k) out[k] = drawObservation(t, stream);
}

/// Whether a draw from the table can ever end: some grid point has a weight.
inline bool canDraw(const DrawTable& t) { return t.total > 0; }

}  // namespace simengine
