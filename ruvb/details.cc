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

void testDetails(BinomialRun& run) {
  console::Console& con = run.console;
  simengine::SimulationSpec& spec = run.spec;

  float maxSampleSize = 0;
  float interimTests = 0;
  for (;;) {
    printLines(con, {" ", "  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
    // Above 500, not whole, or 1 (no degree of freedom for the t-test): the
    // line and the question again.
    do {
      con.printLine("  ### Below: Maximum sample size MUST be <= 500.- !");
      maxSampleSize = con.askNumber("  ? ENTER maximum sample size >");
      if (maxSampleSize < 1) simengine::endScreen(run);
    } while (!isMaxSampleSize(maxSampleSize));
    printLines(con, {"  ### Below, enter NUMBER OF INTERIM TESTS...",
                     "  If number of interim tests is set = maximum sample size,",
                     "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
    // A negative or fractional number of tests has no schedule: the prompt
    // again.
    do {
      interimTests = con.askNumber("  ? ENTER number >");
    } while (interimTests <= maxSampleSize && !isWholeCount(interimTests));
    if (interimTests <= maxSampleSize) break;
  }
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;

  if (interimTests != 1) {
    spec.interimStep = console::roundHalfEven(maxSampleSize / (interimTests + 1));
  } else {
    con.printLine("  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.");
    for (;;) {
      // The interim test must fall on a step of the experiment.
      const float step =
          console::roundHalfEven(con.askNumber("  ? ENTER sample size for interim test >"));
      if (step >= 1 && step <= maxSampleSize) {
        spec.interimStep = step;
        break;
      }
    }
  }

  // A negative P has no critical value: it is refused like one above 0.1.
  for (;;) {
    con.printLine("  ### Below: Nominal P must be <= 0.1 - !");
    if (interimTests == 0) break;
    const float P = con.askNumber("  ? Nominal P of each INTERIM test(s) >");
    if (P == 0) simengine::endScreen(run);
    if (isNominalP(P)) {
      spec.criticalPInterim = P;
      break;
    }
  }
  spec.criticalPFinal = simengine::askUntilValid(run, "  ? Nominal P of FINAL test >", isNominalP);
  // A negative or fractional number of experiments is asked again.
  spec.experiments = simengine::askUntilValid(
      run, "  ? Number of experiments to be simulated in set >", isWholeCount);
}
}  // namespace ruvb
