#pragma once

#include <array>

#include "simengine/detail_ranges.h"
#include "simengine/set_description.h"

namespace simengine {

/// The steps at which an experiment that never becomes significant is
/// tested, and the nominal P of each, from the set's schedule of looks.
struct StepSchedule {
  static constexpr int kMaxSteps = kLargestMaxSampleSize;
  int steps = 0;  ///< Steps an experiment runs: the whole steps up to maxSampleSize.
  std::array<bool, kMaxSteps + 1> testAt{};
  std::array<float, kMaxSteps + 1> nominalP{};
  /// The P's are a schedule's (--nominal-p), far out in the tail as they
  /// may be: each is tested at the t whose tail is that P, where the
  /// dialogue's two P's keep the stepwise search.
  bool fromSchedule = false;
  /// At an interim test with a futility bound: the P above which an
  /// experiment stops there for futility (0: no bound).
  std::array<float, kMaxSteps + 1> futilityP{};
  bool futility = false;  ///< Some test has a futility bound.
};

/// The schedule of the set: at the schedule's chosen steps where it has
/// them; else interim tests when at least interimStep steps
/// have passed since the last test, at most interimTests of them, never at
/// step 1; the final test at the step equal to maxSampleSize. A test needs
/// two observations per group, so a maximum sample size of 1 has no test.
StepSchedule makeStepSchedule(const SetDescription& spec);

}  // namespace simengine
