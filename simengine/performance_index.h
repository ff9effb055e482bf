#pragma once

#include "simengine/simulator_run.h"

namespace simengine {

/// The machine's Performance Index, kept in "RUVFAC.DAT" in the directory
/// the program runs in: how fast one thread of this machine runs sets
/// against the baseline machine of the time estimate (index 1, see
/// time_estimate.h). It divides every time estimate and is learnt from each
/// set, over sets.

/// The range of an index: a current machine reads about 1 to 100 against
/// the baseline; the report's field shows up to 999.9.
inline constexpr float kLowestIndex = 0.01f;
inline constexpr float kHighestIndex = 999.9f;

/// Reads the index at start-up: appends a line holding 1 to "RUVFAC.DAT",
/// then takes its first number (1 when "RUVFAC.DAT" is no regular file).
void readPerformanceIndex(SimulatorRun& run);

/// The Performance Index to work with, given the first number of
/// "RUVFAC.DAT": a value that is not a finite number above 0 (an item that is
/// not a number reads as 0) gives 1, so that no time estimate divides by
/// zero; so does one above kHighestIndex, as the earlier estimate's index.
float usablePerformanceIndex(float stored);

/// The new Performance Index from the set's used minutes and the minutes the
/// model estimated for it (engine.estimate.modelMinutesWide):
/// part of the way towards the index that would have estimated the set's
/// time, at most a factor of 3 per set, less for a set under a second. A
/// set that used no measurable time or ran no experiment leaves the index as
/// it was.
void learnPerformanceIndex(SimulatorRun& run);

/// Replaces "RUVFAC.DAT" with the one line holding the index. Done after the
/// set's report is in "RUV.DAT", so that a file that cannot be replaced
/// never costs the user the results.
void savePerformanceIndex(SimulatorRun& run);

}  // namespace simengine
