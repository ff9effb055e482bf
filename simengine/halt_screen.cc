#include "simengine/halt_screen.h"

#include <string>

#include "simengine/end_screen.h"
#include "simengine/engine_lines.h"

namespace simengine {

void haltScreen(SimulatorRun& run) {
  Simulator& simulator = run.simulator;
  const SimulatorRules& rules = simulator.rules();
  console::Console& con = run.console;
  const SetResult& r = run.engine.result;
  const SimulationSpec& spec = run.spec;
  for (;;) {
    con.clearScreen();
    con.printLine(rules.haltTitle);
    simulator.haltSetLines(run);
    con.printLine("  *** Result of last COMPLETED set of simulations:");
    // With a schedule the final P stands for the P's, which automatic code 1
    // raises together.
    if (spec.schedule.given())
      writeLine(con, "      Final P of schedule:", r.lastPFinal, "  B-shift:", r.lastShift,
                "  Max sample:", r.lastMaxSampleSize);
    else
      writeLine(con, "      Critical P's:", r.lastPInterim, r.lastPFinal, "  B-shift:",
                r.lastShift, "  Max sample:", r.lastMaxSampleSize);
    writeLine(con, rules.haltPowerText, Zone{}, r.lastOverallPower);
    con.printLine("  *** Status, CURRENT set of simulations:");
    if (spec.schedule.given())
      writeLine(con, "      Final P of schedule:", spec.criticalPFinal, "  B-shift:",
                simulator.currentShift(), "  Max sample:", spec.maxSampleSize);
    else
      writeLine(con, "      Critical P's:", spec.criticalPInterim, spec.criticalPFinal,
                "  B-shift:", simulator.currentShift(), "  Max sample:", spec.maxSampleSize);
    const std::string answer = con.askText("  XXX Do you really want to terminate? Y/N >");
    if (answer == "N") return;
    if (answer == "Y") endScreen(run);
  }
}

}  // namespace simengine
