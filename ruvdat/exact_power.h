#pragma once

#include <vector>

#include "ruvdat/step_tests.h"

namespace ruvdat {

/// The chance that RUVB's draw from a population with proportion `present`
/// gives a 1: the weight of the 1's in the engine's draw table of that
/// population over the weight of all its grid points (a hair from
/// `present`). Throws std::invalid_argument for a proportion outside 0 to 1.
double drawnShareOfOnes(float present);

/// The most observations per group exactBinomialCumulative takes.
inline constexpr int kMostExactSteps = 10000;

/// The power (the level, for equal shares) of the test RUVB makes, computed
/// exactly over the counts of 1's in both groups: one observation per group
/// and step, a 1 with chance shareA in group A and shareB in group B, and at
/// each of `tests` RUVB's one-sided pooled t-test with its guards and its
/// critical t for the step's nominal P (as the engine works it out); the
/// first significant test stops the experiment. For each test, the chance
/// that it or a test before it is significant. The binomial tails are cut
/// where their terms fall below 1e-20 of the largest, so every figure holds
/// to better than 1e-15. Throws std::invalid_argument for shares outside
/// 0 to 1, no tests, steps that do not increase or lie outside 2 to
/// kMostExactSteps.
std::vector<double> exactBinomialCumulative(double shareA, double shareB, const std::vector<StepTest>& tests);

}  // namespace ruvdat
