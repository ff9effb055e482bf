#include "simengine/look_schedule.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/rounding.h"
#include "simengine/step_schedule.h"

namespace simengine {
namespace {

LookSchedule scheduleOf(std::initializer_list<float> ps) {
  return LookSchedule::ofEachTest(std::span<const float>(ps.begin(), ps.size()));
}

std::vector<std::string> linesOf(const LookSchedule& s, const PsLines& form) {
  std::vector<std::string> lines;
  struct Collect final : console::LineWriter {
    std::string text;
    void put(std::string_view cp437) override { text += cp437; }
    void putLineEnd() override { text += '\n'; }
  } out;
  s.writePs(form, [&out](const auto&... items) { writeLine(out, items...); });
  std::size_t start = 0;
  for (std::size_t end; (end = out.text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.text.substr(start, end - start));
  return lines;
}

TEST(LookSchedule, LinesHoldThreeTestsAndFitTheConsole) {
  const LookSchedule s = scheduleOf({5.214987e-6f, 0.0006941f, 0.0043906f, 0.0121895f, 0.025f});
  const std::vector<std::string> lines = linesOf(s, TwoPsLine::zoned("  P's:"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kScheduleHeading);
  EXPECT_EQ(lines[1], "    Test 1: 5.214987E-06   Test 2: .0006941   Test 3: .0043906 ");
  EXPECT_EQ(lines[2], "    Test 4: .0121895   Test 5: .025 ");
  EXPECT_EQ(linesOf(s, PsLines(TwoPsLine::zoned("  P's:"), "  Final:")),
            std::vector<std::string>{"  Final: .025 "});

  // The widest: three-digit test numbers and P's in exponent form.
  const std::vector<float> ps(kMaxScheduledTests, 1.234567e-5f);
  const LookSchedule wide = LookSchedule::ofEachTest(ps);
  EXPECT_LE(scheduleLine(wide, 98).size(), 80u) << scheduleLine(wide, 98);
  EXPECT_EQ(scheduleLine(wide, 100), "    Test 100: 1.234567E-05 ");
}

TEST(LookSchedule, EachTestTakesItsOwnP) {
  const LookSchedule s = scheduleOf({0.001f, 0.002f, 0.003f});
  EXPECT_EQ(s.pOfTest(1, false), 0.001f);
  EXPECT_EQ(s.pOfTest(2, false), 0.002f);
  EXPECT_EQ(s.pOfTest(3, true), 0.003f);
  EXPECT_EQ(s.pOfTest(2, true), 0.003f);
  // Beyond the interim tests of the schedule: the last interim P.
  EXPECT_EQ(s.pOfTest(5, false), 0.002f);
  EXPECT_EQ(scheduleOf({0.01f}).pOfTest(1, false), 0.01f);
  // Two P's: every interim test takes the first.
  const LookSchedule two = LookSchedule::ofTwoPs(0.01f, 0.04f);
  EXPECT_EQ(two.pOfTest(1, false), 0.01f);
  EXPECT_EQ(two.pOfTest(7, false), 0.01f);
  EXPECT_EQ(two.pOfTest(8, true), 0.04f);
}

TEST(LookSchedule, TwoPsStandOnOneLine) {
  const LookSchedule two = LookSchedule::ofTwoPs(0.01f, 0.04f);
  EXPECT_EQ(linesOf(two, TwoPsLine::zoned("  P's:")),
            std::vector<std::string>{"  P's: .01     .04 "});
  EXPECT_EQ(linesOf(two, TwoPsLine::gapped("  P's:", " - ")),
            std::vector<std::string>{"  P's: .01  -  .04 "});
  EXPECT_EQ(linesOf(two, PsLines(TwoPsLine::adjacent("  P's:"), "  Final:")),
            std::vector<std::string>{"  P's: .01  .04 "});
}

// Automatic code 1: two P's both take the increment; a P for each test is
// scaled from the first raised schedule, each P as shown.
TEST(LookSchedule, RaiseKeepsTheShapeOfASchedule) {
  LookSchedule two = LookSchedule::ofTwoPs(0.01f, 0.02f);
  PRaise raise;
  raise.begin(two);
  ASSERT_TRUE(raise.raise(two, 0.01f, 1));
  EXPECT_EQ(two.interimP(), 0.02f);
  EXPECT_EQ(two.finalP(), 0.03f);

  LookSchedule each = scheduleOf({0.001f, 0.004f, 0.01f});
  PRaise scaled;
  scaled.begin(each);
  ASSERT_TRUE(scaled.raise(each, 0.01f, 2));
  EXPECT_EQ(each.looks()[0].nominalP, 0.002f);
  EXPECT_EQ(each.looks()[1].nominalP, 0.008f);
  EXPECT_EQ(each.finalP(), 0.02f);
  // The final P passes 0.1: the automatic sets end.
  ASSERT_TRUE(scaled.raise(each, 0.05f, 2));
  EXPECT_EQ(each.finalP(), 0.07f);
  EXPECT_FALSE(scaled.raise(each, 0.05f, 2));
  // An increment too small to change a P ends them too.
  EXPECT_FALSE(raise.raise(two, 1e-12f, 1));
}

// The engine's own schedule is the judge: sizeHoldsTests says yes exactly
// where it makes all the tests.
TEST(LookSchedule, SizeHoldsTestsWhereTheEngineMakesThemAll) {
  for (int tests = 1; tests <= 14; ++tests) {
    for (int n = 2; n <= 400; ++n) {
      SetDescription spec;
      spec.maxSampleSize = static_cast<float>(n);
      spec.interimTests = static_cast<float>(tests - 1);
      spec.interimStep = console::roundHalfEven(spec.maxSampleSize / static_cast<float>(tests));
      const StepSchedule schedule = makeStepSchedule(spec);
      int made = 0;
      for (int s = 1; s <= schedule.steps; ++s) made += schedule.testAt[s] ? 1 : 0;
      EXPECT_EQ(sizeHoldsTests(spec.maxSampleSize, tests), made == tests)
          << tests << " tests, size " << n;
    }
  }
  EXPECT_FALSE(sizeHoldsTests(20.5f, 2));
  EXPECT_FALSE(sizeHoldsTests(1, 1));
}

// A size that does not hold the tests names the nearest that do; the sizes
// between two that hold need not hold (20 tests: 21 to 29, then 39 on).
TEST(LookSchedule, NearestSizesThatHoldTheTests) {
  const struct {
    int tests;
    float typed;
    std::optional<float> below, above;
  } cases[] = {
      {5, 8, 7, 9},  // 7: a test at every step from 2; 8: spaced by 2, one short
      {3, 2, std::nullopt, 4},
      {20, 35, 29, 39},
      {100, 100, std::nullopt, 101},
      {100, 4950, 4949, 4951},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(sizeHoldsTests(c.typed, c.tests)) << c.tests << " at " << c.typed;
    const NearestSizes n = nearestSizesHolding(c.tests, c.typed);
    EXPECT_EQ(n.below, c.below) << c.tests << " at " << c.typed;
    EXPECT_EQ(n.above, c.above) << c.tests << " at " << c.typed;
  }
  // The sizes the smallest-size rule refused though they hold the tests.
  EXPECT_TRUE(sizeHoldsTests(100, 20));
  EXPECT_TRUE(sizeHoldsTests(30, 10));
  EXPECT_TRUE(sizeHoldsTests(101, 100));
}

}  // namespace
}  // namespace simengine
