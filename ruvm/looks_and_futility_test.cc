// RUVM with looks at chosen steps (--looks) and futility bounds
// (--futility-p): the dialogue, the blocks that list them, and the report's
// two readings of the power from one pass of the set.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/testing/session.h"
#include "ruvm/ruvm.h"
#include "ruvm/testing/transcript.h"

namespace ruvm {
namespace {

using console::testing::Session;
using namespace ruvm::testing;

// Welcome, introduction, example 2, its information, no transformation.
const std::string kToDetails = "1\n1\n2\n1\n1\n1\n";

using Outcome = ProgramOutcome;

Outcome runWith(const std::vector<float>& looks, const std::vector<float>& futility,
                const std::string& answers) {
  simengine::SimulatorOptions options;
  options.seed = 20270104;
  options.threads = 3;
  options.looks = looks;
  options.futilityP = futility;
  return runRuvmOn(options, answers);
}

/// The report of the file: from the result's title to the end of the
/// control of method, without the lines that only a set with futility
/// bounds has.
std::string reportOf(const std::string& file) {
  const std::size_t from = file.find("*** Result of simulation ***");
  const std::size_t to = file.find("  Normal end of run.", from);
  std::istringstream in(file.substr(from, to - from));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (contains(line, "futility")) continue;
    out += line + "\n";
  }
  return out;
}

/// The number after `label` on the report's line that begins with it.
double figureAfter(const std::string& file, const std::string& label) {
  const std::size_t at = file.find(label);
  if (at == std::string::npos) return -1;
  return std::stod(file.substr(at + label.size()));
}

TEST(Looks, TheDialogueAsksNeitherTheSizeNorTheTestsAndTheBlockListsTheSteps) {
  // Type A, two P's, experiments, one set.
  const Outcome o = runWith({15, 30, 50}, {}, kToDetails + "A\n.02\n.02\n400\n1\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(contains(o.screen, "ENTER maximum sample size"));
  EXPECT_FALSE(contains(o.screen, "NUMBER OF INTERIM TESTS"));
  EXPECT_TRUE(contains(o.results, "  Maximum sample (steps) specified:  50 \r\n"));
  EXPECT_TRUE(contains(o.results, "  Number of interim tests:  2 \r\n"));
  EXPECT_TRUE(contains(o.results,
                       "  Steps of the tests, one for each test:\r\n"
                       "    Test 1: 15   Test 2: 30   Test 3: 50 \r\n"));
  for (const char* step : {"  Step: 15   P:", "  Step: 30   P:", "  Step: 50   P:"})
    EXPECT_TRUE(contains(o.results, step)) << step;
  EXPECT_TRUE(contains(o.results, "  Step: 17   ### No test!"));
}

TEST(Looks, AtTheEqualSpacingTheyGiveTheSetWithoutThem) {
  // 50 per group with 2 interim tests tests at 17, 34 and 50.
  const Outcome spaced = runWith({}, {}, kToDetails + "B\n50\n2\n.4\n.02\n.02\n600\n1\n");
  const Outcome chosen = runWith({17, 34, 50}, {}, kToDetails + "B\n.4\n.02\n.02\n600\n1\n");
  ASSERT_EQ(spaced.status, 0);
  ASSERT_EQ(chosen.status, 0);
  EXPECT_EQ(reportOf(chosen.results), reportOf(spaced.results));
}

TEST(Looks, AutomaticSizesRaiseTheLastLookAndTheOthersInProportion) {
  // Code 3 by 10 from looks at 15, 30 and 50: 18, 36, 60 (halves up), then
  // 21, 42, 70.
  const Outcome o = runWith({15, 30, 50}, {}, kToDetails + "A\n.02\n.02\n50\n2\n3\n10\n");
  EXPECT_TRUE(contains(o.results, "    Test 1: 18   Test 2: 36   Test 3: 60 \r\n")) << o.results;
  EXPECT_TRUE(contains(o.results, "    Test 1: 21   Test 2: 42   Test 3: 70 \r\n"));
  EXPECT_TRUE(contains(o.results, "  Step: 21   P:"));
}

TEST(Futility, ABoundNoExperimentPassesChangesNoFigureOfTheReport) {
  const std::string answers = kToDetails + "B\n.4\n.01\n.02\n600\n1\n";
  const Outcome without = runWith({10, 20, 40}, {}, answers);
  const Outcome never = runWith({10, 20, 40}, {1, 1}, answers);
  ASSERT_EQ(never.status, 0);
  EXPECT_EQ(reportOf(never.results), reportOf(without.results));
  EXPECT_TRUE(contains(never.results,
                       "  Futility P's, one for each interim test (stop when P is "
                       "above):\r\n    Test 1: 1   Test 2: 1 \r\n"));
  EXPECT_EQ(count(never.results, "      Stopped for futility (Pct.): 0   T below:"), 2);
  EXPECT_EQ(figureAfter(never.results, "  *** Overall Power, futility not followed (Pct.):"),
            figureAfter(never.results, "  *** Overall Power of run (Pct.):"));
}

TEST(Futility, OnePassGivesThePowerWithTheRuleFollowedAndWithout) {
  // No shift: at a bound of P .5 about half the experiments stop at the
  // first interim test; the rule followed can only lower the level.
  const std::string answers = kToDetails + "A\n.02\n.02\n4000\n1\n";
  const Outcome bounded = runWith({15, 30, 50}, {0.5f, 0.3f}, answers);
  const Outcome free = runWith({15, 30, 50}, {}, answers);
  ASSERT_EQ(bounded.status, 0);
  const double first = figureAfter(bounded.results, "      Stopped for futility (Pct.):");
  EXPECT_NEAR(first, 50, 3);
  EXPECT_TRUE(contains(bounded.results, "   T below: 0 \r\n"));  // the t of P .5
  const double binding = figureAfter(bounded.results, "  *** Overall Power of run (Pct.):");
  const double nonBinding =
      figureAfter(bounded.results, "  *** Overall Power, futility not followed (Pct.):");
  EXPECT_LT(binding, nonBinding);
  // Without the rule the experiments are those of the set without bounds.
  EXPECT_EQ(nonBinding, figureAfter(free.results, "  *** Overall Power of run (Pct.):"));
  EXPECT_TRUE(contains(bounded.screen, "      Power, futility not followed:"));
}

}  // namespace
}  // namespace ruvm
