#pragma once

#include "simengine/interval_distribution.h"

namespace ruvb {

/// RUVB's two populations of 0/1 observations, each laid out as a
/// two-interval table (limits -0.5, 0.5, 1.5; proportions 1 - P and P;
/// zeroOneSwitch 1) so that the engine's draw returns 0 or 1.
struct BinomialPopulations {
  float PA = 0;  ///< Proportion with the factor present in population A.
  float PB = 0;  ///< The same in population B; never below PA.
  simengine::IntervalDistribution populationA;
  simengine::IntervalDistribution populationB;
  float meanDifference = 0;      ///< Mean of B minus mean of A.
  float standardizedShiftA = 0;  ///< meanDifference / sd of A.
  float standardizedShiftB = 0;  ///< meanDifference / sd of B.
};

/// Whether a population's standardized shift has a value: a population with
/// a proportion of 0 or 1 has no spread (sd 0), and the shift divided by it
/// has none. Its field then holds 0, and screens and files show
/// kNoStandardizedShift in place of the number.
inline bool hasStandardizedShift(const simengine::IntervalDistribution& population) {
  return population.sd > 0;
}

/// Shown in place of a standardized shift that has no value.
inline constexpr const char* kNoStandardizedShift = " none (S.D. = 0)";

/// The two binomial populations for the proportions PA and PB with the
/// factor present: two-interval tables (limits -0.5, 0.5, 1.5; proportions
/// 1 - P and P) on which the draw returns 0 or 1, their means and standard
/// deviations, the difference of the means and the two standardized shifts.
/// Every intermediate result is kept in single precision.
BinomialPopulations makePopulations(float PA, float PB);

}  // namespace ruvb
