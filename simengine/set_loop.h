#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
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

namespace experiment {

/// The observations of one step of an experiment, as the set's group rule
/// makes them from the draws: A from table A, then B from table A or B; the
/// natural logarithm of both where the rule takes it; B's shift added after
/// it. The rule's choices are template arguments, so that the step has no
/// branch of its own.
template <bool kOneTable, bool kLog, bool kAddToB>
struct StepDraw {
  /// Whether every observation is a number: a grid value with B's shift
  /// always is, its logarithm may not be (0 or less).
  static constexpr bool kAlwaysANumber = !kLog;
  const GroupRule& g;
  [[gnu::always_inline]] void operator()(KeyedStream& stream, float& obsA, float& obsB) const {
    const float a = drawObservation(g.tableA, stream);
    const float b = drawObservation(kOneTable ? g.tableA : g.tableB, stream);
    obsA = kLog ? std::log(a) : a;
    obsB = kLog ? std::log(b) : b;
    if (kAddToB) obsB = obsB + g.addB;
  }
};

/// The totals of both groups' observations so far, as locals of the
/// experiment's loop (in registers: in memory each step would wait on the
/// one before).
struct StepTotals {
  double sumA = 0, sumSqA = 0, sumB = 0, sumSqB = 0;
  float maxA = kNoMaximumYet, minA = kNoMinimumYet, maxB = kNoMaximumYet, minB = kNoMinimumYet;

  /// One step's observations, as GroupTotals::add takes them. Where both
  /// are numbers (kNumbers), an extreme is kept in the form of a single
  /// maximum or minimum instruction, which gives the very same value: an
  /// observation equal to the extreme so far replaces it in both. An
  /// observation that is not a number never becomes an extreme.
  template <bool kNumbers>
  [[gnu::always_inline]] void add(float a, float b) {
    sumA += a;
    sumSqA += static_cast<double>(a) * a;
    extremes<kNumbers>(a, maxA, minA);
    sumB += b;
    sumSqB += static_cast<double>(b) * b;
    extremes<kNumbers>(b, maxB, minB);
  }

 private:
  template <bool kNumbers>
  [[gnu::always_inline]] static void extremes(float x, float& max, float& min) {
    if constexpr (kNumbers) {
      max = max > x ? max : x;
      min = min < x ? min : x;
    } else {
      if (x >= max) max = x;
      if (x <= min) min = x;
    }
  }
};

/// Steps run at most between two looks ahead of a check point that can
/// tell them (LooksAhead): a press of F9 is then acted on within a few
/// hundred nanoseconds.
inline constexpr int kStepsBetweenLooks = 16;

/// A check point that tells ahead, by pending(), whether calling it would do
/// anything: until it does, the steps need not call it one by one (a call
/// that is not inlined costs a step its sums in registers).
template <class CheckPoint>
concept LooksAhead = requires(CheckPoint& c) {
  { c.pending() } -> std::convertible_to<bool>;
};

/// Steps `s` to `last` of an experiment: the check point, the draws and the
/// totals of each. With a check point that looks ahead, the steps run in
/// stretches of kStepsBetweenLooks while nothing is pending, and one by one
/// with their check points from the look that finds something on: every
/// check point that can act is made, at the step it always was.
template <class Draw, class CheckPoint>
[[gnu::always_inline]] inline void runSteps(int& s, int last, const Draw& draw, KeyedStream& stream,
                                            StepTotals& t, CheckPoint& checkPoint) {
  if constexpr (LooksAhead<CheckPoint>) {
    while (s <= last && !checkPoint.pending()) {
      const int end = std::min(last, s + kStepsBetweenLooks - 1);
      for (; s <= end; ++s) {
        float a, b;
        draw(stream, a, b);
        t.template add<Draw::kAlwaysANumber>(a, b);
      }
    }
  }
  for (; s <= last; ++s) {
    checkPoint();
    float a, b;
    draw(stream, a, b);
    t.template add<Draw::kAlwaysANumber>(a, b);
  }
}

/// A check point `check` with its look ahead `pending`, for runExperiment.
template <class Pending, class Check>
struct LookingCheckPoint {
  Pending pending;
  Check check;
  void operator()() { check(); }
};
// Spelt out for compilers that deduce no aggregate's arguments.
template <class Pending, class Check>
LookingCheckPoint(Pending, Check) -> LookingCheckPoint<Pending, Check>;

/// The experiment on its stream with the step's draw `draw`: see
/// runExperiment. Until a test is significant the totals of the
/// observations so far are the test's running sums (the same values added
/// in the same order), so one set of sums serves both; the steps between two
/// tests run without a test's flag, and after the last test (or the
/// significant one) only the draws and the totals remain.
template <class Draw, class CheckPoint>
void run(const SetWork& work, const Draw& draw, KeyedStream& stream, ExperimentOutcome& out,
         CheckPoint& checkPoint) {
  StepTotals t;
  int rejectedAt = 0;
  int lastTested = 0;
  int futilityAt = 0;
  int s = 1;
  for (const int test : work.testSteps) {
    runSteps(s, test, draw, stream, t, checkPoint);
    lastTested = test;
    const StepSums sums{t.sumA, t.sumB, t.sumSqA, t.sumSqB};
    const TTestOutcome outcome = tTest(sums, test, work.critical[static_cast<std::size_t>(test)],
                                       work.requireMeasurableDifference);
    if (outcome.significant) {
      rejectedAt = test;
      break;
    }
    // A stop for futility is noted; the tests go on, for the power where
    // the futility rule is not followed.
    if (work.schedule.futility && futilityAt == 0 && futilityStop(work, test, outcome))
      futilityAt = test;
  }
  runSteps(s, work.schedule.steps, draw, stream, t, checkPoint);
  out.totals.a = GroupTotals{t.sumA, t.sumSqA, t.maxA, t.minA};
  out.totals.b = GroupTotals{t.sumB, t.sumSqB, t.maxB, t.minB};
  out.rejectedAt = rejectedAt;
  out.lastTested = lastTested;
  out.futilityAt = futilityAt;
}

}  // namespace experiment

/// One experiment on its stream: per step one observation for each group,
/// the sums and extremes of all of them, and, until a test is significant,
/// the scheduled tests on the running sums. `checkPoint` runs at every
/// step. A simulator's own kernel, where the work has one, runs the
/// experiment instead.
template <class CheckPoint>
void runExperiment(const SetWork& work, KeyedStream& stream, ExperimentOutcome& out,
                   CheckPoint&& checkPoint) {
  if (work.kernel) {
    work.kernel->run(work, stream, out, CheckPointCall(checkPoint));
    return;
  }
  const GroupRule& g = work.groups;
  auto with = [&](auto draw) { experiment::run(work, draw, stream, out, checkPoint); };
  const int kind = (g.bothFromTableA ? 4 : 0) + (g.logOfDraws ? 2 : 0) + (g.addToB ? 1 : 0);
  switch (kind) {
    case 0:
      return with(experiment::StepDraw<false, false, false>{g});
    case 1:
      return with(experiment::StepDraw<false, false, true>{g});
    case 2:
      return with(experiment::StepDraw<false, true, false>{g});
    case 3:
      return with(experiment::StepDraw<false, true, true>{g});
    case 4:
      return with(experiment::StepDraw<true, false, false>{g});
    case 5:
      return with(experiment::StepDraw<true, false, true>{g});
    case 6:
      return with(experiment::StepDraw<true, true, false>{g});
    default:
      return with(experiment::StepDraw<true, true, true>{g});
  }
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
