// RUVM with a nominal P for each test (--nominal-p): the dialogue, the
// blocks that list the P's, the report and the automatic raise of the P's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/session.h"
#include "ruvm/ruvm.h"
#include "ruvm/testing/transcript.h"
#include "simengine/testing/fake_simulator.h"

namespace ruvm {
namespace {

using console::testing::Session;
using simengine::testing::overallPower;
using namespace ruvm::testing;

// Welcome, introduction, example 2, its information, no transformation.
const std::string kToDetails = "1\n1\n2\n1\n1\n1\n";

using Outcome = ProgramOutcome;

Outcome runWith(const std::vector<float>& nominalP, const std::string& answers) {
  simengine::SimulatorOptions options;
  options.seed = 20261225;
  options.nominalP = nominalP;
  return runRuvmOn(options, answers);
}

/// The text without the lines that state the P's: the line of the two P's
/// or the schedule's heading and its lines.
std::string withoutPLines(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (contains(line, "Critical P's") || line.starts_with("    Test ")) continue;
    out += line + "\n";
  }
  return out;
}

const std::vector<float> kObrienFleming = {2.536544e-06f, 0.0006284591f, 0.004222716f, 0.01127804f,
                                           0.02067152f};

TEST(NominalP, TheDialogueAsksNoPAndHoldsTheTestsOfTheSchedule) {
  // 8 per group cannot hold 5 tests (spaced by 2, the fifth would be the
  // final one), 7 and 9 can; 3 interim tests are not 4.
  const Outcome o = runWith(kObrienFleming, kToDetails + "B\n8\n100\n3\n4\n.5\n200\n1\n");
  EXPECT_EQ(o.status, 0);
  const std::string sizeRule =
      "  ### 5 tests (--nominal-p) fit a maximum sample size of 7 or 9 - !\n";
  EXPECT_TRUE(contains(o.screen, ask("  ? ENTER maximum sample size >", "8") + sizeRule +
                                     "  ### Below: Maximum sample size must be < = 10000  - !\n" +
                                     ask("  ? ENTER maximum sample size >", "100")))
      << o.screen;
  EXPECT_TRUE(contains(
      o.screen, ask("  ? ENTER number >", "3") +
                    "  ### --nominal-p gives 5 P's: the number of interim tests must be 4 - !\n" +
                    ask("  ? ENTER number >", "4")));
  EXPECT_FALSE(contains(o.screen, "Critical P of"));
  EXPECT_FALSE(contains(o.screen, "Nominal P must be"));

  // The block on the screen and in the file, and the report in the file.
  EXPECT_EQ(count(o.screen, "  Critical P's, one for each test (the last for the final test):\n"),
            2);
  EXPECT_EQ(
      count(o.results, "  Critical P's, one for each test (the last for the final test):\r\n"), 2);
  EXPECT_EQ(count(o.results,
                  "    Test 1: 2.536544E-06   Test 2: 6.284591E-04   Test 3: 4.222716E-03 \r\n"
                  "    Test 4: 1.127804E-02   Test 5: 2.067152E-02 \r\n"),
            2);
  EXPECT_FALSE(contains(o.results, "Critical P's (interim"));
  // Each tested step with its own P and critical value: the t whose upper
  // tail is that P (Student's t with 2 s - 2 degrees of freedom, to seven
  // digits: 5.306851, 3.347574, 2.678715, 2.303468, 2.053455), not one
  // whose tail is only within 0.00001 of it (3.35 at step 40).
  for (const char* step :
       {"  Step: 20   P: 2.536544E-06   T: 5.30685 ", "  Step: 40   P: 6.284591E-04   T: 3.347574 ",
        "  Step: 60   P: 4.222716E-03   T: 2.678715 ",
        "  Step: 80   P: 1.127804E-02   T: 2.303468 ",
        "  Step: 100   P: 2.067152E-02   T: 2.053454 "}) {
    EXPECT_TRUE(contains(o.results, step)) << step;
  }
  std::istringstream lines(o.results);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 81u) << line;
}

// Sizes that hold the tests are taken, also where a smaller size that holds
// them is followed by one that does not.
TEST(NominalP, EverySizeThatHoldsTheTestsIsTaken) {
  const struct {
    int tests;
    const char* size;
  } cases[] = {{20, "100"}, {10, "30"}, {100, "101"}};
  for (const auto& c : cases) {
    const std::vector<float> ps(static_cast<std::size_t>(c.tests), 0.001f);
    const Outcome o =
        runWith(ps, kToDetails + "A\n" + c.size + "\n" + std::to_string(c.tests - 1) + "\n1\n1\n");
    EXPECT_EQ(o.status, 0) << c.tests;
    EXPECT_FALSE(contains(o.screen, "(--nominal-p)")) << c.tests << " at " << c.size;
    EXPECT_TRUE(contains(o.results,
                         std::string("  Maximum sample (steps) specified:  ") + c.size + " \r\n"))
        << c.tests;
  }
}

/// The text with each step's critical value left out.
std::string withoutTs(const std::string& text) {
  std::string out = text;
  for (std::size_t at; (at = out.find("   T: ")) != std::string::npos;) {
    const std::size_t end = out.find("   *Power", at);
    out.erase(at, end - at);
  }
  return out;
}

TEST(NominalP, OneRepeatedPGivesTheReportOfTheTwoAskedPsWithTheTOfItsTail) {
  const Outcome asked = runWith({}, kToDetails + "B\n100\n4\n.5\n.025\n.025\n3000\n1\n");
  const Outcome given =
      runWith({0.025f, 0.025f, 0.025f, 0.025f, 0.025f}, kToDetails + "B\n100\n4\n.5\n3000\n1\n");
  ASSERT_EQ(asked.status, 0);
  ASSERT_EQ(given.status, 0);
  EXPECT_NE(asked.results, given.results);
  EXPECT_EQ(withoutTs(withoutPLines(asked.results)), withoutTs(withoutPLines(given.results)));
  // The typed P's keep the stepwise search, whose t has a tail within
  // 0.00001 of P; a schedule's P is tested at the t whose tail is P (at 38
  // degrees of freedom 2.024394, where the search stops at 2.024382).
  EXPECT_TRUE(contains(asked.results, "  Step: 20   P: .025   T: 2.024382 ")) << asked.results;
  EXPECT_TRUE(contains(given.results, "  Step: 20   P: .025   T: 2.024394 ")) << given.results;
  // The screens from the set's block on; before it, the P questions.
  const auto fromBlock = [](const std::string& screen) {
    return withoutPLines(screen.substr(screen.find("  *** RUVM - Specifying")));
  };
  EXPECT_EQ(fromBlock(asked.screen), fromBlock(given.screen));
}

/// The lines of the file that begin with `start`, one a line.
std::string linesStartingWith(const std::string& text, std::string_view start) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(start)) out += line + "\n";
  }
  return out;
}

TEST(NominalP, AutomaticCodeOneScalesEveryPUntilOnePassesPointOne) {
  const struct {
    const char* shows;
    std::vector<float> schedule;
    std::string answers;
    std::string tests;  // the lines of each set's block
  } cases[] = {
      {"the final P grows by the increment, the shape kept",
       {0.001f, 0.002f, 0.01f},
       "A\n60\n2\n300\n2\n1\n.04\n",
       "    Test 1: .001   Test 2: .002   Test 3: .01 \n"
       "    Test 1: .005   Test 2: .01   Test 3: .05 \n"
       // 9 times .001 in single precision: .09 / .01 is 9.000001.
       "    Test 1: 9.000001E-03   Test 2: .018   Test 3: .09 \n"},
      {"an interim P above the final one passes 0.1 first",
       {0.05f, 0.02f},
       "A\n50\n1\n20\n300\n2\n1\n.02\n",
       "    Test 1: .05   Test 2: .02 \n"
       "    Test 1: .1   Test 2: .04 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    const Outcome o = runWith(c.schedule, kToDetails + c.answers);
    EXPECT_EQ(o.status, 0);
    // Each set's P's in its specification block and in its report.
    std::string twice;
    std::istringstream sets(c.tests);
    for (std::string line; std::getline(sets, line);) twice += line + "\n" + line + "\n";
    EXPECT_EQ(linesStartingWith(o.results, "    Test 1:"), twice);
    EXPECT_TRUE(
        o.results.ends_with("  Normal end of run.\r\n"
                            "         *** PROGRAM DONE, OR STOPPED BY USER ***\r\n"));
  }
}

// O'Brien and Fleming's boundary for 5 equally spaced looks at an overall
// one-sided level of 2.5 % (kObrienFleming, from rpact 3.3.4), on example 2
// at 100 per group with the t-test: the level the schedule was made for, and
// about the power normal theory gives.
TEST(NominalP, AnObrienFlemingScheduleKeepsItsLevelAndPower) {
  const Outcome level = runWith(kObrienFleming, kToDetails + "A\n100\n4\n200000\n1\n");
  ASSERT_EQ(level.status, 0);
  EXPECT_NEAR(overallPower(level.results), 2.5, 0.2);
  // Shift .5 over the standard deviation of the values drawn, 1.477639:
  // rpact's getPowerMeans with the normal approximation gives 65.43 %.
  const Outcome power = runWith(kObrienFleming, kToDetails + "B\n100\n4\n.5\n200000\n1\n");
  ASSERT_EQ(power.status, 0);
  EXPECT_NEAR(overallPower(power.results), 65.43, 1.0);
}

TEST(NominalP, TheHaltScreenShowsTheScheduleAndItsFinalP) {
  const Outcome o =
      runWith({0.01f, 0.02f, 0.03f}, kToDetails + "A\n60\n2\n1000\n1\n" + kF9 + "N\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(contains(o.screen,
                       "  Number of interim tests:  2 \n"
                       "  Critical P's, one for each test (the last for the final test):\n"
                       "    Test 1: .01   Test 2: .02   Test 3: .03 \n"
                       "  Number of simulations in set specified: 1000 \n"
                       "  *** Result of last COMPLETED set of simulations:\n"
                       "      Final P of schedule: 0   B-shift: 0   Max sample: 0 \n"))
      << o.screen;
  EXPECT_TRUE(contains(o.screen,
                       "  *** Status, CURRENT set of simulations:\n"
                       "      Final P of schedule: .03   B-shift: 0   Max sample: 60 \n"));
}

// A schedule of 100 P's: the halt screen keeps within 24 lines, its first
// and last tests around a line that names the others.
TEST(NominalP, TheHaltScreenOfALongScheduleFitsTwentyFourLines) {
  std::vector<float> ps(100, 0.0002f);
  ps.back() = 0.02f;
  const Outcome o = runWith(ps, kToDetails + "A\n101\n99\n1000\n1\n" + kF9 + "N\n");
  EXPECT_EQ(o.status, 0);
  const std::size_t from = o.screen.find("\f  XXX Simulations temporarily halted.\n");
  const std::size_t to = o.screen.find("  XXX Do you really want to terminate? Y/N >", from);
  ASSERT_NE(to, std::string::npos) << o.screen;
  const std::string halt = o.screen.substr(from + 1, to - from - 1);
  EXPECT_LE(count(halt, "\n") + 1, 24) << halt;
  EXPECT_TRUE(contains(halt,
                       "  Critical P's, one for each test (the last for the final test):\n"
                       "    Test 1: .0002   Test 2: .0002   Test 3: .0002 \n"
                       "    Test 4: .0002   Test 5: .0002   Test 6: .0002 \n"
                       "    Test 7: .0002   Test 8: .0002   Test 9: .0002 \n"
                       "    ... Tests 10 to 96: see RUV.DAT\n"
                       "    Test 97: .0002   Test 98: .0002   Test 99: .0002 \n"
                       "    Test 100: .02 \n"
                       "  Number of simulations in set specified: 1000 \n"))
      << halt;
  // The specification block lists every test.
  EXPECT_TRUE(contains(o.screen, "    Test 94: .0002   Test 95: .0002   Test 96: .0002 \n"));
}

}  // namespace
}  // namespace ruvm
