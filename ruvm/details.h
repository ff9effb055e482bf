#pragma once

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"

namespace ruvm {

/// Observations between two tests for 0 or more than one interim test: the
/// maximum sample size divided by one more than the number of interim tests,
/// rounded to the nearest whole number, halves to the even neighbour.
float testSpacing(float maxSampleSize, float interimTests);

/// Simulation type, then tests and sample size, filling run.spec and
/// the type and shift of run.measurement; returns when the number of
/// experiments is given.
void simulationDetails(MeasurementRun& run);

}  // namespace ruvm
