/*
 * Checks the schedule's text lines, its choice of a P for each test and its sample size rules. The
 * size rule is compared with the schedule that makeTestSchedule builds, so a change to the spacing
 * in one place without the other fails here. The smallest sizes are then pinned for a few numbers
 * of tests.
 */
#include "simengine/nominal_schedule.h"

#include <gtest/gtest.h>

#include "console/rounding.h"
#include "simengine/test_schedule.h"

namespace simengine {
namespace {

NominalSchedule scheduleOf(std::initializer_list<float> ps) {
  // The qualified name is needed: inside the unnamed namespace this overload hides the one that
  // takes a span. The list's values outlive the call, and the schedule keeps copies.
  return simengine::scheduleOf(std::span<const float>(ps.begin(), ps.size()));
}

TEST(NominalSchedule, LinesHoldThreeTestsAndFitTheConsole) {
  const NominalSchedule s = scheduleOf({5.214987e-6f, 0.0006941f, 0.0043906f, 0.0121895f, 0.025f});
  std::vector<std::string> lines;
  scheduleLines(s, [&lines](std::string line) { lines.push_back(std::move(line)); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "    Test 1: 5.214987E-06   Test 2: .0006941   Test 3: .0043906 ");
  EXPECT_EQ(lines[1], "    Test 4: .0121895   Test 5: .025 ");

  // The widest: three-digit test numbers and P's in exponent form.
  NominalSchedule wide;
  wide.tests = kMaxScheduledTests;
  wide.p.fill(1.234567e-5f);
  // Tests 98 to 100 are the widest line: 2 blanks and three items of 25 characters make 77.
  EXPECT_LE(scheduleLine(wide, 98).size(), 80u) << scheduleLine(wide, 98);
  EXPECT_EQ(scheduleLine(wide, 100), "    Test 100: 1.234567E-05 ");
}

TEST(NominalSchedule, EachTestTakesItsOwnP) {
  const NominalSchedule s = scheduleOf({0.001f, 0.002f, 0.003f});
  EXPECT_EQ(s.ofTest(1, false), 0.001f);
  EXPECT_EQ(s.ofTest(2, false), 0.002f);
  EXPECT_EQ(s.ofTest(3, true), 0.003f);
  // The final flag outweighs the number: test 2 as the final one takes .003, not .002.
  EXPECT_EQ(s.ofTest(2, true), 0.003f);
  // Beyond the interim tests of the schedule: the last interim P.
  EXPECT_EQ(s.ofTest(5, false), 0.002f);
  EXPECT_EQ(scheduleOf({0.01f}).ofTest(1, false), 0.01f);
}

// The engine's own schedule is the judge: sizeHoldsTests says yes exactly
// where it makes all the tests.
TEST(NominalSchedule, SizeHoldsTestsWhereTheEngineMakesThemAll) {
  for (int tests = 1; tests <= 14; ++tests) {
    for (int n = 2; n <= 400; ++n) {
      SetDescription spec;
      spec.maxSampleSize = static_cast<float>(n);
      spec.interimTests = static_cast<float>(tests - 1);
      // Must round as sizeHoldsTests does, or the two would disagree at halves: 5 / 2 = 2.5 gives
      // a spacing of 2.
      spec.interimStep = console::roundHalfEven(spec.maxSampleSize / static_cast<float>(tests));
      const TestSchedule schedule = makeTestSchedule(spec);
      int made = 0;
      // Steps count from 1, and the final test is among those counted, hence the comparison with
      // tests and not tests - 1.
      for (int s = 1; s <= schedule.steps; ++s) made += schedule.testAt[s] ? 1 : 0;
      EXPECT_EQ(sizeHoldsTests(spec.maxSampleSize, tests), made == tests)
          << tests << " tests, size " << n;
    }
  }
  EXPECT_FALSE(sizeHoldsTests(20.5f, 2));
  EXPECT_FALSE(sizeHoldsTests(1, 1));
}

TEST(NominalSchedule, SmallestSizeHoldsEveryLargerOne) {
  const struct {
    int tests;
    float smallest;
  } cases[] = {{1, 2}, {2, 3}, {3, 4}, {5, 9}, {6, 11}};
  for (const auto& c : cases) {
    const float smallest = smallestSizeForTests(c.tests, 10000);
    EXPECT_EQ(smallest, c.smallest) << c.tests;
    // The size just below must fail, which shows that the search stopped no earlier than it had
    // to.
    EXPECT_FALSE(sizeHoldsTests(smallest - 1, c.tests)) << c.tests;
  }
  // The most tests fit below the largest maximum sample size.
  EXPECT_LE(smallestSizeForTests(kMaxScheduledTests, 10000), 10000);
  // Size 8 itself cannot hold 5 tests, so the search ends at once with limit + 1 = 9.
  EXPECT_GT(smallestSizeForTests(5, 8), 8);
}

}  // namespace
}  // namespace simengine
