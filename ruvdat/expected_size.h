#pragma once

#include <vector>

#include "ruvdat/step_tests.h"

namespace ruvdat {

/// The expected number of observations per group under normal theory: the
/// one-sided z-tests of groupSequentialCumulative at the tested steps, with
/// `standardizedShift`; an experiment stops at its first significant test
/// or runs to `maximum` (the maximum sample size). Throws
/// std::invalid_argument as groupSequentialCumulative does, and when a step
/// lies beyond the maximum.
double normalTheoryExpectedSize(const std::vector<StepTest>& tests, double standardizedShift,
                                double maximum);

/// A tested step of a simulated set with its power: the per cent of the
/// set's experiments whose first significant test fell on that step.
struct StepPower {
  int step = 0;
  double power = 0;
};

/// The expected sample size of a simulated set, from its step powers.
struct SimulatedSize {
  double mean = 0;           ///< Observations per group, averaged over the experiments.
  double standardError = 0;  ///< Its Monte Carlo standard error (0 for a single experiment).
  /// For each tested step, the per cent of the experiments that stop there:
  /// the step's power, and at the final test (the step equal to the
  /// maximum) every experiment that reaches it.
  std::vector<double> stopping;
};

/// The expected sample size of a set of `experiments` experiments whose
/// tested steps had these powers; an experiment that is never significant
/// runs to `maximum`. Where `experiments` is a whole number the powers are
/// taken back to the whole counts they were made from, so that figures
/// rounded in the results file add up exactly. Throws std::invalid_argument
/// for steps that do not increase, a step beyond the maximum, a power that
/// is not a number from 0 to 100, or fewer than one experiment.
SimulatedSize simulatedExpectedSize(const std::vector<StepPower>& steps, double maximum,
                                    double experiments);

}  // namespace ruvdat
