#pragma once

#include <array>
#include <cstdint>

#include "simengine/detail_ranges.h"

namespace simengine {

/// The extremes of a group before its first observation: any observation
/// replaces them.
inline constexpr float kNoMaximumYet = -999999;
inline constexpr float kNoMinimumYet = 999999;

/// The sum, the sum of squares and the extremes of one group's observations.
/// The sums are kept in double precision: data far from zero (a scale moved
/// by 100,000) would otherwise lose their spread in the rounding.
struct GroupTotals {
  double sum = 0;
  double sumSq = 0;
  float max = kNoMaximumYet;
  float min = kNoMinimumYet;

  /// One observation x with its square x2.
  void add(float x, double x2) {
    sum += x;
    sumSq += x2;
    if (x >= max) max = x;
    if (x <= min) min = x;
  }
  /// The totals of more observations, added after these.
  void merge(const GroupTotals& o) {
    sum += o.sum;
    sumSq += o.sumSq;
    if (o.max >= max) max = o.max;
    if (o.min <= min) min = o.min;
  }
};

/// The totals of both groups over the observations of an experiment, of
/// some experiments of a set, or of the whole set.
struct ObservationTotals {
  GroupTotals a;
  GroupTotals b;

  void merge(const ObservationTotals& o) {
    a.merge(o.a);
    b.merge(o.b);
  }
};

/// What one experiment leaves for its set: the totals of all its
/// observations, the step of its significant test and the last step it was
/// tested at. The set adds these up in experiment order, so that its result
/// is the same in whatever order its experiments were run.
struct ExperimentOutcome {
  ObservationTotals totals;
  int rejectedAt = 0;  ///< 0: no test was significant.
  int lastTested = 0;  ///< 0: no test was made.
  /// The step where the experiment stopped for futility, 0: it did not. An
  /// experiment that stops for futility goes on with its tests as if it had
  /// not (rejectedAt), so that one pass gives the power with the futility
  /// rule followed and without it.
  int futilityAt = 0;
};

/// The totals of a set so far. Tables are indexed by step, 1 to
/// kLargestMaxSampleSize; place 0 is unused. A new set starts from a default
/// one.
struct SetTotals {
  static constexpr int kMaxSteps = kLargestMaxSampleSize;

  ObservationTotals observations;  ///< Over every observation of the set.
  /// Experiments whose first significant test fell on the step, before any
  /// stop for futility (the futility rule followed).
  std::array<std::int64_t, kMaxSteps + 1> rejections{};
  /// Experiments that stopped for futility at the step.
  std::array<std::int64_t, kMaxSteps + 1> futilityStops{};
  /// Experiments significant at some test where the futility rule is not
  /// followed.
  std::int64_t rejectedIgnoringFutility = 0;
  /// A test was made at the step in at least one experiment.
  std::array<bool, kMaxSteps + 1> tested{};
  std::int64_t experimentsRun = 0;  ///< Experiments added.
  /// The last step marked in `tested` so far.
  int testedThrough = 0;
};

/// The progress figures of the set in progress, as its blocks and the halt
/// screen show them.
struct SetProgress {
  float experimentNumber = 0;  ///< The experiment in progress.
  float experimentsLeft = 0;
  float percentDone = 0;
  float minutesUsed = 0;  ///< Since the start of the set, as last measured.
};

}  // namespace simengine
