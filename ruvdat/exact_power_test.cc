#include "ruvdat/exact_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/texts.h"

namespace ruvdat {
namespace {

// RUVB's test at steps 2, 4, ..., 10 with P .05: in 10 per group at .05
// against .05 the level, where 5 normal-theory looks would give 13 %.
const std::vector<StepTest> kSparseLooks = {{2, 0.05}, {4, 0.05}, {6, 0.05}, {8, 0.05}, {10, 0.05}};

TEST(ExactBinomialCumulative, SmallCasesByHand) {
  // At 2 per group T is never above 1 where there is spread: only all 0
  // against all 1 passes the critical t of 2 df, 2.92.
  EXPECT_NEAR(exactBinomialCumulative(0.3, 0.6, {{2, 0.05}})[0], 0.7 * 0.7 * 0.6 * 0.6, 1e-15);
  // At 3 per group and P .1 (critical t 1.53 with 4 df) two tables with
  // spread pass, each with T = 2: no 1 in A against two in B, and one 1 in
  // A against three in B; and all 0 against all 1.
  const double pa = 0.2, pb = 0.7;
  const double expected = std::pow(1 - pa, 3) * 3 * pb * pb * (1 - pb) +
                          3 * pa * (1 - pa) * (1 - pa) * std::pow(pb, 3) +
                          std::pow(1 - pa, 3) * std::pow(pb, 3);
  EXPECT_NEAR(exactBinomialCumulative(pa, pb, {{3, 0.1}})[0], expected, 1e-15);
  // Groups without spread: all 0 against all 1 is significant at the first
  // test, all 0 against all 0 never.
  EXPECT_EQ(exactBinomialCumulative(0.0, 1.0, kSparseLooks), std::vector<double>(5, 1.0));
  EXPECT_EQ(exactBinomialCumulative(0.0, 0.0, kSparseLooks), std::vector<double>(5, 0.0));
}

// The power of one test at .025 on 20 per group against no 1 in A rises
// with PB up to 100 per cent at PB 1: the chance of B without spread (all
// 1) counts as significant.
TEST(ExactBinomialCumulative, PowerRisesWithTheEffectUpToGroupsWithoutSpread) {
  double before = 0;
  for (double pb : {0.3, 0.7, 0.95}) {
    const double power = exactBinomialCumulative(0.0, pb, {{20, 0.025}})[0];
    EXPECT_GT(power, before) << pb;
    before = power;
  }
  EXPECT_GT(before, 0.9999);
  EXPECT_EQ(exactBinomialCumulative(0.0, 1.0, {{20, 0.025}})[0], 1.0);
  // The counts of a sparse B against a sparse A at 10,000 per group: at
  // .0001 against .0001 the level stays near its nominal P.
  const double level = exactBinomialCumulative(0.0001, 0.0001, {{10000, 0.025}})[0];
  EXPECT_LT(level, 0.025);
  EXPECT_GT(exactBinomialCumulative(0.0, 0.002, {{10000, 0.025}})[0], 0.999);
}

TEST(ExactBinomialCumulative, CumulativeOverTheTestsAndRefusals) {
  const std::vector<double> c =
      exactBinomialCumulative(0.2, 0.45, {{10, 0.02}, {20, 0.02}, {30, 0.02}});
  ASSERT_EQ(c.size(), 3u);
  EXPECT_GT(c[0], 0.0);
  EXPECT_GT(c[1], c[0]);
  EXPECT_GT(c[2], c[1]);
  // The first k tests are a design of their own.
  EXPECT_NEAR(exactBinomialCumulative(0.2, 0.45, {{10, 0.02}, {20, 0.02}})[1], c[1], 1e-15);
  // A nominal P below any tail the critical t can reach tests nothing.
  EXPECT_EQ(exactBinomialCumulative(0.2, 0.45, {{10, -0.5}})[0], 0.0);
  EXPECT_THROW(exactBinomialCumulative(0.2, 1.1, kSparseLooks), std::invalid_argument);
  EXPECT_THROW(exactBinomialCumulative(0.2, 0.4, {}), std::invalid_argument);
  EXPECT_THROW(exactBinomialCumulative(0.2, 0.4, {{1, 0.05}}), std::invalid_argument);
  EXPECT_THROW(exactBinomialCumulative(0.2, 0.4, {{10, 0.05}, {10, 0.05}}), std::invalid_argument);
  EXPECT_THROW(exactBinomialCumulative(0.2, 0.4, {{kMostExactSteps + 1, 0.05}}),
               std::invalid_argument);
  // A test at every step of 3000 per group is refused before any work.
  std::vector<StepTest> everyStep;
  for (int step = 2; step <= 3000; ++step) everyStep.push_back({step, 0.01});
  EXPECT_GT(exactPowerWork(0.3, 0.4, everyStep), kMostExactWork);
  EXPECT_THROW(exactBinomialCumulative(0.3, 0.4, everyStep), ExactPowerTooLarge);
  // Proportions of 0 and 1 leave one count each: every step costs little.
  EXPECT_LT(exactPowerWork(0.0, 1.0, everyStep), kMostExactWork);
}

TEST(DrawnShareOfOnes, IsTheProportionWithinTheDrawsGrid) {
  for (float p : {0.0f, 0.05f, 0.3f, 0.5f, 0.999f, 1.0f}) {
    EXPECT_NEAR(drawnShareOfOnes(p), p, 1e-6) << p;
  }
  EXPECT_EQ(drawnShareOfOnes(0.0f), 0.0);
  EXPECT_EQ(drawnShareOfOnes(1.0f), 1.0);
  EXPECT_THROW(drawnShareOfOnes(-0.1f), std::invalid_argument);
}

// Runs the built ruvb in `directory` on `answers` with a fixed seed, its
// screen discarded (half a million experiments print some hundred megabytes),
// and returns the RUV.DAT it wrote.
std::string runRuvbQuietly(const std::string& answers, const std::string& directory,
                           const std::string& seed) {
  const console::testing::Outcome run = console::testing::run(
      "ruvb", answers, directory, {.screen = "/dev/null", .arguments = {"--seed", seed}});
  if (run.status != 0) throw std::runtime_error("ruvb did not end normally");
  return console::testing::readFile(directory + "/RUV.DAT");
}

// The tested steps of a report: step, nominal P and cumulative power in
// per cent, from lines "  Step: N   P: p   T: t   *Power (Pct.): x    c".
struct ReportedStep {
  int step;
  double p;
  double cumulative;
};
std::vector<ReportedStep> reportedSteps(const std::string& file) {
  std::vector<ReportedStep> steps;
  std::istringstream lines(file);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("  Step: ", 0) != 0 || line.find("   P: ") == std::string::npos) continue;
    ReportedStep s{};
    s.step = std::atoi(line.c_str() + 8);
    s.p = std::strtod(line.c_str() + line.find("   P: ") + 6, nullptr);
    const std::size_t power = line.find("*Power (Pct.): ");
    char* end = nullptr;
    std::strtod(line.c_str() + power + 15, &end);
    s.cumulative = std::strtod(end, nullptr);
    steps.push_back(s);
  }
  return steps;
}

// Half a million experiments of the real RUVB against the exact figure, at every
// tested step within 3.5 standard errors of the simulated cumulative power
// (and one experiment in the half million, where a figure is so small that a
// count of a few experiments is all there is): RUVB's counts between tests
// keep the distribution of the test at each step. Designs sparse and
// large, with stretches of one step and of hundreds, and uneven ones.
TEST(ExactBinomialCumulative, AgreesWithRuvbsExperimentsAtEveryTestedStep) {
  const struct {
    const char* name;
    const char* pa;
    const char* pb;
    int maximum;
    int interim;
    const char* p;
  } cases[] = {
      {"sparse, the level", ".05", ".05", 10, 4, ".05"},
      {"a proportion of 0", "0", ".2", 20, 3, ".02"},
      {"a proportion of 1", ".7", "1", 12, 2, ".05"},
      {"sparse, a shift", ".02", ".1", 40, 4, ".03"},
      {"all 0 against all 1", "0", "1", 20, 0, ".025"},
      {"a test at every step", ".2", ".5", 30, 28, ".005"},
      {"the level at 200 per group", ".3", ".3", 200, 4, ".01"},
      {"a shift at 500 per group, uneven stretches", ".1", ".15", 500, 9, ".01"},
      {"very sparse at 5000 per group", ".0004", ".002", 5000, 2, ".025"},
      {"even odds at 1000 per group", ".45", ".5", 1000, 10, ".02"},
  };
  constexpr double kExperiments = 5e5;
  for (const auto& c : cases) {
    console::testing::TempDir dir;
    std::ostringstream answers;
    answers << "1\n1\n"
            << c.pa << "\n"
            << c.pb << "\nY\n"
            << c.maximum << "\n"
            << c.interim << "\n";
    if (c.interim > 0) answers << c.p << "\n";
    answers << c.p << "\n" << kExperiments << "\n1\n";
    const std::vector<ReportedStep> simulated =
        reportedSteps(runRuvbQuietly(answers.str(), dir.path(), "20261227"));
    ASSERT_EQ(simulated.size(), static_cast<std::size_t>(c.interim + 1)) << c.name;
    std::vector<StepTest> tests;
    for (const ReportedStep& s : simulated) tests.push_back({s.step, s.p});
    const std::vector<double> exact =
        exactBinomialCumulative(drawnShareOfOnes(std::strtof(c.pa, nullptr)),
                                drawnShareOfOnes(std::strtof(c.pb, nullptr)), tests);
    for (std::size_t k = 0; k < exact.size(); ++k) {
      const double se = std::sqrt(exact[k] * (1 - exact[k]) / kExperiments);
      EXPECT_NEAR(simulated[k].cumulative / 100, exact[k], 3.5 * se + 1 / kExperiments)
          << c.name << ", step " << simulated[k].step << ": exact " << 100 * exact[k] << " %";
    }
    if (std::string(c.name) == "sparse, the level") {
      EXPECT_NEAR(100 * exact.back(), 0.914, 0.001);
    }
  }
}

}  // namespace
}  // namespace ruvdat
