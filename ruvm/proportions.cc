/*
 * Asks once for a note on the shape, then for one proportion per interval, and repeats the whole
 * pass until the user answers Y and the sum is accepted. Each pass writes straight into
 * run.measurement.distribution, whose interval count and limits must already be set. A negative
 * answer, an N or a wrong sum leads back to interval 1.
 */
#include "ruvm/proportions.h"

#include <string>

#include "ruvm/screens.h"
#include "simengine/end_screen.h"

namespace ruvm {

// The tolerance absorbs rounding: ten proportions of 0.1 add up to about 1.0000001 in single
// precision and pass. A NaN fails both comparisons.
bool isAcceptedSum(float sum) { return sum >= 0.99f && sum <= 1.01f; }

namespace {

// One pass over the intervals; false when a negative answer breaks it off.
bool proportionsPass(MeasurementRun& run, float& sum) {
  console::Console& con = run.console;
  simengine::IntervalDistribution& d = run.measurement.distribution;
  const int n = static_cast<int>(d.intervalCount);
  printLines(con, {" ", "  ### NOW, ENTER the PROPORTION in EACH INTERVAL...", " "});
  sum = 0;
  for (int i = 1; i <= n; ++i) {
    con.printText("  *** Interval number: ");
    con.printNumber(static_cast<float>(i));
    con.printText("out of");
    con.printNumber(d.intervalCount);
    con.newLine();
    con.printText("      * Lower limit: ");
    con.printNumber(d.limits[i]);
    con.printText("    * Upper limit: ");
    con.printNumber(d.limits[i + 1]);
    con.newLine();
    con.printLine("      ### Below: If negative number entered: Break and redo - !");
    const float proportion = con.askNumber("      ? ENTER proportion ( 0.nn ) >", "proportions");
    d.proportions[i] = proportion;
    // The negative value is already stored in place i, but the next pass starts at interval 1 and
    // overwrites it.
    if (proportion < 0) return false;
    sum = sum + proportion;
  }
  return true;
}

}  // namespace

Step proportionsEntry(MeasurementRun& run) {
  console::Console& con = run.console;
  con.clearScreen();
  printLines(con, {" ", "  ### Below: You will be asked for the frequencies of the distribution.",
                   " ", "  ### However, first enter a note on its form, to appear in the report."});
  run.measurement.distribution.shapeNote = con.askText("  ? ENTER >", "description");
  bool clear = true;
  for (;;) {
    if (clear) con.clearScreen();
    float sum = 0;
    // Reset on each pass, so the screen is kept only directly after a wrong sum, where the error
    // line must stay readable above the new questions.
    clear = true;
    if (!proportionsPass(run, sum)) continue;
    std::string code;
    for (;;) {
      code = con.askText("  ? Is this DISTRIBUTION in ORDER Y/N/X >", "distribution-in-order");
      if (code == "Y" || code == "N") break;
      if (code == "X") simengine::endScreen(run);
    }
    if (code == "N") continue;
    con.printLine(" ");
    printValues(con, "  * Distribution: Sum of proportions: ", {sum});
    if (isAcceptedSum(sum)) {
      con.printLine("  *** Proportions, Population A, SUCCESSFULLY ENTERed ***");
      return Step::entered;
    }
    con.printLine("  ### ERROR: SUM OF PROPORTIONS IS |= 1. - PLEASE ENTER ANEW! ");
    clear = false;
  }
}

}  // namespace ruvm
