#include "ruvb/details.h"

#include "console/rounding.h"
#include "ruvb/screens.h"
#include "simengine/ask_until_valid.h"
#include "simengine/end_screen.h"

namespace ruvb {

void testDetails(BinomialRun& run) {
  console::Console& con = run.console;
  simengine::SimulationSpec& spec = run.spec;

  float maxSampleSize = 0;
  float interimTests = 0;
  for (;;) {
    printLines(con, {" ", "  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
    do {
      con.printLine("  ### Below: Maximum sample size MUST be <= 500.- !");
      maxSampleSize = con.askNumber("  ? ENTER maximum sample size >");
      if (maxSampleSize < 1) simengine::endScreen(run);
    } while (maxSampleSize > 500);
    printLines(con, {"  ### Below, enter NUMBER OF INTERIM TESTS...",
                     "  If number of interim tests is set = maximum sample size,",
                     "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
    interimTests = con.askNumber("  ? ENTER number >");
    if (interimTests <= maxSampleSize) break;
  }
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;

  if (interimTests == 0 || interimTests > 1) {
    spec.interimStep = console::roundHalfEven(maxSampleSize / (interimTests + 1));
  } else {
    con.printLine("  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.");
    spec.interimStep =
        console::roundHalfEven(con.askNumber("  ? ENTER sample size for interim test >"));
  }

  for (;;) {
    con.printLine("  ### Below: Nominal P must be <= 0.1 - !");
    if (interimTests == 0) break;
    const float P = con.askNumber("  ? Nominal P of each INTERIM test(s) >");
    if (P == 0) simengine::endScreen(run);
    if (P <= 0.1f) {
      spec.criticalPInterim = P;
      break;
    }
  }
  spec.criticalPFinal = simengine::askUntilValid(run, "  ? Nominal P of FINAL test >",
                                                 [](float P) { return P <= 0.1f; });
  const float experiments = con.askNumber("  ? Number of experiments to be simulated in set >");
  if (experiments == 0) simengine::endScreen(run);
  spec.experiments = experiments;
}
}  // namespace ruvb
