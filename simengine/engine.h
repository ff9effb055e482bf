#pragma once

#include "simengine/simulator_run.h"

namespace simengine {

/// The set specification with its time estimate and start options, then the
/// sets themselves, the report and the automatic continuation. Called by a
/// front end after the last question of its details entry, with the
/// simulator's data and run.spec filled. Returns only when the user answers
/// Redo at the start question; every other way out ends the program through
/// endScreen.
void specifySet(SimulatorRun& run);

}  // namespace simengine
