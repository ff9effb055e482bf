#pragma once

#include "console/console.h"
#include "simengine/engine_state.h"
#include "simengine/set_description.h"
#include "simengine/simulator.h"
#include "simengine/simulator_options.h"

namespace simengine {

/// What one run of a simulator keeps from start-up to the end screen: the
/// console, the options of the command line, the machine's Performance Index,
/// the open results file and the simulator, which owns the data its sets draw
/// from.
struct SimulatorRun {
  SimulatorRun(console::Console& con, Simulator& sim, const SimulatorOptions& opts = {})
      : console(con), options(opts), simulator(sim) {}
  SimulatorRun(const SimulatorRun&) = delete;
  SimulatorRun& operator=(const SimulatorRun&) = delete;
  console::Console& console;
  SimulatorOptions options;  ///< --seed and --threads.
  Simulator& simulator;
  /// Read from "RUVFAC.DAT" at start-up, then learnt from each set; always a
  /// positive number, so that every estimate is finite.
  float performanceIndex = 1;
  console::TextFile results;  ///< "RUV.DAT", open for appending for the whole run.
  SetDescription spec;        ///< The parameters of the next set.
  EngineState engine;         ///< The engine's state for the whole run.
};

}  // namespace simengine
