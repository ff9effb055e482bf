/*
 * Keeps the nominal P's of a set's tests, renders them as text and works out which maximum sample
 * sizes leave room for all the tests. The size questions build on one another:
 * smallestMaxSampleSize asks smallestSizeForTests, which tries sizes with sizeHoldsTests.
 */
#include "simengine/nominal_schedule.h"

#include <algorithm>
#include <cmath>

#include "console/number_format.h"
#include "console/rounding.h"
#include "simengine/detail_ranges.h"
#include "simengine/engine_lines.h"

namespace simengine {

// A final test ignores k but needs a given schedule, since final() reads place tests - 1. With 3
// tests, interim k = 5 is clamped to 2 and takes p[1]; with a single test, k = 1 takes p[0], the
// final P.
float NominalSchedule::ofTest(int k, bool finalTest) const {
  if (finalTest) return final();
  const int interim = std::max(tests - 1, 1);
  return p[static_cast<std::size_t>(std::clamp(k, 1, interim) - 1)];
}

NominalSchedule scheduleOf(std::span<const float> ps) {
  NominalSchedule schedule;
  // P's beyond the array's capacity are dropped; an empty span leaves tests at 0, which means no
  // schedule.
  for (const float p : ps.first(std::min<std::size_t>(ps.size(), kMaxScheduledTests)))
    schedule.p[static_cast<std::size_t>(schedule.tests++)] = p;
  return schedule;
}

std::string scheduleLine(const NominalSchedule& schedule, int first) {
  std::string text = "  ";
  const int last = std::min(schedule.tests, first + kScheduledTestsPerLine - 1);
  for (int k = first; k <= last; ++k) {
    text += kScheduleTestLabel;
    text += std::to_string(k);
    text += ':';
    text += console::formatNumber(schedule.p[static_cast<std::size_t>(k - 1)]);
  }
  return text;
}

bool sizeHoldsTests(float maxSampleSize, int tests) {
  const float n = maxSampleSize;
  if (!(n >= 2) || std::trunc(n) != n) return false;
  if (tests <= 1) return true;
  const float spacing = console::roundHalfEven(n / static_cast<float>(tests));
  // Interim tests fall on the multiples of the spacing below n, or, with a
  // spacing of 1 or less, on every step from 2 on.
  const float made = spacing >= 2 ? std::floor((n - 1) / spacing) : n - 2;
  // For 5 tests, size 8 has spacing 2 and only 3 interim places (2, 4, 6), too few; size 9 has 4.
  return made >= static_cast<float>(tests - 1);
}

float smallestSizeForTests(int tests, float limit) {
  float smallest = limit + 1;
  // Walks down and stops at the first size that fails, because smaller ones may hold again: 5
  // tests fit sizes 6 and 7 but not 8, so the result is 9.
  for (float n = limit; n >= 2 && sizeHoldsTests(n, tests); n -= 1) smallest = n;
  return smallest;
}

float smallestMaxSampleSize(const NominalSchedule& schedule) {
  return schedule.given() ? smallestSizeForTests(schedule.tests, kLargestMaxSampleSize) : 2;
}

void writeSizeRule(console::LineWriter& w, int tests, float smallest) {
  writeLine(w, "  ###", static_cast<float>(tests),
            "tests (--nominal-p) need a maximum sample size of at least", smallest, "- !");
}

void writeInterimTestsRule(console::LineWriter& w, int tests) {
  writeLine(w, "  ### --nominal-p gives", static_cast<float>(tests),
            "P's: the number of interim tests must be", static_cast<float>(tests - 1), "- !");
}

}  // namespace simengine
