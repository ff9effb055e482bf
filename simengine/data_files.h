#pragma once

#include "simengine/run_state.h"

namespace simengine {

/// Prepares the two data files: appends a line holding 1 to "RUVFAC.DAT",
/// reads its first number as the Performance Index (1 when "RUVFAC.DAT" is
/// no regular file), opens "RUV.DAT" for appending.
void startUp(SimulatorRun& run);

/// The Performance Index to work with, given the first number of
/// "RUVFAC.DAT": a value that is not a finite number above 0 (an item that is
/// not a number reads as 0) gives 1, so that no time estimate divides by zero.
float usablePerformanceIndex(float stored);

}  // namespace simengine
