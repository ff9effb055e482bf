#pragma once

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"

namespace ruvm {

/// Welcome screen; returns when the user continues.
void welcomeScreen(MeasurementRun& run);
/// Introduction screen; returns when the user continues.
void introductionScreen(MeasurementRun& run);

}  // namespace ruvm
