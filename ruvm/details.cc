#include "ruvm/details.h"

#include <string>

#include "console/rounding.h"
#include "ruvm/screens.h"
#include "simengine/ask_until_valid.h"
#include "simengine/detail_ranges.h"
#include "simengine/end_screen.h"

namespace ruvm {

float testSpacing(float maxSampleSize, float interimTests) {
  return console::roundHalfEven(maxSampleSize / (interimTests + 1));
}

namespace {

using console::Console;
using simengine::isMaxSampleSize;
using simengine::isNominalP;
using simengine::isWholeCount;

void simulationTypeScreen(MeasurementRun& run) {
  Console& con = run.console;
  con.clearScreen();
  printLines(con, {" ", "  ### NOW PLEASE SPECIFY DETAILS REGARDING THE SIMULATION...", " ",
                   "  ### Below, please select TYPE OF SIMULATION...",
                   "  'A': 'Intervention not effektive', Hypothesis A true, Shift = 0,",
                   "  Output: *Power = realised level of significance.",
                   "  'B': 'Intervention effective', Hypothesis B true, Shift = set value,",
                   "  Output: *Power = realised power to detect difference."});
  for (;;) {
    std::string type = con.askText("  ? ENTER Code A or B >");
    if (type == "A" || type == "B") {
      run.measurement.simulationType = std::move(type);
      return;
    }
  }
}

// The nominal P of the interim tests and of the final test.
void askCriticalPs(MeasurementRun& run) {
  Console& con = run.console;
  simengine::SetDescription& spec = run.spec;
  // A negative P has no critical value: it is refused like one above 0.1.
  float interimP = 0;
  for (;;) {
    con.printLine("  ### Below: Nominal P must be <= 0.1 - !");
    const float p = con.askNumber("  ? Critical P of each INTERIM test(s) >");
    if (p == 0) simengine::endScreen(run);
    if (isNominalP(p)) {
      interimP = p;
      break;
    }
  }
  const float finalP = simengine::askUntilValid(run, "  ? Critical P of FINAL test >", isNominalP);
  spec.schedule = simengine::LookSchedule::ofTwoPs(interimP, finalP);
}

// The tests and sample size screen; false when there are more interim tests
// than observations, and everything is asked again from the type screen.
bool testsScreen(MeasurementRun& run) {
  Console& con = run.console;
  simengine::SetDescription& spec = run.spec;
  con.clearScreen();
  printLines(con, {"  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
  // With a nominal P for each test the P's are not asked, and the tests are
  // those of the schedule.
  spec.schedule = simengine::LookSchedule::ofEachTest(run.options.nominalP);
  const simengine::LookSchedule& schedule = spec.schedule;

  float maxSampleSize = 0;
  for (;;) {
    con.printLine("  ### Below: Maximum sample size must be < = 10000  - !");
    maxSampleSize = con.askNumber("  ? ENTER maximum sample size >");
    if (maxSampleSize < 1) simengine::endScreen(run);
    // Above 10000, not whole, or 1 (no degree of freedom for the t-test).
    if (!isMaxSampleSize(maxSampleSize)) continue;
    if (schedule.heldBy(maxSampleSize)) break;
    simengine::writeSizeRule(con, schedule.listedTests(),
                             simengine::nearestSizesHolding(schedule.listedTests(), maxSampleSize));
  }
  spec.maxSampleSize = maxSampleSize;

  printLines(con, {"  ### Below, enter NUMBER OF INTERIM TESTS...",
                   "  If number of interim tests is set = maximum sample size,",
                   "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
  float interimTests = 0;
  for (;;) {
    interimTests = con.askNumber("  ? ENTER number >");
    if (const auto needed = schedule.interimTestsNeeded(); needed && interimTests != *needed) {
      simengine::writeInterimTestsRule(con, schedule.listedTests());
      continue;
    }
    if (interimTests > maxSampleSize) return false;
    // A negative or fractional number of tests has no schedule.
    if (isWholeCount(interimTests)) break;
  }
  spec.interimTests = interimTests;

  if (interimTests != 1) {
    spec.interimStep = testSpacing(maxSampleSize, interimTests);
  } else {
    con.printLine("  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.");
    spec.interimStep =
        simengine::askInterimTestStep(con, maxSampleSize, schedule.interimTestBeforeFinal());
  }

  if (run.measurement.simulationType == "B") {
    printLines(con, {"  ### Below: To describe situation B, a SHIFT must be entered...",
                     "  ### The shift is amount to be added to hypothetic mean value",
                     "  ### when treatment is supposed to be effective (Hypothesis B)."});
    for (;;) {
      const float shift = con.askNumber("  ? ENTER Shift (must be > 0) to describe hypothesis B >");
      if (shift > 0) {
        run.measurement.shift = shift;
        break;
      }
    }
  }

  if (schedule.asksPs()) askCriticalPs(run);
  // A negative or fractional number of experiments is asked again.
  spec.experiments = simengine::askUntilValid(
      run, "  ? ENTER number of EXPERIMENTS TO BE SIMULATED in set >", isWholeCount);
  return true;
}

}  // namespace

void simulationDetails(MeasurementRun& run) {
  do {
    simulationTypeScreen(run);
  } while (!testsScreen(run));
}

}  // namespace ruvm
