#pragma once

#include "simengine/simulator_run.h"

namespace simengine {

/// Prepares the two data files: reads the Performance Index from
/// "RUVFAC.DAT" (readPerformanceIndex), opens "RUV.DAT" for appending.
void startUp(SimulatorRun& run);

}  // namespace simengine
