#pragma once

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"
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

/// "Distribution SUCCESSFULLY ENTERed", with or without the tabulation.
Step enteredScreen(MeasurementRun& run);
/// The intervals with their limits and proportions.
Step tabulationScreen(MeasurementRun& run);
/// Shape, average, standard deviation and range of the distribution.
Step informationScreen(MeasurementRun& run);
/// The amount added to the location.
Step locationChange(MeasurementRun& run);
/// Logarithmic transformation or not, kept in run.measurement.
Step transformationQuestion(MeasurementRun& run);

}  // namespace ruvm
