#include "simengine/set_loop.h"

#include <cmath>

#include "simengine/engine_lines.h"
#include "simengine/uniform_stream.h"

namespace simengine {

void prepareSetWork(const SimulatorRun& run, SetWork& work) {
  run.simulator.prepareGroups(work.groups);
  work.schedule = makeTestSchedule(run.spec);
  work.binomialGuard = run.simulator.rules().binomialGuard;
  work.critical.fill(0);
  work.criticalExists.fill(false);
  for (int s = 1; s <= work.schedule.steps; ++s) {
    if (!work.schedule.testAt[s]) continue;
    const CriticalTSearch c =
        searchCriticalT(work.schedule.nominalP[s], static_cast<float>(2 * s - 2));
    work.critical[s] = c.value;
    work.criticalExists[s] = c.exists;
  }
  work.sums.clear(RunningSums::kMaxSteps);
}

void showTimeLeft(SimulatorRun& run) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  const double elapsed = run.console.monotonicSeconds() - e.startSeconds;
  r.minutesUsed = elapsed > 0 ? static_cast<float>(elapsed / 60) : 0.0f;
  const float f = r.percentDone / 100;
  const float total = r.minutesUsed / (f + 0.0001f);
  const float minutesLeft = total * (1 - f);
  const float hoursLeft = minutesLeft / 60;
  EngineLines lines(run);
  lines.screen("  ", run.console.timeText(),
               Templated{"  \xAF\xAF\xAF Est'd time left, in hours: ###.##", hoursLeft},
               Templated{"  \xAF\xAF\xAF In minutes: ###.##", minutesLeft});
}

namespace {

template <class Uniforms>
void runExperiments(SimulatorRun& run, SetWork& work, Uniforms& uniforms) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  const SimulatorRules& rules = run.simulator.rules();
  EngineLines lines(run);
  const float experiments = run.spec.experiments;
  console::Console* con = &run.console;
  auto check = [con, &run] {
    if (con->interruptKeyPressed()) [[unlikely]]
      haltScreen(run);
  };
  // A whole-number counter: a float one would stop counting at 2^24.
  for (std::int64_t number = 1; static_cast<double>(number) <= static_cast<double>(experiments);
       ++number) {
    r.experimentNumber = static_cast<float>(number);
    uniforms.startExperiment(run.console);
    runExperiment(work, r, uniforms, check);
    r.experimentsRun = number;
    r.experimentsLeft = experiments - r.experimentNumber;
    r.percentDone = r.experimentNumber / (r.experimentNumber + r.experimentsLeft) * 100;

    lines.screen("  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    lines.screen(rules.runningLine);
    lines.screen("  *** Simulation performed was number:", r.experimentNumber);
    lines.screen(rules.leftText, r.experimentsLeft, "  Per cent done:", r.percentDone);
    lines.screen("  ### To halt simulations touch F9 ###");
    run.console.armInterruptKey();
    showTimeLeft(run);
    lines.screen(" ");
  }
}

}  // namespace

void runSet(SimulatorRun& run) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  r.maxA = -999999;
  r.maxB = -999999;
  r.minA = 999999;
  r.minB = 999999;
  r.experimentsRun = 0;
  r.experimentNumber = 1;
  SetWork& work = e.work;
  prepareSetWork(run, work);
  // A table without an interval of positive proportion inside its range
  // would never accept a candidate: such a set runs no experiment.
  const GroupRule& groups = work.groups;
  if (canDraw(groups.tableA) && (groups.oneTable || canDraw(groups.tableB))) {
    if (e.randomSource == RandomSource::documentedSeries) {
      DocumentedUniforms documented(run.console);
      runExperiments(run, work, documented);
    } else {
      runExperiments(run, work, e.uniforms);
    }
  }
  showTimeLeft(run);
}

}  // namespace simengine
