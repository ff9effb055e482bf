#pragma once

#include "simengine/interval_distribution.h"

namespace ruvm {

/// `mean`, `sd` and `logMean` of intervals 1 to N, each sum taken in
/// interval order in single precision. The proportions are used as they
/// stand, never divided by their sum.
void computeStatistics(simengine::IntervalDistribution& d);

/// An amount to add to the location: above 0, and keeping the scale at or
/// below the largest limit.
bool isLocationAmount(const simengine::IntervalDistribution& d, float amount);

/// Adds the amount to every limit, to the minimum and to the maximum.
void moveLocation(simengine::IntervalDistribution& d, float amount);

}  // namespace ruvm
