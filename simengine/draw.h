#pragma once

#include <algorithm>
#include <array>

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
};

/// The table of a distribution's first intervalCount intervals (at most 50).
DrawTable makeDrawTable(const IntervalDistribution& distribution);

/// Whether the candidate x = minimum + range * u1 is accepted with the
/// acceptance number u3: some interval i has L(i) < x < L(i+1) and
/// u3 < p(i).
inline bool acceptsCandidate(const DrawTable& t, float u1, float x, float u3) {
  if (t.increasing) [[likely]] {
    // The one interval that may hold x: its place guessed from u1 and the
    // scale's width, then checked against the limits themselves, so rounding
    // in the guess never changes the outcome.
    const int guess = static_cast<int>(u1 * t.placeScale + t.placeOffset);
    int i = std::min(std::max(guess, 0), t.count - 1) + 1;
    if ((t.limits[i] < x) & (x < t.limits[i + 1])) [[likely]]
      return u3 < t.proportions[i];
    while (x <= t.limits[i] && i > 1) --i;
    while (x >= t.limits[i + 1] && i < t.count) ++i;
    return (t.limits[i] < x) & (x < t.limits[i + 1]) & (u3 < t.proportions[i]);
  }
  for (int i = 1; i <= t.count; ++i) {
    if (t.limits[i] < x && x < t.limits[i + 1] && u3 < t.proportions[i]) return true;
  }
  return false;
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
    float u1, u3;
    cursor.candidate(u1, u3);
    const float spread = t.range * u1;
    const float x = t.minimum + spread;
    if (acceptsCandidate(t, u1, x, u3)) {
      cursor.finish();
      if (t.zeroOneSwitch <= 1) return x >= 0.5f ? 1.0f : 0.0f;
      return x;
    }
  }
}

/// `count` observations from the table, the very values that `count` draws
/// in a row give, taking the same numbers of the stream. Made without a
/// branch on the outcome of a candidate: each candidate writes its value
/// and counts only when accepted. `checkPoint` runs before every candidate.
template <class Uniforms, class CheckPoint>
inline void drawObservations(const DrawTable& t, Uniforms& uniforms, CheckPoint&& checkPoint,
                             float* out, int count) {
  auto cursor = uniforms.cursor();
  int made = 0;
  while (made < count) {
    checkPoint();
    float u1, u3;
    cursor.candidate(u1, u3);
    const float spread = t.range * u1;
    const float x = t.minimum + spread;
    out[made] = x;
    made += acceptsCandidate(t, u1, x, u3) ? 1 : 0;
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
