/*
 * Shows the last completed set beside the current one on a cleared screen and asks whether to
 * terminate, over and over until the answer is a clear yes or no. The completed set's figures come
 * from the engine's record, the current ones from the run's specification and the simulator.
 */
#include "simengine/halt_screen.h"

#include <string>

#include "simengine/end_screen.h"
#include "simengine/line_items.h"

namespace simengine {

void haltScreen(SimulatorRun& run) {
  Simulator& simulator = run.simulator;
  const SimulatorRules& rules = simulator.rules();
  console::Console& con = run.console;
  const CompletedSet& last = run.engine.lastCompleted;
  const SetDescription& spec = run.spec;
  for (;;) {
    con.clearScreen();
    con.printLine(rules.haltTitle);
    simulator.haltSetLines(run);
    con.printLine("  *** Result of last COMPLETED set of simulations:");
    // With a schedule the final P stands for the P's, which automatic code 1
    // raises together.
    if (spec.schedule.given())
      writeLine(con, "      Final P of schedule:", last.pFinal, "  B-shift:", last.shift,
                "  Max sample:", last.maxSampleSize);
    else
      writeLine(con, "      Critical P's:", last.pInterim, last.pFinal, "  B-shift:", last.shift,
                "  Max sample:", last.maxSampleSize);
    writeLine(con, rules.haltPowerText, Zone{}, last.overallPower);
    con.printLine("  *** Status, CURRENT set of simulations:");
    // The same condition as above picks the form, so both blocks carry the same labels and can be
    // compared line by line.
    if (spec.schedule.given())
      writeLine(con, "      Final P of schedule:", spec.criticalPFinal,
                "  B-shift:", simulator.currentShift(), "  Max sample:", spec.maxSampleSize);
    else
      writeLine(con, "      Critical P's:", spec.criticalPInterim, spec.criticalPFinal,
                "  B-shift:", simulator.currentShift(), "  Max sample:", spec.maxSampleSize);
    const std::string answer = con.askText("  XXX Do you really want to terminate? Y/N >");
    // Only the exact capital letter counts; an empty answer matches neither test and the screen is
    // drawn afresh.
    if (answer == "N") return;
    if (answer == "Y") endScreen(run);
  }
}

}  // namespace simengine
