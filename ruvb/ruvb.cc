/*
 * Connects RUVB's screens to the shared simulation engine, with one BinomialRun carrying the
 * answers from the opening screens to the test details.
 */
#include "ruvb/ruvb.h"

#include "ruvb/design.h"
#include "ruvb/details.h"
#include "ruvb/populations_screen.h"
#include "ruvb/screens.h"
#include "ruvb/welcome.h"
#include "simengine/details_dialogue.h"

namespace ruvb {

void runRuvbWith(console::Console& con, const simengine::SimulatorOptions& options) {
  // A design is read and checked whole before the first screen.
  simengine::SimulatorOptions designed = options;
  simengine::loadDesign(con, designed, designReader());
  BinomialRun run(con, designed);
  // Redo repeats only the second function, so the populations set in the first one stay in force.
  simengine::runSimulator(
      run,
      [&run] {
        welcomeScreen(run);
        introductionScreen(run);
        populationsScreen(run);
        // Needs run.binomial.populations, which populationsScreen fills in.
        informationScreen(run);
      },
      [&run] { testDetails(run); });
}

void runRuvb(console::Console& con) { runRuvbWith(con, {}); }

}  // namespace ruvb
