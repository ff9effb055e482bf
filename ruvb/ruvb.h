#pragma once

#include "console/console.h"
#include "simengine/simulator_options.h"

namespace ruvb {

/// The whole program: start-up with the two data files, welcome,
/// introduction, the two populations with their information, then the test
/// details and the sets, back to the test details on Redo. Every way out
/// goes through the end screen.
void runRuvbWith(console::Console& con, const simengine::SimulatorOptions& options);

/// The same as started with no option: a seed from the system's entropy
/// source, every core.
void runRuvb(console::Console& con);

}  // namespace ruvb
