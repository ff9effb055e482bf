#include "ruvb/details.h"

#include "console/rounding.h"
#include "ruvb/screens.h"
#include "simengine/ask_until_valid.h"
#include "simengine/detail_ranges.h"
#include "simengine/end_screen.h"

namespace ruvb {

using simengine::isMaxSampleSize;
using simengine::isNominalP;
using simengine::isWholeCount;

namespace {

/// The nominal P of the interim tests (when there are any) and of the final
/// test.
void askNominalPs(BinomialRun& run, float interimBefore) {
  console::Console& con = run.console;
  simengine::SetDescription& spec = run.spec;
  // A negative P has no critical value: it is refused like one above 0.1.
  // Without interim tests the interim P is not asked and stays as it was.
  float interimP = interimBefore;
  for (;;) {
    con.printLine("  ### Below: Nominal P must be <= 0.1 - !");
    if (spec.interimTests == 0) break;
    const float P = con.askNumber("  ? Nominal P of each INTERIM test(s) >");
    if (P == 0) simengine::endScreen(run);
    if (isNominalP(P)) {
      interimP = P;
      break;
    }
  }
  const float finalP = simengine::askUntilValid(run, "  ? Nominal P of FINAL test >", isNominalP);
  spec.schedule = simengine::LookSchedule::ofTwoPs(interimP, finalP);
}

}  // namespace

void testDetails(BinomialRun& run) {
  console::Console& con = run.console;
  simengine::SetDescription& spec = run.spec;
  // With a nominal P for each test the P's are not asked, and the tests are
  // those of the schedule.
  const float interimBefore = spec.schedule.interimP();
  spec.schedule = simengine::LookSchedule::ofEachTest(run.options.nominalP);
  const simengine::LookSchedule& schedule = spec.schedule;

  float maxSampleSize = 0;
  float interimTests = 0;
  for (;;) {
    printLines(con, {" ", "  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
    // Above 10000, not whole, or 1 (no degree of freedom for the t-test): the
    // line and the question again; too small for the schedule's tests, with
    // the line that says so.
    for (;;) {
      con.printLine("  ### Below: Maximum sample size MUST be <= 10000.- !");
      maxSampleSize = con.askNumber("  ? ENTER maximum sample size >");
      if (maxSampleSize < 1) simengine::endScreen(run);
      if (!isMaxSampleSize(maxSampleSize)) continue;
      if (schedule.heldBy(maxSampleSize)) break;
      simengine::writeSizeRule(
          con, schedule.listedTests(),
          simengine::nearestSizesHolding(schedule.listedTests(), maxSampleSize));
    }
    printLines(con, {"  ### Below, enter NUMBER OF INTERIM TESTS...",
                     "  If number of interim tests is set = maximum sample size,",
                     "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
    // A negative or fractional number of tests has no schedule: the prompt
    // again; with a nominal P for each test, any number but one less than
    // the tests with the line that says so.
    for (;;) {
      interimTests = con.askNumber("  ? ENTER number >");
      if (const auto needed = schedule.interimTestsNeeded(); needed && interimTests != *needed) {
        simengine::writeInterimTestsRule(con, schedule.listedTests());
        continue;
      }
      if (interimTests > maxSampleSize || isWholeCount(interimTests)) break;
    }
    if (interimTests <= maxSampleSize) break;
  }
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;

  if (interimTests != 1) {
    spec.interimStep = console::roundHalfEven(maxSampleSize / (interimTests + 1));
  } else {
    con.printLine("  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.");
    spec.interimStep =
        simengine::askInterimTestStep(con, maxSampleSize, schedule.interimTestBeforeFinal());
  }

  if (schedule.asksPs()) askNominalPs(run, interimBefore);
  // A negative or fractional number of experiments is asked again.
  spec.experiments = simengine::askUntilValid(
      run, "  ? Number of experiments to be simulated in set >", isWholeCount);
}
}  // namespace ruvb
