#include "ruvb/ruvb.h"

#include "ruvb/details.h"
#include "ruvb/populations_screen.h"
#include "ruvb/screens.h"
#include "ruvb/welcome.h"
#include "simengine/data_files.h"
#include "simengine/engine.h"

namespace ruvb {

void runRuvbWith(console::Console& con, const console::SimulatorOptions& options) {
  BinomialRun run(con, options);
  simengine::startUp(run);
  welcomeScreen(run);
  introductionScreen(run);
  populationsScreen(run);
  informationScreen(run);
  for (;;) {
    testDetails(run);
    // F9 means nothing before the set starts: a press noticed so far must not
    // halt the set at its first check point.
    con.discardInterruptKey();
    simengine::specifySet(run);
  }
}

void runRuvb(console::Console& con) { runRuvbWith(con, {}); }

}  // namespace ruvb
