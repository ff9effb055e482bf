/*
 * Runs the program as a chain of screens, in which each screen function returns the Step to show
 * next until details is reached. The engine gets two callbacks, one from the welcome to the end of
 * that chain and one for the simulation details, and both work on the same MeasurementRun.
 */
#include "ruvm/ruvm.h"

#include "ruvm/design.h"
#include "ruvm/details.h"
#include "ruvm/information.h"
#include "ruvm/proportions.h"
#include "ruvm/scale.h"
#include "ruvm/screens.h"
#include "ruvm/welcome.h"
#include "simengine/details_dialogue.h"

namespace ruvm {

namespace {

Step show(MeasurementRun& run, Step step) {
  switch (step) {
    case Step::choice:
      return choiceScreen(run);
    case Step::ownScale:
      return ownScale(run);
    case Step::proportions:
      return proportionsEntry(run);
    case Step::entered:
      return enteredScreen(run);
    case Step::tabulation:
      return tabulationScreen(run);
    case Step::information:
      return informationScreen(run);
    case Step::location:
      return locationChange(run);
    case Step::transformation:
      return transformationQuestion(run);
    case Step::details:
      // Has no screen here; it ends the loop in runRuvmWith. Without a default label, a compiler's
      // switch warning can point out a Step not handled.
      break;
  }
  return Step::details;
}

}  // namespace

void runRuvmWith(console::Console& con, const simengine::SimulatorOptions& options) {
  // A design is read and checked whole before the first screen.
  simengine::SimulatorOptions designed = options;
  // Works on the copy, as the caller's options are const, and comes before run is built from that
  // copy.
  simengine::loadDesign(con, designed, designReader());
  MeasurementRun run(con, designed);
  simengine::runSimulator(
      run,
      [&run] {
        welcomeScreen(run);
        introductionScreen(run);
        for (Step step = Step::choice; step != Step::details;) step = show(run, step);
      },
      [&run] { simulationDetails(run); });
}

void runRuvm(console::Console& con) { runRuvmWith(con, {}); }

}  // namespace ruvm
