#pragma once

#include <array>

#include "simengine/simulator.h"
#include "simengine/t_statistic.h"

namespace simengine {

/// What a set prepares once and its experiments then read: the group
/// tables, the test schedule with the critical value of every test step, and
/// the running sums of the experiment in progress. Fixed arrays only. Kept
/// until the set's report, which shows the same schedule and values.
struct SetWork {
  GroupRule groups;
  TestSchedule schedule;
  /// At a test step: the critical t (+infinity where none exists).
  std::array<float, TestSchedule::kMaxSteps + 1> critical{};
  bool binomialGuard = false;
  std::array<float, 2 * TestSchedule::kMaxSteps> observations{};
};

/// What one experiment leaves for its set: the sums and extremes of all its
/// observations, the step of its significant test and the last step it was
/// tested at. The set adds these up in experiment order, so that its result
/// is the same however many threads ran its experiments.
struct ExperimentOutcome {
  double sumA = 0, sumB = 0, sumSqA = 0, sumSqB = 0;
  float maxA = -999999, minA = 999999, maxB = -999999, minB = 999999;
  int rejectedAt = 0;  ///< 0: no test was significant.
  int lastTested = 0;  ///< 0: no test was made.
};

}  // namespace simengine
