#pragma once

#include "simengine/run_state.h"

namespace simengine {

/// What the two simulators differ in: their texts and a few rules. The
/// engine itself is one piece of code for both.
struct SimulatorProfile;

/// RUVM: measurement data drawn from the entered interval distribution.
const SimulatorProfile& ruvmProfile();
/// RUVB: 0/1 data drawn from the two binomial populations in run.binomial.
const SimulatorProfile& ruvbProfile();

/// The set specification with its time estimate and start options, then the
/// sets themselves, the report and the automatic continuation. Called by a
/// front end after the last question of its details entry, with
/// run.distribution (RUVM) or run.binomial (RUVB) and run.spec filled.
/// Returns only when the user answers Redo at the start question; every other
/// way out ends the program through endScreen.
void specifySet(SimulatorRun& run, const SimulatorProfile& profile);

}  // namespace simengine
