#pragma once

#include <array>

#include "simengine/simulator.h"
#include "simengine/t_statistic.h"
#include "simengine/test_schedule.h"

namespace simengine {

/// What a set prepares once and its experiments then read: the group
/// tables, the test schedule with the critical value of every test step, and
/// room for the observations of the experiment in progress where both groups
/// draw from one table in one go. Fixed arrays only. Kept
/// until the set's report, which shows the same schedule and values.
struct SetWork {
  GroupRule groups;
  TestSchedule schedule;
  /// At a test step: the critical t (+infinity where none exists).
  std::array<float, TestSchedule::kMaxSteps + 1> critical{};
  /// The t-test forms T only from a measurable spread and difference (tTest).
  bool requireMeasurableDifference = false;
  std::array<float, 2 * TestSchedule::kMaxSteps> observations{};
};

}  // namespace simengine
