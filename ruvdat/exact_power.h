#pragma once

#include <functional>
#include <stdexcept>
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

/// A set whose exact power would take longer than ruvdat waits for it.
class ExactPowerTooLarge : public std::length_error {
 public:
  using std::length_error::length_error;
};

/// The work exactBinomialCumulative would do for these shares and tests,
/// in nanoseconds on one core of a common machine: the cells of the
/// counts' window moved on by each step's draws and tested at each test,
/// the window spanning the counts the binomial tails reach, each cell
/// costing more as the window outgrows the caches. An estimate that errs
/// on the large side (the window is taken before any experiment stops).
double exactPowerWork(double shareA, double shareB, const std::vector<StepTest>& tests);

/// The most work (exactPowerWork) exactBinomialCumulative takes on, and
/// the most a command of ruvdat spends on all its sets: about 10 seconds
/// of one core (a few on the threads it uses). 10,000 per group with 10
/// tests (about 5 s) lies within; with 45 interim tests (18 s), or a test
/// at each of thousands of steps, it does not.
inline constexpr double kMostExactWork = 1e10;

/// The power (the level, for equal shares) of the test RUVB makes, computed
/// exactly over the counts of 1's in both groups: one observation per group
/// and step, a 1 with chance shareA in group A and shareB in group B, and at
/// each of `tests` RUVB's one-sided pooled t-test (groups without spread
/// decided by their averages) and its critical t for the step's nominal P
/// (as the engine works it out); the first significant test stops the
/// experiment. For each test, the chance that it or a test before it is
/// significant. The binomial tails are cut
/// where their terms fall below 1e-20 of the largest, so every figure holds
/// to better than 1e-15. Throws std::invalid_argument for shares outside
/// 0 to 1, no tests, steps that do not increase or lie outside 2 to
/// kMostExactSteps; throws ExactPowerTooLarge, before any work, where
/// exactPowerWork is above kMostExactWork. After each test `progress`, when
/// given, gets the work done so far as exactPowerWork counts it.
std::vector<double> exactBinomialCumulative(double shareA, double shareB,
                                            const std::vector<StepTest>& tests,
                                            const std::function<void(double)>& progress = {});

}  // namespace ruvdat
