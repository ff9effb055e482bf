#pragma once

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"

namespace ruvm {

/// Simulation type, then tests and sample size, filling run.spec and
/// the type and shift of run.measurement; returns when the number of
/// experiments is given.
void simulationDetails(MeasurementRun& run);

}  // namespace ruvm
