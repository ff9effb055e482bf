// Whole sets on the engine's own stream with a fixed seed: the per-step
// results and the control-of-method figures are pinned, so that any change to
// the draw, the stream or the loop that alters a single observation shows.

#include <gtest/gtest.h>

#include "simengine/engine_fixture.h"

namespace simengine {
namespace {

using testing::EngineCase;
using testing::fileText;
using testing::linesStartingWith;

const char* const kMeasurementResults =
    "  Step: 1   ### No test!\n"
    "  Step: 2   ### No test!\n"
    "  Step: 3   ### No test!\n"
    "  Step: 4   P: .05   T: 1.943187   *Power (Pct.): 24.66667    24.66667 \n"
    "  Step: 5   ### No test!\n"
    "  Step: 6   ### No test!\n"
    "  Step: 7   ### No test!\n"
    "  Step: 8   P: .05   T: 1.761355   *Power (Pct.): 21.66667    46.33333 \n"
    "  Step: 9   ### No test!\n"
    "  Step: 10   ### No test!\n"
    "  Step: 11   ### No test!\n"
    "  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 11.33333    57.66666 \n"
    "  *** Overall Power of run (Pct.): 57.66666 \n"
    "  # No transformation of data.\n"
    "  # Type of simulation:B\n"
    "  # No transformation of data.\n"
    "  # Overall average of observations, A is: 4.474606 \n"
    "  # Overall average of observations, B is: 5.521903 \n"
    "  # Entered Shift (after transformation): 1 \n"
    "  # Observed Shift: 1.047297 \n"
    "  # Max. and min. observation, A: 7.995265     1.00352 \n"
    "  # Max. and min. observation, B: 8.998023     2.004296 \n"
    "  # Overall standard deviation, A: 1.447124 \n"
    "  # Overall standard deviation, B: 1.454505 \n";

const char* const kBinomialResults =
    "  Step: 1   ### No test!\n"
    "  Step: 2   ### No test!\n"
    "  Step: 3   ### No test!\n"
    "  Step: 4   P: .05   T: 1.943187   *Power (Pct.): 16    16 \n"
    "  Step: 5   ### No test!\n"
    "  Step: 6   ### No test!\n"
    "  Step: 7   ### No test!\n"
    "  Step: 8   P: .05   T: 1.761355   *Power (Pct.): 18    34 \n"
    "  Step: 9   ### No test!\n"
    "  Step: 10   ### No test!\n"
    "  Step: 11   ### No test!\n"
    "  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 13    47 \n"
    "  *** Overall Power of run (Pct.): 47 \n"
    "  # Overall average of observations, A is: .2947222 \n"
    "  # Overall average of observations, B is: .5961111 \n"
    "  # Observed Shift: .3013889 \n"
    "  # Max. and min. observation, A: 1     0 \n"
    "  # Max. and min. observation, B: 1     0 \n"
    "  # Overall standard deviation, A: .4559811 \n"
    "  # Overall standard deviation, B: .4907439 \n";

std::string resultLines(const console::testing::Session& session) {
  const std::string file = fileText(session, "RUV.DAT");
  return linesStartingWith(file, "  Step:") + linesStartingWith(file, "  *** Overall") +
         linesStartingWith(file, "  # ");
}

TEST(GoldenSet, MeasurementDataOnTheSeededStream) {
  EngineCase c = testing::typeASet(12, 2, 300);
  c.spec.simulationType = "B";
  c.spec.shift = 1;
  console::testing::Session session("1\n");
  ASSERT_EQ(testing::runEngine(session, c), 0);
  EXPECT_EQ(resultLines(session), kMeasurementResults);
}

TEST(GoldenSet, BinomialDataOnTheSeededStream) {
  EngineCase c = testing::typeASet(12, 2, 300);
  c.ruvb = true;
  c.binomial = testing::binomialPopulations(0.3f, 0.6f);
  console::testing::Session session("1\n");
  ASSERT_EQ(testing::runEngine(session, c), 0);
  EXPECT_EQ(resultLines(session), kBinomialResults);
}

}  // namespace
}  // namespace simengine
