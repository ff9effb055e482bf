#pragma once

#include <array>
#include <vector>

#include "simengine/critical_t.h"
#include "simengine/simulator.h"
#include "simengine/step_schedule.h"
#include "simengine/t_statistic.h"

namespace simengine {

class ExperimentKernel;

/// What a set prepares once and its experiments then read: the group
/// tables, the test schedule with the critical value of every test step and
/// the test steps in order. Kept until the set's report, which shows the
/// same schedule and values, and from set to set for the critical t's it
/// found. Workers read the same work.
struct SetWork {
  GroupRule groups;
  StepSchedule schedule;
  /// At a test step: the critical t (+infinity where none exists).
  std::array<float, StepSchedule::kMaxSteps + 1> critical{};
  /// At an interim test with a futility bound: the t below which an
  /// experiment stops there for futility (the t whose upper tail is the
  /// bound's P; -infinity for a P of 1, which no experiment passes).
  std::array<float, StepSchedule::kMaxSteps + 1> futilityT{};
  /// The steps at which schedule.testAt holds, in order: an experiment runs
  /// from one to the next without a flag per step.
  std::vector<int> testSteps;
  /// The critical t's of the run's sets so far.
  CriticalTCache criticalTs;
  /// 0/1 data: groups without spread are decided by their averages (tTest).
  bool requireMeasurableDifference = false;
  /// The simulator's own kernel of the experiments, or nullptr: the engine's.
  const ExperimentKernel* kernel = nullptr;
};

/// Whether a test at step s that was not significant stops the experiment
/// for futility: its t below the bound's (a t that was not formed counts as
/// 0, the t of the P 0.5).
inline bool futilityStop(const SetWork& work, int s, const TTestOutcome& test) {
  return work.schedule.futilityP[static_cast<std::size_t>(s)] > 0 &&
         test.statistic < work.futilityT[static_cast<std::size_t>(s)];
}

}  // namespace simengine
