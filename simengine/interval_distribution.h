#pragma once

#include <array>
#include <string>

namespace simengine {

/// A population described as a scale of equidistant, adjacent intervals with
/// the proportion of the population in each. Tables are indexed from 1, as
/// the screens count intervals; place 0 is unused.
struct IntervalDistribution {
  static constexpr int kMaxIntervals = 50;

  float intervalCount = 0;  ///< N, the intervals of the scale: at most 50 are used.
  float lowerLimit = 0;     ///< Lower limit of interval 1.
  float width = 0;          ///< Common width of the intervals.
  /// Place i: lower limit of interval i; place i+1 its upper limit.
  std::array<float, kMaxIntervals + 2> limits{};
  /// Place i: proportion of the population in interval i.
  std::array<float, kMaxIntervals + 1> proportions{};
  std::string shapeNote;  ///< Note on the form, shown after "  Shape: ".
  float minimum = 0;      ///< Lower end of the range the draw spreads candidates over.
  float maximum = 0;      ///< Upper end of that range.
  float mean = 0;
  float sd = 0;
  float logMean = 0;  ///< Mean on the natural-log scale.
  /// At 1 or less the draw returns 0 or 1 instead of the value (0/1 populations).
  float zeroOneSwitch = 50;
};

/// The intervals that make up the scale: intervalCount, whole, at most 50,
/// and none for a count below 1.
inline int scaleIntervals(const IntervalDistribution& d) {
  const float n = d.intervalCount;
  if (!(n >= 1)) return 0;
  return static_cast<int>(n < IntervalDistribution::kMaxIntervals
                              ? n
                              : static_cast<float>(IntervalDistribution::kMaxIntervals));
}

}  // namespace simengine
