#pragma once

#include <optional>
#include <vector>

#include "ruvdat/ruv_file.h"
#include "ruvdat/step_tests.h"

namespace ruvdat {

/// What ruvdat works out for a set beside the file's own figures; a figure
/// the set does not give what it needs for stays empty.
struct SetFigures {
  /// Observations per group, averaged over the experiments: each stops at
  /// its first significant test or runs to the maximum sample size.
  std::optional<double> expectedSampleSize;
  std::optional<double> expectedSampleSizeError;  ///< Its standard error.
  /// The same under normal theory for the same test steps and shift.
  std::optional<double> normalTheoryExpectedSampleSize;
  /// Per tested step, the per cent of the experiments that stop there.
  std::vector<double> stopping;
  /// RUVB: the exact power in per cent of RUVB's test over the counts of
  /// 1's, over all the tests of the schedule and up to each tested step.
  std::optional<double> exactPower;
  std::vector<double> exactCumulative;
  /// RUVB: the set is too large for the exact power (ExactPowerTooLarge),
  /// which is left out.
  bool exactTooLarge = false;
};

/// The set's tested steps and their nominal P's; nothing when a step is not
/// a whole number from 1 or a P is not a number.
std::optional<std::vector<StepTest>> stepTests(const SetRecord& set);

/// The tests of the set's schedule: its tested steps with their P's, and
/// after the last of them the tests the schedule still holds that no
/// experiment of the set came to (every one had stopped before), up to the
/// final test at the maximum sample size. Only the tested steps where the
/// set's details give no schedule that begins with them.
std::optional<std::vector<StepTest>> scheduledTests(const SetRecord& set);

/// RUVB: the set is too large for its exact power (exactPowerWork above
/// kMostExactWork), which setFigures then leaves out. Quick.
bool exactPowerTooLarge(const SetRecord& set);

/// The figures of one set. The exact power is worked out only with
/// `withExact` (it takes a moment for sets of thousands per group).
SetFigures setFigures(const SetRecord& set, bool withExact = true);

}  // namespace ruvdat
