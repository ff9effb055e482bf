#include "simengine/time_estimate.h"

#include <algorithm>

#include "simengine/available_cores.h"
#include "simengine/set_loop.h"
#include "simengine/simulator_run.h"
#include "simengine/step_schedule.h"

namespace simengine {
namespace {

// What one thread of the machine of index 1 takes, in seconds: the current
// server core the suite is developed on, measured when the machine had no
// other work (bench/estimate_table); it reads an index of about 1 against
// them then, and 0.5 to 1 when it is busy with other work.
constexpr double kObservation = 25e-9;         // One observation from a scale.
constexpr double kZeroOneObservation = 14e-9;  // One 0/1 observation.
constexpr double kLogarithm = 20e-9;           // Its logarithm, on top.
constexpr double kCount = 11e-9;          // A count drawn in place of observations, and its test.
constexpr double kExperiment = 0.5e-6;    // An experiment's own work.
constexpr double kBlockInline = 0.5e-6;   // Its block, made and written, on one thread.
constexpr double kBlockMade = 0.6e-6;     // Its block made by a worker,
constexpr double kBlockTakenUp = 0.1e-6;  // and written by the program's own thread,
constexpr double kOutcomeTakenUp = 0.17e-6;  // which takes up every outcome.
// What a worker adds, up to the cores: a little less than a thread alone,
// as the workers share the memory and the caches and the program's own
// thread takes a part of a core.
constexpr double kWorkerShare = 0.85;

}  // namespace

SetLoad setLoad(const SimulatorRun& run) {
  SetLoad load;
  const std::int64_t count = experimentCount(run.spec.experiments);
  load.experiments = static_cast<double>(count);
  const StepSchedule schedule = makeStepSchedule(run.spec);
  load.observations = 2.0 * schedule.steps;
  load.counts = run.simulator.countsPerExperiment(schedule);
  if (load.counts > 0) load.observations = 0;
  GroupRule rule;
  run.simulator.prepareGroups(rule);
  load.zeroOne = rule.tableA.zeroOneSwitch <= 1;
  load.logarithm = rule.logOfDraws;
  load.threads = threadsOfSet(run, count);
  load.cores = availableCores();
  load.everyBlock = !run.console.screenIsTerminal();
  return load;
}

double baselineSeconds(const SetLoad& load) {
  const double observation =
      (load.zeroOne ? kZeroOneObservation : kObservation) + (load.logarithm ? kLogarithm : 0);
  const double own = load.observations * observation + load.counts * kCount + kExperiment;
  if (load.threads <= 1) return load.experiments * (own + (load.everyBlock ? kBlockInline : 0));
  // On workers: their share of the experiments, or the program's own thread
  // taking up and writing every block, whichever takes longer. Workers
  // beyond the cores add nothing.
  const int threads = std::min(load.threads, std::max(load.cores, 1));
  const double workers = kWorkerShare * threads;
  const double made = load.everyBlock ? kBlockMade : 0;
  const double takenUp = kOutcomeTakenUp + (load.everyBlock ? kBlockTakenUp : 0);
  return load.experiments * std::max((own + made) / workers, takenUp);
}

}  // namespace simengine
