#pragma once

#include "simengine/simulator_run.h"

namespace simengine {

/// The closing lines on the screen and in "RUV.DAT"; ends the program.
[[noreturn]] void endScreen(SimulatorRun& run);

}  // namespace simengine
