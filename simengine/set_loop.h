#pragma once

#include <array>
#include <cmath>

#include "simengine/critical_t.h"
#include "simengine/draw.h"
#include "simengine/run_state.h"
#include "simengine/set_work.h"
#include "simengine/simulator.h"
#include "simengine/t_statistic.h"

namespace simengine {

/// Fills `work` for the set that run.spec describes.
void prepareSetWork(const SimulatorRun& run, SetWork& work);

/// One experiment: per step one observation for each group, the set-wide
/// sums and extremes, and, until a test is significant, the running sums and
/// the scheduled tests. `checkPoint` runs at every step and every candidate.
template <class Uniforms, class CheckPoint>
void runExperiment(SetWork& work, SetResult& result, Uniforms& uniforms, CheckPoint&& checkPoint) {
  const GroupRule& g = work.groups;
  const int steps = work.schedule.steps;
  bool stopped = false;
  int rejectedAt = 0;
  if (g.oneTable)
    drawObservations(g.tableA, uniforms, checkPoint, work.observations.data(), 2 * steps);
  // The set-wide sums and extremes and the running sums are carried in
  // locals and stored at the end (the running sums also at every step, for
  // the tests): in memory, each step would wait on the one before. No check
  // point shows them.
  double sumA = result.sumA, sumB = result.sumB, sumSqA = result.sumSqA, sumSqB = result.sumSqB;
  float maxA = result.maxA, maxB = result.maxB, minA = result.minA, minB = result.minB;
  RunningSums& sums = work.sums;
  float runA = sums.sumA[0], runB = sums.sumB[0], runSqA = sums.sumSqA[0], runSqB = sums.sumSqB[0];
  for (int s = 1; s <= steps; ++s) {
    checkPoint();
    float a, b;
    if (g.oneTable) {
      a = work.observations[2 * s - 2];
      b = work.observations[2 * s - 1];
    } else {
      a = drawObservation(g.tableA, uniforms, checkPoint);
      b = drawObservation(g.tableB, uniforms, checkPoint);
    }
    const float obsA = g.logarithm ? std::log(a) : a;
    float obsB = g.logarithm ? std::log(b) : b;
    if (g.shiftB) obsB = obsB + g.addB;

    sumA += obsA;
    sumB += obsB;
    sumSqA += static_cast<double>(obsA * obsA);
    sumSqB += static_cast<double>(obsB * obsB);
    if (obsA >= maxA) maxA = obsA;
    if (obsB >= maxB) maxB = obsB;
    if (obsA <= minA) minA = obsA;
    if (obsB <= minB) minB = obsB;

    if (!stopped) {
      // Each running sum extends the one of the step before.
      runA = runA + obsA;
      runB = runB + obsB;
      runSqA = runSqA + obsA * obsA;
      runSqB = runSqB + obsB * obsB;
      sums.sumA[s] = runA;
      sums.sumB[s] = runB;
      sums.sumSqA[s] = runSqA;
      sums.sumSqB[s] = runSqB;
      if (work.schedule.testAt[s]) {
        result.tested[s] = true;
        if (tTest(sums, s, work.critical[s], work.binomialGuard).significant) {
          rejectedAt = s;
          stopped = true;
        }
      }
    }
  }
  result.sumA = sumA;
  result.sumB = sumB;
  result.sumSqA = sumSqA;
  result.sumSqB = sumSqB;
  result.maxA = maxA;
  result.maxB = maxB;
  result.minA = minA;
  result.minB = minB;
  if (rejectedAt > 0) result.rejections[rejectedAt] += 1;
  sums.clear(steps);
}

/// Runs the set that run.spec describes, from its first experiment to the
/// time left after the last, with a progress block after every experiment;
/// its work stays in run.engine.work for the report.
void runSet(SimulatorRun& run);

/// The time-left line; sets minutesUsed from the monotonic clock.
void showTimeLeft(SimulatorRun& run);

}  // namespace simengine
