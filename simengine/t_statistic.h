#pragma once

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
/// significance, except with `requireMeasurableDifference` (for 0/1 data,
/// whose groups can hold a single value each): there B's average above A's
/// is significant (its t would be beyond any finite c) and equal averages
/// are not.
TTestOutcome tTest(const StepSums& sums, int s, float critical, bool requireMeasurableDifference);

}  // namespace simengine
