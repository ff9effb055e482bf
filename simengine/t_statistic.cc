#include "simengine/t_statistic.h"

#include <cmath>

namespace simengine {

TTestOutcome tTest(const StepSums& sums, int s, float critical, bool requireMeasurableDifference) {
  TTestOutcome out;
  const double n = s;
  const double meanA = sums.sumA / n;
  const double meanB = sums.sumB / n;
  const double ssA = sums.sumSqA - sums.sumA * meanA;
  const double ssB = sums.sumSqB - sums.sumB * meanB;
  const double df = n + (n - 2);
  const double v = (ssA + ssB) / df;
  const double difference = meanB - meanA;
  out.pooledVariance = static_cast<float>(v);
  out.difference = static_cast<float>(difference);
  if (!(v > 0)) {
    // 0/1 data without spread: every A alike and every B alike. B's
    // average above A's (all 0 against all 1) has a t beyond any critical
    // t there is (none is for a P no t reaches); equal averages have none.
    out.significant = requireMeasurableDifference && difference > 0 && std::isfinite(critical);
    return out;
  }
  const double se = std::sqrt((n + n) / (n * n) * v);
  out.standardError = static_cast<float>(se);
  out.statistic = static_cast<float>(difference / se);
  out.significant = out.statistic > critical;
  return out;
}

}  // namespace simengine
