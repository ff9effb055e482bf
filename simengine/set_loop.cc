#include "simengine/set_loop.h"

#include <cmath>

#include "simengine/set_output.h"

namespace simengine {

void prepareSetWork(const SimulatorRun& run, const SimulatorProfile& profile, SetWork& work) {
  profile.prepareGroups(run, work.groups);
  work.schedule = makeTestSchedule(run.spec);
  work.binomialGuard = profile.binomialGuard;
  work.oneTable = profile.oneTable;
  for (int s = 1; s <= work.schedule.steps; ++s) {
    work.critical[s] = work.schedule.testAt[s]
                           ? criticalT(work.schedule.nominalP[s], static_cast<float>(2 * s - 2))
                           : 0.0f;
  }
  work.sums.clear(RunningSums::kMaxSteps);
}

void showTimeLeft(SimulatorRun& run, const SimulatorProfile& profile) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  const double elapsed = run.console.monotonicSeconds() - e.startSeconds;
  r.minutesUsed = elapsed > 0 ? static_cast<float>(elapsed / 60) : 0.0f;
  const float f = r.percentDone / 100;
  const float total = r.minutesUsed / (f + 0.0001f);
  const float minutesLeft = total * (1 - f);
  const float hoursLeft = minutesLeft / 60;
  EngineLines lines(run, profile);
  lines.screen("  ", run.console.timeText(),
               Templated{"  \xAF\xAF\xAF Est'd time left, in hours: ###.##", hoursLeft},
               Templated{"  \xAF\xAF\xAF In minutes: ###.##", minutesLeft});
}

namespace {

void runExperiments(SimulatorRun& run, const SimulatorProfile& profile, SetWork& work) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  EngineLines lines(run, profile);
  const float experiments = run.spec.experiments;
  console::Console* con = &run.console;
  auto check = [con, &run, &profile] {
    if (con->interruptKeyPressed()) [[unlikely]]
      haltScreen(run, profile);
  };
  KeyedStream stream;
  // A whole-number counter: a float one would stop counting at 2^24.
  for (std::int64_t number = 1; static_cast<double>(number) <= static_cast<double>(experiments);
       ++number) {
    r.experimentNumber = static_cast<float>(number);
    stream.start(e.setSeed, static_cast<std::uint64_t>(number));
    runExperiment(work, r, stream, check);
    r.experimentsRun = number;
    r.experimentsLeft = experiments - r.experimentNumber;
    r.percentDone = r.experimentNumber / (r.experimentNumber + r.experimentsLeft) * 100;

    lines.screen("  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    lines.screen(profile.runningLine);
    lines.screen("  *** Simulation performed was number:", r.experimentNumber);
    lines.screen(profile.leftText, r.experimentsLeft, "  Per cent done:", r.percentDone);
    lines.screen("  ### To halt simulations touch F9 ###");
    run.console.armInterruptKey();
    showTimeLeft(run, profile);
    lines.screen(" ");
  }
}

}  // namespace

void runSet(SimulatorRun& run, const SimulatorProfile& profile) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  r.maxA = -999999;
  r.maxB = -999999;
  r.minA = 999999;
  r.minB = 999999;
  r.experimentsRun = 0;
  r.experimentNumber = 1;
  SetWork work;
  prepareSetWork(run, profile, work);
  // A table without an interval of positive proportion inside its range
  // would never accept a candidate: such a set runs no experiment.
  if (canDraw(work.groups.tableA) && canDraw(work.groups.tableB)) {
    runExperiments(run, profile, work);
  }
  showTimeLeft(run, profile);
}

}  // namespace simengine
