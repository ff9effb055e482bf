#pragma once

#include <array>
#include <cstdint>

#include "simengine/simulator_run.h"

namespace simengine {

/// The figures of a set's report, worked out from its totals.
struct SetSummary {
  /// Per step, 1 to kLargestMaxSampleSize: the power of the step and the power up to it, in
  /// per cent.
  std::array<float, SetTotals::kMaxSteps + 1> stepPower{};
  std::array<float, SetTotals::kMaxSteps + 1> powerSoFar{};
  float overallPower = 0;        ///< Per cent.
  float powerStandardError = 0;  ///< Per cent.
  /// Per step: the experiments that stopped there for futility, in per cent.
  std::array<float, SetTotals::kMaxSteps + 1> futilityShare{};
  /// The overall power where the futility rule is not followed, per cent.
  float nonBindingPower = 0;
  /// The control of method over every observation of the set; 0 where the
  /// set has none.
  float averageA = 0, averageB = 0, observedShift = 0;
  float maxA = 0, minA = 0, maxB = 0, minB = 0;
  float sdA = 0, sdB = 0;
};

/// The figures of the report of the set run with `spec` and `work`.
SetSummary summarizeSet(const SetTotals& totals, const SetWork& work, const SetDescription& spec);

/// The set's results: a summary on the screen, and in "RUV.DAT" one line per
/// step, the overall power with its standard error and the control of
/// method. Keeps the set's summary as the last completed set.
void writeReport(SimulatorRun& run);

/// The standard error of an overall power in per cent over `experiments`.
float powerStandardError(float overallPower, float experiments);

/// The standard error in per cent of the share of `experiments` of which
/// `significant` were significant, from the whole counts: 0 when none or
/// all were.
float countStandardError(std::int64_t significant, float experiments);

}  // namespace simengine
