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
    "  Step: 4   P: .05   T: 1.943187   *Power (Pct.): 22.66667    22.66667 \n"
    "  Step: 5   ### No test!\n"
    "  Step: 6   ### No test!\n"
    "  Step: 7   ### No test!\n"
    "  Step: 8   P: .05   T: 1.761355   *Power (Pct.): 22    44.66666 \n"
    "  Step: 9   ### No test!\n"
    "  Step: 10   ### No test!\n"
    "  Step: 11   ### No test!\n"
    "  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 14.66667    59.33333 \n"
    "  *** Overall Power of run (Pct.): 59.33333 \n"
    "  # No transformation of data.\n"
    "  # Type of simulation:B\n"
    "  # No transformation of data.\n"
    "  # Overall average of observations, A is: 4.467177 \n"
    "  # Overall average of observations, B is: 5.502423 \n"
    "  # Entered Shift (after transformation): 1 \n"
    "  # Observed Shift: 1.035246 \n"
    "  # Max. and min. observation, A: 7.997815     1.00352 \n"
    "  # Max. and min. observation, B: 8.99461     2.002663 \n"
    "  # Overall standard deviation, A: 1.463291 \n"
    "  # Overall standard deviation, B: 1.473624 \n";

// The observations are 0 or 1, so each average is the proportion of ones: of 300 x 12 = 3600
// observations per group, .2947222 is 1061 ones and .5961111 is 2146. The standard deviations fit
// a divisor of 3599, one less than the observations.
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

// Groups the lines by their start, not by their place in the file, so an expected text must give
// the Step lines first, then the overall power, then the "  # " lines. A line with another start
// is not compared.
std::string resultLines(const console::testing::Session& session) {
  const std::string file = fileText(session, "RUV.DAT");
  return linesStartingWith(file, "  Step:") + linesStartingWith(file, "  *** Overall") +
         linesStartingWith(file, "  # ");
}

TEST(GoldenSet, MeasurementDataOnTheSeededStream) {
  EngineCase c = testing::typeASet(12, 2, 300);
  // The type and the shift come back in the pinned lines as "Type of simulation:B" and "Entered
  // Shift".
  c.spec.simulationType = "B";
  c.spec.shift = 1;
  console::testing::Session session("1\n");
  ASSERT_EQ(testing::runEngine(session, c), 0);
  EXPECT_EQ(resultLines(session), kMeasurementResults);
}

TEST(GoldenSet, BinomialDataOnTheSeededStream) {
  EngineCase c = testing::typeASet(12, 2, 300);
  c.ruvb = true;
  // Proportions .3 and .6 put the true shift at .3; the pinned run observes .3013889.
  c.binomial = testing::binomialPopulations(0.3f, 0.6f);
  console::testing::Session session("1\n");
  ASSERT_EQ(testing::runEngine(session, c), 0);
  EXPECT_EQ(resultLines(session), kBinomialResults);
}

}  // namespace
}  // namespace simengine
