#pragma once

#include <array>

#include "simengine/set_parameters.h"

namespace simengine {

/// The running sums of one experiment at a single step. Kept in double
/// precision: data far from zero (a scale moved by 10,000) would otherwise
/// lose their spread in the rounding of the squares.
struct StepSums {
  double sumA = 0, sumB = 0, sumSqA = 0, sumSqB = 0;
};

/// How a t-test came out.
struct TTestOutcome {
  bool significant = false;
  float statistic = 0;  ///< T = d / se (0 when it was not formed).
  float pooledVariance = 0;
  float difference = 0;  ///< mean of B minus mean of A.
  float standardError = 0;
};

/// The one-sided pooled two-sample t-test at step s (s >= 2) against the
/// critical value c, worked out in double precision: significant when T,
/// stored as a single-precision number, is above c. A pooled variance that
/// comes out at 0 or below (groups without spread) gives no statistic and no
/// significance. With `binomialGuard` (0/1 data) T is formed
/// only when se >= 0.001 and d >= 0.001.
TTestOutcome tTest(const StepSums& sums, int s, float critical, bool binomialGuard);

/// The steps at which an experiment that never becomes significant is
/// tested, and the nominal P of each.
struct TestSchedule {
  static constexpr int kMaxSteps = 500;
  int steps = 0;  ///< Steps an experiment runs: the whole steps up to maxSampleSize.
  std::array<bool, kMaxSteps + 1> testAt{};
  std::array<float, kMaxSteps + 1> nominalP{};
};

/// The schedule of the set: interim tests when at least interimStep steps
/// have passed since the last test, at most interimTests of them, never at
/// step 1; the final test at the step equal to maxSampleSize. A test needs
/// two observations per group, so a maximum sample size of 1 has no test.
TestSchedule makeTestSchedule(const SimulationSpec& spec);

}  // namespace simengine
