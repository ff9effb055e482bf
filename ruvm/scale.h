#pragma once

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"
#include "simengine/interval_distribution.h"

namespace ruvm {

/// The largest value a limit may reach, typed or moved there: the square of
/// a deviation, weighted by proportions that add up to at most 1.01, must
/// stay within single precision when the standard deviation is worked out.
inline constexpr float kLargestLimit = 1e18f;

/// A count of intervals the scale can hold: a whole number from 3 to 50.
bool isIntervalCount(float count);

/// A lower limit of interval 1: at least 0.5, at most kLargestLimit.
bool isLowerLimit(float lowerLimit);

/// The upper limit of the last of `count` intervals, each limit the previous
/// one plus the width in single precision.
float scaleTop(float lowerLimit, float width, int count);

/// A width above 0 by which every limit of the scale grows in single
/// precision, and whose scale stays at or below kLargestLimit.
bool isWidth(float lowerLimit, float width, int count);

/// Places 2 to N+1 of the limits from place 1 and the width, each the
/// previous place plus the width in single precision.
void computeLimits(simengine::IntervalDistribution& d);

/// Distribution choice screen: own scale or an example (loaded here).
Step choiceScreen(MeasurementRun& run);
/// From the explanation of a scale to its acceptance (proportions) or Redo (choice).
Step ownScale(MeasurementRun& run);

}  // namespace ruvm
