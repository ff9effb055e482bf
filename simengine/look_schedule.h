#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_writer.h"
#include "simengine/line_items.h"
#include "simengine/ruv_dat_lines.h"
#include "simengine/simulator_options.h"

// The looks of a set: the tests an experiment that is not yet significant
// goes through, each with its nominal P. One schedule carries the P's of a
// set whichever way they were given (the dialogue's two P's, or a P for each
// test on the command line), and writes every line that lists them: the
// specification block on the screen and in RUV.DAT, the report, the halt
// screen; ruvdat reads the same lines back.

namespace simengine {

/// The most looks a schedule lists one by one (--nominal-p).
inline constexpr int kMaxScheduledTests = kMaxNominalPs;

/// One look: a test at a step of the experiment with its nominal P.
struct Look {
  /// The per-group sample size at which the test is made; 0 where the set's
  /// spacing of the interim tests places it (every look today).
  float step = 0;
  float nominalP = 0;  ///< The one-sided P the test rejects at.
  /// The P of a futility bound: an experiment whose P is above it would
  /// stop there. Not used yet: no look has one.
  std::optional<float> futilityP;
};

/// How a line of the two P's reads: the text before them, and between them
/// a print zone, a text or nothing.
struct TwoPsLine {
  enum class Between { zone, text, nothing };
  std::string_view text;
  Between between = Between::zone;
  std::string_view gap = {};

  static constexpr TwoPsLine zoned(std::string_view before) { return {before, Between::zone, {}}; }
  static constexpr TwoPsLine gapped(std::string_view before, std::string_view between) {
    return {before, Between::text, between};
  }
  static constexpr TwoPsLine adjacent(std::string_view before) {
    return {before, Between::nothing, {}};
  }
};

/// The lines by which a set's P's are shown at one place of a screen or of
/// RUV.DAT.
struct PsLines {
  // NOLINTNEXTLINE(google-explicit-constructor): the usual form is two P's.
  constexpr PsLines(TwoPsLine two, std::string_view finalOnly = {}, int most = 0)
      : twoPs(two), finalPOnly(finalOnly), mostLines(most) {}
  TwoPsLine twoPs;  ///< The P's given as two: one line.
  /// A P for each test: empty, the heading and the lines of the tests;
  /// else one line of this text and the final test's P.
  std::string_view finalPOnly;
  /// The most lines the heading and the lines of the tests take (at least
  /// 5); 0, no limit. A longer schedule shows its first and last tests
  /// around a line that names those left out (scheduleGapLine).
  int mostLines;
};

/// The schedule of the looks of a set. Given as two P's (the dialogue) it
/// holds two looks, the first standing for every interim test; given as a P
/// for each test (--nominal-p), a look for each. Which of the two it is, is
/// known here alone: the rest of the suite asks it for P's, lines and rules.
class LookSchedule {
 public:
  /// Two P's of 0, as before any is asked.
  LookSchedule() = default;
  /// The dialogue's two P's: one for each interim test, one for the final.
  static LookSchedule ofTwoPs(float interimP, float finalP);
  /// A P for each test, in order, the last for the final test (at most
  /// kMaxScheduledTests of them); none: two P's of 0.
  static LookSchedule ofEachTest(std::span<const float> ps);

  /// The same form with every P 0: what a run shows before a set is done.
  LookSchedule cleared() const;

  /// The same schedule with its tests at `steps` (--looks: strictly
  /// increasing, the last the maximum sample size; empty: at the set's
  /// spacing) and, for each interim test, the P above which an experiment
  /// stops for futility (--futility-p; empty: none).
  LookSchedule withLooks(std::span<const float> steps, std::span<const float> futility) const;
  /// The steps of the tests where they are chosen; empty at the spacing.
  const std::vector<float>& chosenSteps() const { return steps_; }
  /// The futility P of each interim test; empty without futility bounds.
  const std::vector<float>& futilityPs() const { return futility_; }
  /// The futility P of interim test `k` (1 for the first), if it has one.
  std::optional<float> futilityOfTest(int k) const {
    if (k < 1 || k > static_cast<int>(futility_.size())) return std::nullopt;
    return futility_[static_cast<std::size_t>(k - 1)];
  }
  /// Automatic code 3: the chosen steps as given, scaled so that the last
  /// is `maxSampleSize` and the others in proportion (rounded to whole
  /// steps, halves up, and kept strictly increasing from 2).
  void scaleLooksTo(float maxSampleSize);
  /// The lines of the chosen steps and of the futility P's, for the
  /// specification block; nothing for a schedule with neither.
  template <class Line>
  void writeLooks(Line&& line) const;

  const std::vector<Look>& looks() const { return looks_; }
  /// The P of the first interim test, and of the final test.
  float interimP() const { return looks_.front().nominalP; }
  float finalP() const { return looks_.back().nominalP; }
  /// The P of test `k` (1 for the first); a test beyond the schedule's
  /// interim tests takes the last interim P, the final test the final P.
  float pOfTest(int k, bool finalTest) const;

  /// Whether the dialogue asks the P's: two P's are asked, a P for each
  /// test comes from the command line.
  bool asksPs() const { return !eachTest_; }
  /// The number of tests the schedule lists one by one; 0 for two P's.
  int listedTests() const { return eachTest_ ? static_cast<int>(looks_.size()) : 0; }
  /// The number of interim tests the schedule needs, where it fixes it.
  std::optional<float> interimTestsNeeded() const;
  /// Whether a maximum sample size of n makes every test of the schedule.
  bool heldBy(float maxSampleSize) const;
  /// Whether a single interim test must fall before the final step.
  bool interimTestBeforeFinal() const { return eachTest_; }

  /// The lines that list the P's, at the place `form` describes; `line` is
  /// handed each line's items (texts, numbers, zones) and writes them.
  template <class Line>
  void writePs(const PsLines& form, Line&& line) const;

  /// The heading and the lines of a schedule of a P for each test, in at
  /// most `mostLines` lines (0: no limit).
  template <class Line>
  void writeEachTest(Line&& line, int mostLines = 0) const;

 private:
  friend class PRaise;
  bool eachTest_ = false;
  std::vector<Look> looks_{Look{}, Look{}};
  std::vector<float> steps_;
  std::vector<float> givenSteps_;  // as given, which every raise scales from
  std::vector<float> futility_;
};

/// Automatic code 1: the P's raised set by set, the sums going on from
/// those of the first raised set.
class PRaise {
 public:
  /// Begins from the schedule of the first raised set.
  void begin(const LookSchedule& schedule);
  /// Adds `increment` and gives `schedule` the raised P's, each as its lines
  /// show it: two P's both take the increment; a P for each test is scaled
  /// by one factor, so that the final P grows by the increment and the
  /// schedule keeps its shape (the factor goes from the first raised
  /// schedule, so that no rounding adds up from set to set). False when the
  /// automatic sets end: no P changes (they would repeat the same set
  /// without end), or one passes 0.1 or falls to 0 or below (an interim P
  /// only where `interimTests` are made).
  bool raise(LookSchedule& schedule, float increment, float interimTests);

 private:
  LookSchedule from_;
  float interim_ = 0, final_ = 0;
};

/// The heading above a schedule's P's.
using ruv_dat::kScheduleHeading;
/// Before the number of a test on the lines below the heading.
inline constexpr std::string_view kScheduleTestLabel = ruv_dat::kScheduleTestText;
/// Tests on a line below the heading: three of the widest ("  Test 100:"
/// and a P in exponent form) fill 77 columns.
inline constexpr int kScheduledTestsPerLine = 3;

/// One line of a schedule of a P for each test: tests first to first + 2
/// (from 1), "    Test 1: .0000052   Test 2: .0006941   Test 3: .0043906 ".
std::string scheduleLine(const LookSchedule& schedule, int first);

/// One line of numbers by test, tests first to first + 2 (from 1) of
/// `values`: "    Test 1: 60   Test 2: 120   Test 3: 200 ".
std::string testValuesLine(const std::vector<float>& values, int first);

template <class Line>
void LookSchedule::writeLooks(Line&& line) const {
  auto list = [&line](std::string_view heading, const std::vector<float>& values) {
    if (values.empty()) return;
    line(std::string(heading));
    for (int first = 1; first <= static_cast<int>(values.size()); first += kScheduledTestsPerLine)
      line(testValuesLine(values, first));
  };
  list(ruv_dat::kLooksHeading, steps_);
  list(ruv_dat::kFutilityHeading, futility_);
}

/// The line that stands for the tests `first` to `last` of a schedule
/// whose lines are cut short: "    ... Tests 10 to 96: see RUV.DAT".
std::string scheduleGapLine(int first, int last);

template <class Line>
void LookSchedule::writeEachTest(Line&& line, int mostLines) const {
  line(std::string(kScheduleHeading));
  const int tests = static_cast<int>(looks_.size());
  const int testLines = (tests + kScheduledTestsPerLine - 1) / kScheduledTestsPerLine;
  if (mostLines <= 0 || 1 + testLines <= mostLines) {
    for (int first = 1; first <= tests; first += kScheduledTestsPerLine)
      line(scheduleLine(*this, first));
    return;
  }
  // The heading, the gap line and the last two lines of tests take 4.
  const int head = std::max(mostLines - 4, 1);
  for (int l = 0; l < head; ++l) line(scheduleLine(*this, 1 + l * kScheduledTestsPerLine));
  const int tailFirst = 1 + (testLines - 2) * kScheduledTestsPerLine;
  line(scheduleGapLine(1 + head * kScheduledTestsPerLine, tailFirst - 1));
  line(scheduleLine(*this, tailFirst));
  line(scheduleLine(*this, tailFirst + kScheduledTestsPerLine));
}

template <class Line>
void LookSchedule::writePs(const PsLines& form, Line&& line) const {
  if (eachTest_) {
    if (form.finalPOnly.empty())
      writeEachTest(line, form.mostLines);
    else
      line(form.finalPOnly, finalP());
  } else if (form.twoPs.between == TwoPsLine::Between::zone) {
    line(form.twoPs.text, interimP(), Zone{}, finalP());
  } else if (form.twoPs.between == TwoPsLine::Between::text) {
    line(form.twoPs.text, interimP(), form.twoPs.gap, finalP());
  } else {
    line(form.twoPs.text, interimP(), finalP());
  }
}

/// Whether `tests` tests are all made with a maximum sample size of n: the
/// final test at n and `tests` - 1 interim tests before it, spaced by n /
/// `tests` rounded to the nearest whole number, halves to the even
/// neighbour, as the dialogues and the automatic sets space them (none at
/// step 1). Interim tests that would fall on or after the final step merge
/// into the final test or are never made.
bool sizeHoldsTests(float maxSampleSize, int tests);

/// The maximum sample sizes nearest to one that does not hold a schedule's
/// tests, below and above it, that do (from 2 to kLargestMaxSampleSize).
struct NearestSizes {
  std::optional<float> below;
  std::optional<float> above;
};
NearestSizes nearestSizesHolding(int tests, float maxSampleSize);

/// The line by which a dialogue refuses a maximum sample size that does not
/// hold the schedule's tests, naming the nearest that do: "  ### 20 tests
/// (--nominal-p) fit a maximum sample size of 29 or 39 - !"; with none
/// below it "... need a maximum sample size of at least 15 - !", with none
/// above it "... of at most 9998 - !".
void writeSizeRule(console::LineWriter& w, int tests, const NearestSizes& nearest);

/// The line by which a dialogue refuses a number of interim tests other than
/// one less than the schedule's tests: "  ### --nominal-p gives 5 P's: the
/// number of interim tests must be 4 - !".
void writeInterimTestsRule(console::LineWriter& w, int tests);

}  // namespace simengine
