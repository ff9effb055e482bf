// RUVB with a nominal P for each test (--nominal-p): the dialogue, the
// blocks that list the P's and the report.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "ruvb/ruvb.h"

namespace ruvb {
namespace {

using console::testing::ask;
using console::testing::contains;
using console::testing::Session;

TEST(RuvbNominalP, TheDialogueTheBlocksAndTheReport) {
  // Welcome, introduction, PA .1 and PB .13, then 2 per group (too few for 3
  // tests), 3000, 1 interim test (not 2), 2, the experiments, and automatic
  // sets that raise the P's.
  Session session("1\n1\n.1\n.13\nY\n2\n3000\n1\n2\n400\n2\n1\n.01\n");
  simengine::SimulatorOptions options;
  options.seed = 7;
  options.nominalP = {0.0005f, 0.005f, 0.02f};
  EXPECT_EQ(session.run([&options](console::Console& con) { runRuvbWith(con, options); }), 0);
  const std::string& screen = session.screen();
  EXPECT_TRUE(contains(
      screen, ask("  ? ENTER maximum sample size >", "2") +
                  "  ### 3 tests (--nominal-p) need a maximum sample size of at least 4 - !\n"
                  "  ### Below: Maximum sample size MUST be <= 10000.- !\n"));
  EXPECT_TRUE(contains(
      screen, ask("  ? ENTER number >", "1") +
                  "  ### --nominal-p gives 3 P's: the number of interim tests must be 2 - !\n" +
                  ask("  ? ENTER number >", "2") +
                  ask("  ? Number of experiments to be simulated in set >", "400")))
      << screen;
  EXPECT_FALSE(contains(screen, "Nominal P"));
  const std::string schedule =
      "  Critical P's, one for each test (the last for the final test):\r\n"
      "    Test 1: .0005   Test 2: .005   Test 3: .02 \r\n";
  const std::string raised =
      "  Critical P's, one for each test (the last for the final test):\r\n"
      "    Test 1: .00075   Test 2: .0075   Test 3: .03 \r\n";
  const std::string file = session.file("RUV.DAT");
  // The first set's block and report; an automatic set's block has no P's,
  // its report has them.
  EXPECT_TRUE(contains(file, "  Number of interim tests:  2 \r\n" + schedule +
                                 "  Number of simulations specified in set: 400 \r\n"));
  EXPECT_TRUE(contains(file, "      St. error of Power:"));
  int schedules = 0;
  for (auto at = file.find(schedule); at != std::string::npos; at = file.find(schedule, at + 1))
    ++schedules;
  EXPECT_EQ(schedules, 2);
  EXPECT_TRUE(contains(file, raised));
  for (const char* step : {"  Step: 1000   P: .0005   T:", "  Step: 2000   P: .005   T:",
                           "  Step: 3000   P: .02   T:", "  Step: 3000   P: .03   T:"}) {
    EXPECT_TRUE(contains(file, step)) << step;
  }
}

}  // namespace
}  // namespace ruvb
