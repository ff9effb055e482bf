#pragma once

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"

namespace ruvm {

/// Observations between two tests for 0 or more than one interim test: the
/// maximum sample size divided by one more than the number of interim tests,
/// rounded to the nearest whole number, halves to the even neighbour.
float testSpacing(float maxSampleSize, float interimTests);

/// A maximum sample size the engine can test at: whole, 2 to 10000 (one
/// observation per group leaves the t-test no degree of freedom).
bool isMaxSampleSize(float maxSampleSize);

/// A count the engine can work with: whole and not negative.
bool isWholeCount(float count);

/// A nominal P that has a critical value: above 0 and at most 0.1.
bool isNominalP(float p);

/// Simulation type, then tests and sample size, filling run.spec and
/// the type and shift of run.measurement; returns when the number of
/// experiments is given.
void simulationDetails(MeasurementRun& run);

}  // namespace ruvm
