#pragma once

#include "console/console.h"
#include "simengine/simulator_options.h"

namespace ruvm {

/// The whole program: start-up with the two data files, welcome,
/// introduction, the distribution with its information, the transformation,
/// then the simulation details and the sets, back to the details on Redo.
/// Every way out goes through the end screen. The options come from the
/// command line: the seed of the first set and the worker threads.
void runRuvmWith(console::Console& con, const simengine::SimulatorOptions& options);

/// The same as started with no option: a seed from the system's entropy
/// source, every core.
void runRuvm(console::Console& con);

}  // namespace ruvm
