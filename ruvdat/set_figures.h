#pragma once

#include <optional>
#include <vector>

#include "ruvdat/ruv_file.h"
#include "ruvdat/step_tests.h"

namespace ruvdat {

/// What ruvdat works out for a set beside the file's own figures; a figure
/// the set does not give what it needs for stays empty.
struct SetFigures {
  /// The power (or level) in per cent that normal theory gives for the
  /// tests of the set's schedule at its standardized shift.
  std::optional<double> normalTheoryPower;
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
  /// RUVB: the exact power is left out because the command's work on all
  /// its sets would pass its bound (ExactWork).
  bool exactLeftOut = false;
};

class ExactWork;

/// Which of a set's figures to work out: each takes its time, the normal
/// theory and the exact power the most, so a table asks only for those it
/// prints.
struct FiguresWanted {
  bool normalTheory = true;  ///< normalTheoryPower and the expected size under it.
  bool exact = true;         ///< RUVB's exact power.
  /// The exact work of the whole command, which the set's is charged to and
  /// which may leave it out; none: the set's own bound alone.
  ExactWork* work = nullptr;
  std::size_t number = 0;  ///< The set's number (from 1), for `work`.
};

/// The shift of a set in standard deviations of the drawn values: for RUVM
/// the shift (on the log scale under the transformation) over the standard
/// deviation of the tabulated distribution with the spread within its
/// intervals; for RUVB PB - PA over the root of the mean of the two binomial
/// variances; 0 for an RUVM set of type A. Nothing when the set does not
/// give what it needs.
std::optional<double> standardizedShift(const SetRecord& set);

/// The power (or level) in per cent that normal theory gives for the tests
/// of the set's schedule (scheduledTests) at its standardized shift.
std::optional<double> normalTheoryPercent(const SetRecord& set);

/// A set with futility bounds: the power (or level) in per cent that normal
/// theory gives where the futility rule is not followed (normalTheoryPercent
/// gives it with the rule followed); nothing for a set without bounds.
std::optional<double> normalTheoryNonBindingPercent(const SetRecord& set);

/// A set with futility bounds: for each test of its schedule, the per cent
/// of the experiments that normal theory stops there for efficacy and for
/// futility, with the rule followed; nothing for a set without bounds.
struct NormalTheoryStops {
  std::vector<double> efficacy;
  std::vector<double> futility;
};
std::optional<NormalTheoryStops> normalTheoryStops(const SetRecord& set);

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

/// The figures of one set, those `wanted` (the exact power takes a moment
/// for sets of thousands per group).
SetFigures setFigures(const SetRecord& set, FiguresWanted wanted = {});

}  // namespace ruvdat
