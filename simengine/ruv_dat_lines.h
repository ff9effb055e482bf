#pragma once

// The engine's lines of "RUV.DAT": the texts the engine writes into a set's
// blocks, shared by the simulators that write them and by ruvdat, which reads
// them back. A line is written item by item (texts, numbers in the standard
// rendering, print zones) by console::LineWriter, whose rule also says where
// a number or a zone that does not fit begins a new line in the file.

#include <cstddef>
#include <string_view>

namespace simengine::ruv_dat {

/// The rule above a set's specification block.
inline constexpr std::string_view kRuleLine =
    "  #####################################################################";
/// The line of a set's specification block with the seed, before its digits.
inline constexpr std::string_view kSeedText = "  Seed of the random numbers: ";
/// The file's last line of a set's specification block, after the seed
/// line: the date of the set, year-month-day (kDateLength characters).
inline constexpr std::string_view kDateText = "  Date of the set: ";
inline constexpr std::size_t kDateLength = 10;

/// Specification lines both simulators write, each followed by its numbers.
inline constexpr std::string_view kMaxSampleText = "  Maximum sample (steps) specified: ";
inline constexpr std::string_view kInterimTestsText = "  Number of interim tests: ";
/// Followed by the interim P, a print zone and the final P.
inline constexpr std::string_view kCriticalPsText = "  Critical P's (interim and final):";
/// With a nominal P for each test (--nominal-p) the heading and the lines
/// of the tests stand instead of the line of the two P's, in the
/// specification and in the report: "    Test 1: .0000052   Test 2: ...",
/// kScheduleTestText before each test's number, ':' and its P.
inline constexpr std::string_view kScheduleHeading =
    "  Critical P's, one for each test (the last for the final test):";
inline constexpr std::string_view kScheduleTestText = "  Test ";
/// The start of each line of the tests.
inline constexpr std::string_view kScheduleLineStart = "    Test ";

/// With looks at chosen steps (--looks) the heading and lines of the tests'
/// steps, "    Test 1: 60   Test 2: 120 ...", follow the line of the
/// interim tests; with futility bounds (--futility-p) the heading and lines
/// of the interim tests' futility P's, "    Test 1: .68   Test 2: .175".
inline constexpr std::string_view kLooksHeading = "  Steps of the tests, one for each test:";
inline constexpr std::string_view kFutilityHeading =
    "  Futility P's, one for each interim test (stop when P is above):";

/// The report: its first line, the time of day and the index's template.
inline constexpr std::string_view kEndOfSetText = "  XXX End of set at:";
inline constexpr std::string_view kIndexTemplate = "  Performance Index of set: ###.#";
inline constexpr std::string_view kHoursUsedTemplate =
    "  \xAF\xAF\xAF HOURS used to run set: ###.##";
inline constexpr std::string_view kMinutesUsedTemplate =
    "  \xAF\xAF\xAF MINUTES used to run set: ###.##";
inline constexpr std::string_view kResultTitle = "                    *** Result of simulation ***";

/// A step line: "  Step:" k "  P:" P "  T:" t "  *Power (Pct.):" power "  " cumulative;
/// without a critical t the T item is kStepNoTText; without a test the step
/// number is followed by kStepNoTestText alone.
inline constexpr std::string_view kStepText = "  Step:";
inline constexpr std::string_view kStepPText = "  P:";
inline constexpr std::string_view kStepTText = "  T:";
inline constexpr std::string_view kStepNoTText = "  T: none ";
inline constexpr std::string_view kStepPowerText = "  *Power (Pct.):";
inline constexpr std::string_view kStepCumulativeText = "  ";
inline constexpr std::string_view kStepNoTestText = "  ### No test!";

/// Below the step line of an interim test with a futility bound: the
/// experiments that stopped there for futility in per cent, and the t below
/// which they did.
inline constexpr std::string_view kFutilityStepText = "      Stopped for futility (Pct.):";
inline constexpr std::string_view kFutilityTText = "  T below:";

inline constexpr std::string_view kOverallPowerText = "  *** Overall Power of run (Pct.):";
/// With futility bounds, below the standard error of the power (which is
/// with the futility rule followed): the power where it is not followed.
inline constexpr std::string_view kNonBindingPowerText =
    "  *** Overall Power, futility not followed (Pct.):";
inline constexpr std::string_view kStandardErrorText = "      St. error of Power:";
/// Followed by the interim P, a print zone and the final P.
inline constexpr std::string_view kReportPsText = "  *** Critical P's (interim and final):";

/// The control of method, from its heading to its last line.
inline constexpr std::string_view kControlHeading = "  CONTROL OF METHOD ";
inline constexpr std::string_view kAverageAText = "  # Overall average of observations, A is:";
inline constexpr std::string_view kAverageBText = "  # Overall average of observations, B is:";
inline constexpr std::string_view kObservedShiftText = "  # Observed Shift:";
/// Followed by the maximum, kExtremesGap and the minimum.
inline constexpr std::string_view kExtremesAText = "  # Max. and min. observation, A:";
inline constexpr std::string_view kExtremesBText = "  # Max. and min. observation, B:";
inline constexpr std::string_view kExtremesGap = "   ";
inline constexpr std::string_view kDeviationAText = "  # Overall standard deviation, A:";
inline constexpr std::string_view kDeviationBText = "  # Overall standard deviation, B:";
inline constexpr std::string_view kNormalEnd = "  Normal end of run.";

/// Before an automatic set, after the simulator's own line: the code, a
/// print zone and the increment.
inline constexpr std::string_view kCodeIsText = "  XXX Code is:";
inline constexpr std::string_view kIncrementText = "  Increment:";

/// The end screen's line in the file.
inline constexpr std::string_view kProgramDoneLine =
    "         *** PROGRAM DONE, OR STOPPED BY USER ***";

}  // namespace simengine::ruv_dat
