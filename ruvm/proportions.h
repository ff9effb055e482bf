#pragma once

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"

namespace ruvm {

/// A distribution is accepted when its proportions add up to 1 within 0.01,
/// both bounds included, compared in single precision.
bool isAcceptedSum(float sum);

/// Shape note and proportions until the distribution is accepted.
Step proportionsEntry(MeasurementRun& run);

}  // namespace ruvm
