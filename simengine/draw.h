#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "simengine/interval_distribution.h"

namespace simengine {

/// An interval table as the draw reads it, prepared once per set.
struct DrawTable {
  static constexpr int kMost = IntervalDistribution::kMaxIntervals;

  int count = 0;                               ///< N, the intervals searched.
  std::array<float, kMost + 2> limits{};       ///< L(1) .. L(N+1).
  std::array<float, kMost + 1> proportions{};  ///< p(1) .. p(N).
  float minimum = 0;
  float range = 0;  ///< maximum - minimum.
  float zeroOneSwitch = 50;
  /// The limits increase strictly, so at most one interval can hold a
  /// candidate and its place can be found from the scale's width.
  bool increasing = false;
  /// The interval of a candidate, counted from 0, is about
  /// u1 * placeScale + placeOffset.
  float placeScale = 0;
  float placeOffset = 0;
  /// u1 in [b / kBuckets, (b + 1) / kBuckets) gives candidates that all lie
  /// strictly inside one interval, or all outside every interval: bound[b]
  /// is then the acceptance limit for u3 (that interval's proportion, or
  /// -infinity). NaN marks a bucket whose candidates need the limits
  /// themselves. A candidate is then a table read instead of a search.
  static constexpr int kBuckets = 1024;
  std::array<float, kBuckets> bound{};
  /// The same limits for u1 and u3 on the grid of 2^-24, as whole numbers w
  /// (u = w / 2^24, so the bucket is w >> kBucketShift): u3 < bound exactly
  /// when w3 < wholeBound; -1 where bound is NaN.
  static constexpr int kBucketShift = 14;
  std::array<std::int32_t, kBuckets> wholeBound{};
};
static_assert(DrawTable::kBuckets << DrawTable::kBucketShift == 1 << 24);

/// The table of a distribution's first intervalCount intervals (at most 50).
DrawTable makeDrawTable(const IntervalDistribution& distribution);

/// A candidate's value from its first number: minimum + range * u1, rounded
/// after each operation.
inline float candidateValue(float minimum, float range, float u1) {
  const float spread = range * u1;
  return minimum + spread;
}
inline float candidateValue(const DrawTable& t, float u1) {
  return candidateValue(t.minimum, t.range, u1);
}

/// acceptsCandidate from the limits themselves (the buckets that hold a
/// limit, and tables whose limits do not increase); kept out of line so the
/// common case stays small.
bool acceptsCandidateByLimits(const DrawTable& t, float u1, float x, float u3);

/// Whether the candidate x = minimum + range * u1 is accepted with the
/// acceptance number u3: some interval i has L(i) < x < L(i+1) and
/// u3 < p(i).
inline bool acceptsCandidate(const DrawTable& t, float u1, float x, float u3) {
  // 0 <= u1 < 1 in one test: such floats' bit patterns are the whole
  // numbers below that of 1 (-0 and NaN are above it).
  if (std::bit_cast<std::uint32_t>(u1) < 0x3F800000u) [[likely]] {
    // u1 * kBuckets is exact (a power of two), so the bucket is u1's own.
    const int bucket = static_cast<int>(u1 * static_cast<float>(DrawTable::kBuckets));
    const float bound = t.bound[static_cast<std::size_t>(bucket)];
    if (bound == bound) [[likely]]
      return u3 < bound;
  }
  return acceptsCandidateByLimits(t, u1, x, u3);
}

/// One observation from the table: candidates spread over [minimum, maximum)
/// until one is accepted; each candidate takes u1 (the value), u2 and as many
/// discarded numbers as the whole part of 10 * u2, and u3 (the acceptance
/// number). With zeroOneSwitch at 1 or less the result is 0 or 1.
/// `checkPoint` runs before every candidate. `Uniforms` gives a cursor whose
/// candidate() takes one candidate's numbers and whose finish() ends the draw.
template <class Uniforms, class CheckPoint>
inline float drawObservation(const DrawTable& t, Uniforms& uniforms, CheckPoint&& checkPoint) {
  auto cursor = uniforms.cursor();
  for (;;) {
    checkPoint();
    float x;
    if (takeCandidate(t, cursor, t.minimum, t.range, x)) {
      cursor.finish();
      if (t.zeroOneSwitch <= 1) return x >= 0.5f ? 1.0f : 0.0f;
      return x;
    }
  }
}

/// The uniform number whole / 2^24 of the grid (exact).
inline float gridUnit(std::int32_t whole) {
  return static_cast<float>(whole) * (1.0f / 16777216.0f);
}

/// acceptsCandidate for u1 = whole1 / 2^24 and u3 = whole3 / 2^24 (whole
/// numbers 0 <= w < 2^24); the candidate's value is formed only where the
/// limits themselves must decide.
inline bool acceptsCandidate(const DrawTable& t, std::int32_t whole1, std::int32_t whole3) {
  const std::int32_t bound = t.wholeBound[static_cast<std::uint32_t>(whole1) >> DrawTable::kBucketShift];
  if (bound >= 0) [[likely]]
    return whole3 < bound;
  const float u1 = gridUnit(whole1);
  return acceptsCandidateByLimits(t, u1, candidateValue(t, u1), gridUnit(whole3));
}

/// A cursor that gives a candidate's numbers as whole numbers of the grid.
template <class Cursor>
concept WholeNumberCursor = requires(Cursor& cursor, std::int32_t& w) { cursor.candidate(w, w); };

/// One candidate from a draw's cursor and whether the table accepts it, with
/// the grid's whole numbers where the cursor gives them.
template <class Cursor>
inline bool takeCandidate(const DrawTable& t, Cursor& cursor, float minimum, float range,
                          float& x) {
  if constexpr (WholeNumberCursor<Cursor>) {
    std::int32_t whole1, whole3;
    cursor.candidate(whole1, whole3);
    x = candidateValue(minimum, range, gridUnit(whole1));
    return acceptsCandidate(t, whole1, whole3);
  } else {
    float u1, u3;
    cursor.candidate(u1, u3);
    x = candidateValue(minimum, range, u1);
    return acceptsCandidate(t, u1, x, u3);
  }
}

/// Moves values[k] for every k < taken with accepted[k] set (1, else 0), in
/// order, to out[0], out[1], ... and gives how many it moved; `room` places
/// of `out` may be written, at least as many as are moved.
int moveAccepted(const float* values, const unsigned char* accepted, int taken, float* out,
                 int room);
/// The same for candidates kept as the whole number of their u1: each is
/// moved as its value, minimum + range * u1.
int moveAccepted(const std::int32_t* wholes, const unsigned char* accepted, int taken,
                 float minimum, float range, float* out, int room);

/// `count` observations from the table, the very values that `count` draws
/// in a row give, taking the same numbers of the stream. `checkPoint` runs
/// before every candidate.
template <class Uniforms, class CheckPoint>
inline void drawObservations(const DrawTable& t, Uniforms& uniforms, CheckPoint&& checkPoint,
                             float* out, int count) {
  auto cursor = uniforms.cursor();
  // Kept in registers: as far as the compiler knows, a value written to
  // `out` could change the table or the check point's own references.
  const float minimum = t.minimum;
  const float range = t.range;
  auto check = checkPoint;
  // Candidates are taken a batch at a time into a buffer with their outcome
  // and the accepted ones then moved to `out`: where a candidate is written
  // no longer waits for the outcome of the one before, which keeps the walk
  // along the stream from stalling. A batch ends at the last observation
  // needed, so no candidate is taken beyond it.
  // A cursor with whole numbers keeps a candidate as its u1, and only the
  // accepted ones are turned into values, eight at a time.
  constexpr bool kWholes = WholeNumberCursor<decltype(cursor)>;
  constexpr int kBatch = 64;
  std::conditional_t<kWholes, std::int32_t, float> kept[kBatch];
  unsigned char accepted[kBatch];
  int made = 0;
  while (made < count) {
    const int needed = count - made;
    int taken = 0;
    int accepts = 0;
    while (taken < kBatch && accepts < needed) {
      check();
      bool accept;
      if constexpr (kWholes) {
        std::int32_t whole1, whole3;
        cursor.candidate(whole1, whole3);
        accept = acceptsCandidate(t, whole1, whole3);
        kept[taken] = whole1;
      } else {
        float x;
        accept = takeCandidate(t, cursor, minimum, range, x);
        kept[taken] = x;
      }
      accepted[taken] = accept;
      accepts += accept;
      ++taken;
    }
    if constexpr (kWholes)
      made += moveAccepted(kept, accepted, taken, minimum, range, out + made, needed);
    else
      made += moveAccepted(kept, accepted, taken, out + made, needed);
  }
  cursor.finish();
  if (t.zeroOneSwitch <= 1) {
    for (int k = 0; k < count; ++k) out[k] = out[k] >= 0.5f ? 1.0f : 0.0f;
  }
}

/// Whether a draw from the table can ever end: some interval of positive
/// proportion has room for a candidate inside [minimum, maximum).
bool canDraw(const DrawTable& t);

}  // namespace simengine
