// Whole sets of RUVM on the keyed streams with a fixed seed and thread count:
// the per-step results and the control-of-method figures are pinned, so that
// any change to the draw, the streams or the loop that alters a single
// observation shows.

#include <gtest/gtest.h>

#include "ruvm/examples.h"
#include "ruvm/information.h"
#include "ruvm/measurement_simulator.h"
#include "simengine/testing/fake_simulator.h"

namespace ruvm {
namespace {

using simengine::testing::fileText;
using simengine::testing::linesStartingWith;

const char* const kMeasurementResults =
    "  Step: 1   ### No test!\n"
    "  Step: 2   ### No test!\n"
    "  Step: 3   ### No test!\n"
    "  Step: 4   P: .05   T: 1.943187   *Power (Pct.): 22.1    22.1 \n"
    "  Step: 5   ### No test!\n"
    "  Step: 6   ### No test!\n"
    "  Step: 7   ### No test!\n"
    "  Step: 8   P: .05   T: 1.761355   *Power (Pct.): 19.06667    41.16667 \n"
    "  Step: 9   ### No test!\n"
    "  Step: 10   ### No test!\n"
    "  Step: 11   ### No test!\n"
    "  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 16.16667    57.33333 \n"
    "  *** Overall Power of run (Pct.): 57.33333 \n"
    "  # No transformation of data.\n"
    "  # Type of simulation:B\n"
    "  # No transformation of data.\n"
    "  # Overall average of observations, A is: 4.490052 \n"
    "  # Overall average of observations, B is: 5.498747 \n"
    "  # Entered Shift (after transformation): 1 \n"
    "  # Observed Shift: 1.008695 \n"
    "  # Max. and min. observation, A: 7.997344     1.001317 \n"
    "  # Max. and min. observation, B: 8.999238     2.000893 \n"
    "  # Overall standard deviation, A: 1.474274 \n"
    "  # Overall standard deviation, B: 1.46331 \n";

std::string resultLines(const console::testing::Session& session) {
  const std::string file = fileText(session, "RUV.DAT");
  return linesStartingWith(file, "  Step:") + linesStartingWith(file, "  *** Overall") +
         linesStartingWith(file, "  # ");
}

TEST(GoldenSet, MeasurementDataOnTheSeededStream) {
  simengine::testing::EngineCase c;
  c.spec = simengine::testing::testSet(12, 2, 3000);
  // A fixed seed and four workers: the figures are those of any thread count.
  c.options.seed = 20261224;
  c.options.threads = 4;
  console::testing::Session session("1\n");
  ASSERT_EQ(simengine::testing::runEngine<MeasurementRun>(
                session, c,
                [](MeasurementRun& run) {
                  fillExample(run.measurement.distribution, 2);
                  computeStatistics(run.measurement.distribution);
                  run.measurement.simulationType = "B";
                  run.measurement.shift = 1;
                }),
            0);
  EXPECT_EQ(resultLines(session), kMeasurementResults);
}

}  // namespace
}  // namespace ruvm
