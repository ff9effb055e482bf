#include "simengine/t_statistic.h"

#include <algorithm>
#include <cmath>

namespace simengine {

TTestOutcome tTest(const StepSums& sums, int s, float critical, bool binomialGuard) {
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
  if (!(v > 0)) return out;
  const double se = std::sqrt((n + n) / (n * n) * v);
  out.standardError = static_cast<float>(se);
  if (binomialGuard && !(out.standardError >= 0.001f && out.difference >= 0.001f)) return out;
  out.statistic = static_cast<float>(difference / se);
  out.significant = out.statistic > critical;
  return out;
}

TestSchedule makeTestSchedule(const SimulationSpec& spec) {
  TestSchedule schedule;
  const float most = static_cast<float>(TestSchedule::kMaxSteps);
  const float size = std::min(spec.maxSampleSize, most);
  schedule.steps = size >= 1 ? static_cast<int>(size) : 0;
  float sinceTest = 1;
  float testsDone = 0;
  for (int s = 1; s <= schedule.steps; ++s) {
    const float step = static_cast<float>(s);
    const bool final = step == spec.maxSampleSize;
    const bool interim =
        sinceTest >= spec.interimStep && testsDone + 1 <= spec.interimTests && s >= 2;
    if ((final || interim) && s >= 2) {
      sinceTest = 0;
      schedule.testAt[s] = true;
      schedule.nominalP[s] = final ? spec.criticalPFinal : spec.criticalPInterim;
      testsDone += 1;
    }
    sinceTest += 1;
  }
  return schedule;
}

}  // namespace simengine
