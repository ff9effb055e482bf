#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "simengine/critical_t.h"
#include "simengine/draw.h"
#include "simengine/experiment_kernel.h"
#include "simengine/set_work.h"
#include "simengine/simulator.h"
#include "simengine/simulator_run.h"
#include "simengine/t_statistic.h"

namespace simengine {

/// Fills `work` for the set that run.spec describes.
void prepareSetWork(const SimulatorRun& run, SetWork& work);

/// One experiment on its stream: per step one observation for each group,
/// the sums and extremes of all of them, and, until a test is significant,
/// the running sums and the scheduled tests. `checkPoint` runs at every step.
/// `observations` holds the draws of both groups when they draw from one
/// table (sizeDrawBuffer). A simulator's own kernel, where the work has one,
/// runs the experiment instead.
template <class CheckPoint>
void runExperiment(const SetWork& work, float* observations, KeyedStream& stream,
                   ExperimentOutcome& out, CheckPoint&& checkPoint) {
  if (work.kernel) {
    work.kernel->run(work, stream, out, CheckPointCall(checkPoint));
    return;
  }
  const GroupRule& g = work.groups;
  const int steps = work.schedule.steps;
  bool stopped = false;
  int rejectedAt = 0;
  int lastTested = 0;
  int futilityAt = 0;
  if (g.bothFromTableA) drawObservations(g.tableA, stream, observations, 2 * steps);
  // The totals and the running sums are carried in locals and stored at
  // the end; a test reads the running sums of its own step only. In memory,
  // each step would wait on the one before.
  ObservationTotals totals;
  double runA = 0, runB = 0, runSqA = 0, runSqB = 0;
  for (int s = 1; s <= steps; ++s) {
    checkPoint();
    float a, b;
    if (g.bothFromTableA) {
      a = observations[2 * s - 2];
      b = observations[2 * s - 1];
    } else {
      a = drawObservation(g.tableA, stream);
      b = drawObservation(g.tableB, stream);
    }
    const float obsA = g.logOfDraws ? std::log(a) : a;
    float obsB = g.logOfDraws ? std::log(b) : b;
    if (g.addToB) obsB = obsB + g.addB;

    const double a2 = static_cast<double>(obsA) * obsA;
    const double b2 = static_cast<double>(obsB) * obsB;
    totals.a.add(obsA, a2);
    totals.b.add(obsB, b2);

    if (!stopped) {
      // Each running sum extends the one of the step before.
      runA = runA + obsA;
      runB = runB + obsB;
      runSqA = runSqA + a2;
      runSqB = runSqB + b2;
      if (work.schedule.testAt[s]) {
        lastTested = s;
        const StepSums sums{runA, runB, runSqA, runSqB};
        const TTestOutcome test =
            tTest(sums, s, work.critical[s], work.requireMeasurableDifference);
        if (test.significant) {
          rejectedAt = s;
          stopped = true;
        } else if (work.schedule.futility && futilityAt == 0 && futilityStop(work, s, test)) {
          futilityAt = s;
        }
      }
    }
  }
  out.totals = totals;
  out.rejectedAt = rejectedAt;
  out.lastTested = lastTested;
  out.futilityAt = futilityAt;
}

/// The same experiment, drawn into the work's own buffer.
template <class CheckPoint>
void runExperiment(SetWork& work, KeyedStream& stream, ExperimentOutcome& out,
                   CheckPoint&& checkPoint) {
  runExperiment(work, work.observations.data(), stream, out, checkPoint);
}

/// Adds an experiment's outcome to the set's totals; the experiments'
/// outcomes come in experiment order.
void addOutcome(SetTotals& totals, const StepSchedule& schedule, const ExperimentOutcome& outcome);

/// The experiments a set runs: the whole part of `experiments`, none below 1.
std::int64_t experimentCount(float experiments);

/// The worker threads a set of `count` experiments runs on: --threads, or
/// every core but the program's own; 1 where the program's own thread runs
/// them alone (one thread, or a set too small to share).
int threadsOfSet(const SimulatorRun& run, std::int64_t count);

/// Runs the set that run.spec describes, from its first experiment to the
/// time left after the last, with a progress block after every experiment;
/// its work stays in run.engine.work for the report.
void runSet(SimulatorRun& run);

/// The time-left line; sets the progress's minutesUsed from the monotonic
/// clock.
void showTimeLeft(SimulatorRun& run);

}  // namespace simengine
