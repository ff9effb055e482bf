#pragma once

#include "console/command_line.h"
#include "console/console.h"
#include "simengine/binomial_populations.h"
#include "simengine/engine_state.h"
#include "simengine/interval_distribution.h"
#include "simengine/simulation_details.h"

namespace simengine {

/// What one run of a simulator keeps from start-up to the end screen: the
/// console, the options of the command line, the machine's Performance Index
/// and the open results file.
struct SimulatorRun {
  explicit SimulatorRun(console::Console& con, const console::SimulatorOptions& opts = {})
      : console(con), options(opts) {}
  console::Console& console;
  console::SimulatorOptions options;  ///< --seed and --threads.
  float performanceIndex = 1;  ///< Read from "RUVFAC.DAT" at start-up.
  console::TextFile results;   ///< "RUV.DAT", open for appending for the whole run.
  IntervalDistribution distribution;  ///< RUVM: the entered distribution.
  SimulationSpec spec;                ///< The parameters of the next set.
  BinomialPopulations binomial;       ///< RUVB: the two populations.
  EngineState engine;                 ///< The engine's state for the whole run.
};

/// Prepares the two data files: appends a line holding 1 to "RUVFAC.DAT",
/// reads its first number as the Performance Index, opens "RUV.DAT" for
/// appending.
void startUp(SimulatorRun& run);

/// The Performance Index to work with, given the first number of
/// "RUVFAC.DAT": a value that is not a finite number above 0 (an item that is
/// not a number reads as 0) gives 1, so that no time estimate divides by zero.
float usablePerformanceIndex(float stored);

/// The closing lines on the screen and in "RUV.DAT"; ends the program.
[[noreturn]] void endScreen(SimulatorRun& run);

}  // namespace simengine
