/*
 * Asks for the simulation type and leaves the tests, sample sizes, P's and experiments to the
 * dialogue in simengine, which gets RUVM's wording and the question for the shift as a callback.
 * The type and shift go to run.measurement, the rest to run.spec. The type must be set before the
 * callback runs, because askShift reads it.
 */
#include "ruvm/details.h"

#include <string>

#include "ruvm/screens.h"
#include "simengine/details_dialogue.h"

namespace ruvm {

namespace {

using console::Console;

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
    // Only the exact capitals count: "a", "0" or an empty answer brings the prompt again, without
    // the screen above it.
    std::string type = con.askText("  ? ENTER Code A or B >", "type");
    if (type == "A" || type == "B") {
      run.measurement.simulationType = std::move(type);
      return;
    }
  }
}

constexpr simengine::DetailsTexts kDetailsTexts{
    .clearScreen = true,
    .sizeRuleLine = "  ### Below: Maximum sample size must be < = 10000  - !",
    .interimPWithoutInterimTests = true,
    .interimPPrompt = "  ? Critical P of each INTERIM test(s) >",
    .finalPPrompt = "  ? Critical P of FINAL test >",
    .experimentsPrompt = "  ? ENTER number of EXPERIMENTS TO BE SIMULATED in set >",
};

// Situation B's shift, asked before the P's.
void askShift(MeasurementRun& run) {
  // For type A the shift keeps whatever value it had.
  if (run.measurement.simulationType != "B") return;
  Console& con = run.console;
  printLines(con, {"  ### Below: To describe situation B, a SHIFT must be entered...",
                   "  ### The shift is amount to be added to hypothetic mean value",
                   "  ### when treatment is supposed to be effective (Hypothesis B)."});
  for (;;) {
    const float shift =
        con.askNumber("  ? ENTER Shift (must be > 0) to describe hypothesis B >", "shift");
    // A shift of 0 is asked again, unlike a critical P of 0, which ends the program.
    if (shift > 0) {
      run.measurement.shift = shift;
      return;
    }
  }
}

}  // namespace

void simulationDetails(MeasurementRun& run) {
  // More interim tests than observations: everything again from the type
  // screen.
  do {
    simulationTypeScreen(run);
  } while (!simengine::askTestDetails(run, kDetailsTexts, [&run] { askShift(run); }));
}

}  // namespace ruvm
