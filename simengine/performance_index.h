#pragma once

#include "simengine/simulator_run.h"

namespace simengine {

/// The machine's Performance Index, kept in "RUVFAC.DAT": how fast this
/// machine runs sets against the reference machine (index 1). It divides
/// every time estimate and is learnt anew from each set.

/// Reads the index at start-up: appends a line holding 1 to "RUVFAC.DAT",
/// then takes its first number (1 when "RUVFAC.DAT" is no regular file).
void readPerformanceIndex(SimulatorRun& run);

/// The Performance Index to work with, given the first number of
/// "RUVFAC.DAT": a value that is not a finite number above 0 (an item that is
/// not a number reads as 0) gives 1, so that no time estimate divides by zero.
float usablePerformanceIndex(float stored);

/// The new Performance Index from the set's estimated and used minutes. A
/// set that used no measurable time or ran no experiment leaves the index as
/// it was.
void learnPerformanceIndex(SimulatorRun& run);

/// Replaces "RUVFAC.DAT" with the one line holding the index. Done after the
/// set's report is in "RUV.DAT", so that a file that cannot be replaced
/// never costs the user the results.
void savePerformanceIndex(SimulatorRun& run);

}  // namespace simengine
