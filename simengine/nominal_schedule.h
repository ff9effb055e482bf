#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/line_writer.h"
#include "simengine/ruv_dat_lines.h"

// A nominal P for each test of a set (--nominal-p), and the lines that show
// it. The same lines stand in the specification block on the screen and in
// RUV.DAT, in the report and on the halt screen, and ruvdat reads them back.

namespace simengine {

/// The most tests a schedule gives a P of its own.
inline constexpr int kMaxScheduledTests = console::kMaxNominalPs;

/// A nominal P for each test of a set, in order, the last for the final
/// test. Without one (no tests) a set has one P for every interim test and
/// one for the final test.
struct NominalSchedule {
  int tests = 0;  ///< 0: no schedule.
  std::array<float, kMaxScheduledTests> p{};

  bool given() const { return tests > 0; }
  float final() const { return p[static_cast<std::size_t>(tests - 1)]; }
  /// The P of test `k` (1 for the first); a test beyond the schedule's
  /// interim tests takes the last interim P, the final test the final P.
  float ofTest(int k, bool finalTest) const;
};

/// The schedule of the P's in order (at most kMaxScheduledTests of them).
NominalSchedule scheduleOf(std::span<const float> ps);

/// The heading above a schedule's P's.
using ruv_dat::kScheduleHeading;
/// Before the number of a test on the lines below the heading.
inline constexpr std::string_view kScheduleTestLabel = ruv_dat::kScheduleTestText;
/// Tests on a line below the heading: three of the widest ("  Test 100:"
/// and a P in exponent form) fill 77 columns.
inline constexpr int kScheduledTestsPerLine = 3;

/// The schedule's lines below the heading: "    Test 1: .0000052   Test 2:
/// .0006941   Test 3: .0043906 ", three tests a line; `line` is handed each
/// line's text.
template <class Line>
void scheduleLines(const NominalSchedule& schedule, Line&& line);

/// The heading, then scheduleLines: what stands for the line of the two
/// P's wherever a set with a schedule shows its P's.
template <class Line>
void scheduleBlock(const NominalSchedule& schedule, Line&& line);

/// One line of scheduleLines: tests first to first + 2 (from 1).
std::string scheduleLine(const NominalSchedule& schedule, int first);

template <class Line>
void scheduleLines(const NominalSchedule& schedule, Line&& line) {
  for (int first = 1; first <= schedule.tests; first += kScheduledTestsPerLine)
    line(scheduleLine(schedule, first));
}

template <class Line>
void scheduleBlock(const NominalSchedule& schedule, Line&& line) {
  line(std::string(kScheduleHeading));
  scheduleLines(schedule, line);
}

/// Whether `tests` tests are all made with a maximum sample size of n: the
/// final test at n and `tests` - 1 interim tests before it, spaced by n /
/// `tests` rounded to the nearest whole number, halves to the even
/// neighbour, as the dialogues and the automatic sets space them (none at
/// step 1). Interim tests that would fall on or after the final step merge
/// into the final test or are never made.
bool sizeHoldsTests(float maxSampleSize, int tests);

/// The smallest maximum sample size from which on every size up to `limit`
/// holds `tests` tests; above `limit` when none does.
float smallestSizeForTests(int tests, float limit);

/// The smallest maximum sample size a dialogue takes: that from which on
/// every size up to kLargestMaxSampleSize holds the schedule's tests, and 2
/// without a schedule.
float smallestMaxSampleSize(const NominalSchedule& schedule);

/// The line by which a dialogue refuses a maximum sample size below
/// smallestSizeForTests: "  ### 5 tests (--nominal-p) need a maximum sample
/// size of at least 15 - !".
void writeSizeRule(console::LineWriter& w, int tests, float smallest);

/// The line by which a dialogue refuses a number of interim tests other than
/// one less than the schedule's tests: "  ### --nominal-p gives 5 P's: the
/// number of interim tests must be 4 - !".
void writeInterimTestsRule(console::LineWriter& w, int tests);

}  // namespace simengine
