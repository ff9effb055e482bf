#include "ruvb/ruvb.h"

#include "ruvb/details.h"
#include "ruvb/populations_screen.h"
#include "ruvb/screens.h"
#include "ruvb/welcome.h"
#include "simengine/details_dialogue.h"

namespace ruvb {

void runRuvbWith(console::Console& con, const console::SimulatorOptions& options) {
  BinomialRun run(con, options);
  simengine::runSimulator(
      run,
      [&run] {
        welcomeScreen(run);
        introductionScreen(run);
        populationsScreen(run);
        informationScreen(run);
      },
      [&run] { testDetails(run); });
}

void runRuvb(console::Console& con) { runRuvbWith(con, {}); }

}  // namespace ruvb
