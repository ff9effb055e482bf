#pragma once

#include "simengine/binomial_populations.h"

namespace ruvb {

/// The two binomial populations for the proportions PA and PB with the
/// factor present: two-interval tables (limits -0.5, 0.5, 1.5; proportions
/// 1 - P and P) on which the draw returns 0 or 1, their means and standard
/// deviations, the difference of the means and the two standardized shifts.
/// Every intermediate result is kept in single precision.
simengine::BinomialPopulations makePopulations(float PA, float PB);

using simengine::hasStandardizedShift;
using simengine::kNoStandardizedShift;

}  // namespace ruvb
