#include "ruvb/details.h"

#include <algorithm>

#include "console/rounding.h"
#include "ruvb/screens.h"
#include "simengine/ask_until_valid.h"
#include "simengine/end_screen.h"

namespace ruvb {

namespace {

/// A maximum sample size that holds every test of the schedule: whole, and
/// at least `smallest`; refused below it with the line that says so.
bool holdsSchedule(console::Console& con, const simengine::NominalSchedule& schedule,
                   float smallest, float maxSampleSize) {
  if (!schedule.given()) return true;
  if (maxSampleSize < smallest) {
    simengine::writeSizeRule(con, schedule.tests, smallest);
    return false;
  }
  return simengine::sizeHoldsTests(maxSampleSize, schedule.tests);
}

/// The nominal P of the interim tests (when there are any) and of the final
/// test.
void askNominalPs(BinomialRun& run) {
  console::Console& con = run.console;
  simengine::SimulationSpec& spec = run.spec;
  for (;;) {
    con.printLine("  ### Below: Nominal P must be <= 0.1 - !");
    if (spec.interimTests == 0) break;
    const float P = con.askNumber("  ? Nominal P of each INTERIM test(s) >");
    if (P == 0) simengine::endScreen(run);
    if (P <= 0.1f) {
      spec.criticalPInterim = P;
      break;
    }
  }
  spec.criticalPFinal = simengine::askUntilValid(run, "  ? Nominal P of FINAL test >",
                                                 [](float P) { return P <= 0.1f; });
}

}  // namespace

void testDetails(BinomialRun& run) {
  console::Console& con = run.console;
  simengine::SimulationSpec& spec = run.spec;
  // With a nominal P for each test the P's are not asked, and the tests are
  // those of the schedule.
  spec.schedule = simengine::scheduleOf(run.options.nominalP);
  const simengine::NominalSchedule& schedule = spec.schedule;
  const float smallest = schedule.given() ? simengine::smallestSizeForTests(
                                                schedule.tests, simengine::kLargestSampleSize)
                                          : 1;

  float maxSampleSize = 0;
  float interimTests = 0;
  for (;;) {
    printLines(con, {" ", "  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
    do {
      con.printLine("  ### Below: Maximum sample size MUST be <= 10000.- !");
      maxSampleSize = con.askNumber("  ? ENTER maximum sample size >");
      if (maxSampleSize < 1) simengine::endScreen(run);
    } while (maxSampleSize > simengine::kLargestSampleSize ||
             !holdsSchedule(con, schedule, smallest, maxSampleSize));
    printLines(con, {"  ### Below, enter NUMBER OF INTERIM TESTS...",
                     "  If number of interim tests is set = maximum sample size,",
                     "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
    interimTests = con.askNumber("  ? ENTER number >");
    while (schedule.given() && interimTests != static_cast<float>(schedule.tests - 1)) {
      simengine::writeInterimTestsRule(con, schedule.tests);
      interimTests = con.askNumber("  ? ENTER number >");
    }
    if (interimTests <= maxSampleSize) break;
  }
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;

  if (interimTests == 0 || interimTests > 1) {
    spec.interimStep = console::roundHalfEven(maxSampleSize / (interimTests + 1));
  } else {
    con.printLine("  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.");
    for (;;) {
      spec.interimStep =
          console::roundHalfEven(con.askNumber("  ? ENTER sample size for interim test >"));
      // With a schedule the interim test falls before the final test (never
      // at step 1).
      if (!schedule.given()) break;
      if (spec.interimStep >= 1 && std::max(spec.interimStep, 2.0f) < maxSampleSize) break;
    }
  }

  if (schedule.given()) {
    // The set's two P's stand for the first and the final test of the
    // schedule.
    spec.criticalPInterim = schedule.p[0];
    spec.criticalPFinal = schedule.final();
  } else {
    askNominalPs(run);
  }
  const float experiments = con.askNumber("  ? Number of experiments to be simulated in set >");
  if (experiments == 0) simengine::endScreen(run);
  spec.experiments = experiments;
}

}  // namespace ruvb
