#pragma once

#include "simengine/run_state.h"

namespace simengine {

/// The new Performance Index from the set's estimated and used minutes. A
/// set that used no measurable time or ran no experiment leaves the index as
/// it was.
void updatePerformanceIndex(SimulatorRun& run);

/// Replaces "RUVFAC.DAT" with the one line holding the index. Done after the
/// set's report is in "RUV.DAT", so that a file that cannot be replaced
/// never costs the user the results.
void savePerformanceIndex(SimulatorRun& run);

/// The set's results: a summary on the screen, and in "RUV.DAT" one line per
/// step, the overall power with its standard error and the control of
/// method. Fills overallPower, powerStandardError and the `last` fields.
void writeReport(SimulatorRun& run);

/// The standard error of an overall power in per cent over `experiments`.
float powerStandardError(float overallPower, float experiments);

}  // namespace simengine
