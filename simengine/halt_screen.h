#pragma once

#include "simengine/simulator_run.h"

namespace simengine {

/// The halt screen: the set's status, then "Y" ends the program through the
/// end screen, "N" returns to the interrupted work, anything else shows the
/// screen again.
void haltScreen(SimulatorRun& run);

}  // namespace simengine
