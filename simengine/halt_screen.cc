#include "simengine/halt_screen.h"

#include <string>

#include "simengine/end_screen.h"
#include "simengine/line_items.h"

namespace simengine {
namespace {

/// The most lines of a schedule's P's on the halt screen: with its other
/// lines and the question, 24.
constexpr int kHaltScheduleLines = 7;

}  // namespace

void haltScreen(SimulatorRun& run) {
  Simulator& simulator = run.simulator;
  const SimulatorRules& rules = simulator.rules();
  console::Console& con = run.console;
  const CompletedSet& last = run.engine.lastCompleted;
  const SetDescription& spec = run.spec;
  for (;;) {
    con.clearScreen();
    con.printLine(rules.haltTitle);
    if (rules.haltShowsProgress) {
      const SetProgress& r = run.engine.progress;
      writeLine(con, "  *** Simulation performed was number:", r.experimentNumber);
      writeLine(con, "  Simulations left in set:", r.experimentsLeft,
                "  Per cent done:", r.percentDone);
    }
    simulator.haltLines(run);
    if (rules.haltShowsProgress) {
      writeLine(con, "  Maximum sample size (steps) specified: ", spec.maxSampleSize);
      writeLine(con, "  Number of interim tests: ", spec.interimTests);
      // The screen keeps to 24 lines: the P's of a long schedule take 7.
      spec.schedule.writePs(PsLines(rules.screenPs, {}, kHaltScheduleLines),
                            [&con](const auto&... items) { writeLine(con, items...); });
      writeLine(con, rules.experimentsText, spec.experiments);
    } else {
      writeLine(con, "  Maximum sample size  -  interim tests: ", spec.maxSampleSize, Zone{},
                spec.interimTests);
    }
    con.printLine("  *** Result of last COMPLETED set of simulations:");
    // A P for each test: the final P stands for the P's, which automatic
    // code 1 raises together.
    const PsLines statusPs(TwoPsLine::adjacent("      Critical P's:"),
                           "      Final P of schedule:");
    last.schedule.writePs(statusPs, [&](const auto&... ps) {
      writeLine(con, ps..., "  B-shift:", last.shift, "  Max sample:", last.maxSampleSize);
    });
    writeLine(con, rules.haltPowerText, Zone{}, last.overallPower);
    con.printLine("  *** Status, CURRENT set of simulations:");
    spec.schedule.writePs(statusPs, [&](const auto&... ps) {
      writeLine(con, ps..., "  B-shift:", simulator.currentShift(),
                "  Max sample:", spec.maxSampleSize);
    });
    const std::string answer = con.askText("  XXX Do you really want to terminate? Y/N >");
    if (answer == "N") return;
    if (answer == "Y") endScreen(run);
  }
}

}  // namespace simengine
