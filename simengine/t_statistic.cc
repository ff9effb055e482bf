#include "simengine/t_statistic.h"

#include <algorithm>
#include <cmath>

namespace simengine {

void RunningSums::clear(int steps) {
  for (int k = 1; k <= steps; ++k) {
    sumA[k] = 0;
    sumB[k] = 0;
    sumSqA[k] = 0;
    sumSqB[k] = 0;
  }
}

TTestOutcome tTest(const RunningSums& sums, int s, float critical, bool binomialGuard) {
  TTestOutcome out;
  const float n = static_cast<float>(s);
  const float meanA = sums.sumA[s] / n;
  const float meanB = sums.sumB[s] / n;
  const float ssA = sums.sumSqA[s] - sums.sumA[s] * meanA;
  const float ssB = sums.sumSqB[s] - sums.sumB[s] * meanB;
  const float df = n + (n - 2);
  const float v = (ssA + ssB) / df;
  const float scale = (n + n) / (n * n);
  const float variance = scale * v;
  out.pooledVariance = v;
  out.difference = meanB - meanA;
  if (!(v > 0)) return out;
  const float se = std::sqrt(variance);
  out.standardError = se;
  if (binomialGuard && !(se >= 0.001f && out.difference >= 0.001f)) return out;
  out.statistic = out.difference / se;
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
