/*
 * Holds the P's of a set's tests, either one interim P and one final P or a P for each test, and
 * works out which P a test takes, which sample sizes have room for the tests and how the P's rise
 * between sets. In both forms the last look is the final test; eachTest_ tells them apart.
 * PRaise::begin must come before PRaise::raise, which counts from the values begin stored. The
 * size check also drives the search for the nearest sizes, whose result writeSizeRule puts into
 * words.
 */
#include "simengine/look_schedule.h"

#include <algorithm>
#include <cmath>

#include "console/number_format.h"
#include "console/rounding.h"
#include "simengine/detail_ranges.h"

namespace simengine {

LookSchedule LookSchedule::ofTwoPs(float interimP, float finalP) {
  LookSchedule schedule;
  schedule.looks_[0].nominalP = interimP;
  schedule.looks_[1].nominalP = finalP;
  return schedule;
}

// An empty list gives the default schedule, not one without looks, and P's past kMaxScheduledTests
// are dropped. The last P kept becomes the final test's.
LookSchedule LookSchedule::ofEachTest(std::span<const float> ps) {
  LookSchedule schedule;
  if (ps.empty()) return schedule;
  schedule.eachTest_ = true;
  schedule.looks_.clear();
  for (const float p : ps.first(std::min<std::size_t>(ps.size(), kMaxScheduledTests)))
    schedule.looks_.emplace_back().nominalP = p;
  return schedule;
}

LookSchedule LookSchedule::cleared() const {
  LookSchedule schedule = *this;
  for (Look& look : schedule.looks_) look.nominalP = 0;
  return schedule;
}

float LookSchedule::pOfTest(int k, bool finalTest) const {
  if (finalTest) return finalP();
  // Two P's are a schedule of one interim look and the final one: every
  // interim test takes the first.
  const int interim = std::max(static_cast<int>(looks_.size()) - 1, 1);
  // Interim tests beyond the schedule repeat its last interim P: with three P's, interim is 2, so
  // test 5 takes the second.
  return looks_[static_cast<std::size_t>(std::clamp(k, 1, interim) - 1)].nominalP;
}

std::optional<float> LookSchedule::interimTestsNeeded() const {
  if (!eachTest_) return std::nullopt;
  return static_cast<float>(looks_.size() - 1);
}

bool LookSchedule::heldBy(float maxSampleSize) const {
  return !eachTest_ || sizeHoldsTests(maxSampleSize, static_cast<int>(looks_.size()));
}

std::string scheduleLine(const LookSchedule& schedule, int first) {
  std::vector<float> ps;
  for (const Look& look : schedule.looks()) ps.push_back(look.nominalP);
  return testValuesLine(ps, first);
}

// Tests count from 1, so test k reads place k - 1; a first beyond the values leaves just the two
// leading blanks.
std::string testValuesLine(const std::vector<float>& values, int first) {
  std::string text = "  ";
  const int last = std::min(static_cast<int>(values.size()), first + kScheduledTestsPerLine - 1);
  for (int k = first; k <= last; ++k) {
    text += kScheduleTestLabel;
    text += std::to_string(k);
    text += ':';
    text += console::formatNumber(values[static_cast<std::size_t>(k - 1)]);
  }
  return text;
}

LookSchedule LookSchedule::withLooks(std::span<const float> steps,
                                     std::span<const float> futility) const {
  LookSchedule schedule = *this;
  schedule.steps_.assign(steps.begin(), steps.end());
  // Kept apart from steps_ so that each scaling starts from the steps as given and rounding does
  // not build up.
  schedule.givenSteps_ = schedule.steps_;
  schedule.futility_.assign(futility.begin(), futility.end());
  return schedule;
}

void LookSchedule::scaleLooksTo(float maxSampleSize) {
  if (givenSteps_.empty()) return;
  const double last = givenSteps_.back();
  std::vector<float> scaled;
  for (std::size_t k = 0; k < givenSteps_.size(); ++k) {
    const bool final = k + 1 == givenSteps_.size();
    // Steps 10, 20, 40 scaled to a size of 30 become 8 (7.5 rounded up), 15 and 30.
    float step = final
                     ? maxSampleSize
                     : static_cast<float>(std::floor(givenSteps_[k] * maxSampleSize / last + 0.5));
    // Steps rounded together are pushed apart: the first is at least 2 and each later one at least
    // 1 above its predecessor.
    const float lowest = scaled.empty() ? 2.0f : scaled.back() + 1;
    if (step < lowest) step = lowest;
    scaled.push_back(step);
  }
  steps_ = std::move(scaled);
}

std::string scheduleGapLine(int first, int last) {
  return "    ... Tests " + std::to_string(first) + " to " + std::to_string(last) + ": see RUV.DAT";
}

void PRaise::begin(const LookSchedule& schedule) {
  from_ = schedule;
  interim_ = schedule.interimP();
  final_ = schedule.finalP();
}

// False ends the raising: the increment changed nothing, or a P left the range above 0 up to .1.
// In the second case the schedule already holds the new P's.
bool PRaise::raise(LookSchedule& schedule, float increment, float interimTests) {
  std::vector<Look>& looks = schedule.looks_;
  const float interimBefore = interim_;
  const float finalBefore = final_;
  if (schedule.eachTest_) {
    final_ = final_ + increment;
    if (final_ == finalBefore) return false;
    // All P's keep their ratio to the final one: .01, .02, .05 raised by .05 give a factor of 2,
    // so .02, .04, .1. Working from the starting P's keeps the rounding of asShown out of the next
    // raise.
    const float factor = final_ / from_.finalP();
    bool inRange = final_ > 0 && !(final_ > 0.1f);
    for (std::size_t k = 0; k + 1 < looks.size(); ++k) {
      const float raised = from_.looks_[k].nominalP * factor;
      looks[k].nominalP = console::asShown(raised);
      inRange = inRange && raised > 0 && !(raised > 0.1f);
    }
    looks.back().nominalP = console::asShown(final_);
    return inRange;
  }
  interim_ = interim_ + increment;
  final_ = final_ + increment;
  if (interim_ == interimBefore && final_ == finalBefore) return false;
  looks.front().nominalP = console::asShown(interim_);
  looks.back().nominalP = console::asShown(final_);
  if (interim_ > 0.1f || final_ > 0.1f) return false;
  // No t has a tail of 0 or below: such a P allows no test.
  return final_ > 0 && (interim_ > 0 || interimTests <= 0);
}

bool sizeHoldsTests(float maxSampleSize, int tests) {
  const float n = maxSampleSize;
  if (!(n >= 2) || std::trunc(n) != n) return false;
  if (tests <= 1) return true;
  const float spacing = console::roundHalfEven(n / static_cast<float>(tests));
  // Interim tests fall on the multiples of the spacing below n, or, with a
  // spacing of 1 or less, on every step from 2 on.
  const float made = spacing >= 2 ? std::floor((n - 1) / spacing) : n - 2;
  return made >= static_cast<float>(tests - 1);
}

// Walks outward one size at a time, since a larger size may hold fewer tests: for 4 tests and size
// 6 it finds 5 and 7. A side without a fitting size stays empty.
NearestSizes nearestSizesHolding(int tests, float maxSampleSize) {
  NearestSizes nearest;
  const float from = std::trunc(maxSampleSize);
  // A whole size is itself left out, while a fractional one such as 6.5 starts at 6.
  for (float n = std::min(from == maxSampleSize ? from - 1 : from,
                          static_cast<float>(kLargestMaxSampleSize));
       n >= 2; n -= 1) {
    if (sizeHoldsTests(n, tests)) {
      nearest.below = n;
      break;
    }
  }
  for (float n = std::max(from + 1, 2.0f); n <= static_cast<float>(kLargestMaxSampleSize); n += 1) {
    if (sizeHoldsTests(n, tests)) {
      nearest.above = n;
      break;
    }
  }
  return nearest;
}

void writeSizeRule(console::LineWriter& w, int tests, const NearestSizes& nearest) {
  const auto count = static_cast<float>(tests);
  if (nearest.below && nearest.above) {
    writeLine(w, "  ###", count, "tests (--nominal-p) fit a maximum sample size of", *nearest.below,
              "or", *nearest.above, "- !");
  } else if (nearest.above) {
    writeLine(w, "  ###", count, "tests (--nominal-p) need a maximum sample size of at least",
              *nearest.above, "- !");
  } else if (nearest.below) {
    writeLine(w, "  ###", count, "tests (--nominal-p) need a maximum sample size of at most",
              *nearest.below, "- !");
  }
}

void writeInterimTestsRule(console::LineWriter& w, int tests) {
  writeLine(w, "  ### --nominal-p gives", static_cast<float>(tests),
            "P's: the number of interim tests must be", static_cast<float>(tests - 1), "- !");
}

}  // namespace simengine
