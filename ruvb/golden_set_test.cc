// Whole sets of RUVB on the keyed streams with a fixed seed and thread count:
// the per-step results and the control-of-method figures are pinned, so that
// any change to the counts' draw, the streams or the loop that alters a
// single count shows.

#include <gtest/gtest.h>

#include "ruvb/binomial_simulator.h"
#include "ruvb/populations.h"
#include "simengine/testing/fake_simulator.h"

namespace ruvb {
namespace {

using simengine::testing::fileText;
using simengine::testing::linesStartingWith;

const char* const kBinomialResults =
    "  Step: 1   ### No test!\n"
    "  Step: 2   ### No test!\n"
    "  Step: 3   ### No test!\n"
    "  Step: 4   P: .05   T: 1.943187   *Power (Pct.): 17.5    17.5 \n"
    "  Step: 5   ### No test!\n"
    "  Step: 6   ### No test!\n"
    "  Step: 7   ### No test!\n"
    "  Step: 8   P: .05   T: 1.761355   *Power (Pct.): 17.73333    35.23333 \n"
    "  Step: 9   ### No test!\n"
    "  Step: 10   ### No test!\n"
    "  Step: 11   ### No test!\n"
    "  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 14.2    49.43333 \n"
    "  *** Overall Power of run (Pct.): 49.43333 \n"
    "  # Overall average of observations, A is: .29775 \n"
    "  # Overall average of observations, B is: .6049445 \n"
    "  # Observed Shift: .3071945 \n"
    "  # Max. and min. observation, A: 1     0 \n"
    "  # Max. and min. observation, B: 1     0 \n"
    "  # Overall standard deviation, A: .4572754 \n"
    "  # Overall standard deviation, B: .4888694 \n";

std::string resultLines(const console::testing::Session& session) {
  const std::string file = fileText(session, "RUV.DAT");
  return linesStartingWith(file, "  Step:") + linesStartingWith(file, "  *** Overall") +
         linesStartingWith(file, "  # ");
}

TEST(GoldenSet, BinomialDataOnTheSeededStream) {
  simengine::testing::EngineCase c;
  c.spec = simengine::testing::testSet(12, 2, 3000);
  // A fixed seed and four workers: the figures are those of any thread count.
  c.options.seed = 20261224;
  c.options.threads = 4;
  console::testing::Session session("1\n");
  ASSERT_EQ(simengine::testing::runEngine<BinomialRun>(
                session, c,
                [](BinomialRun& run) { run.binomial.populations = makePopulations(0.3f, 0.6f); }),
            0);
  EXPECT_EQ(resultLines(session), kBinomialResults);
}

}  // namespace
}  // namespace ruvb
