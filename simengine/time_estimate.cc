#include "simengine/time_estimate.h"

#include <algorithm>

#include "simengine/available_cores.h"
#include "simengine/set_loop.h"
#include "simengine/simulator_run.h"
#include "simengine/test_schedule.h"

namespace simengine {
namespace {

// What one thread of the machine of index 1 takes, in seconds: a little
// slower than the current server core the suite is developed on, which
// reads an index of about 1 against them when it is busy with other work
// and about 2 when it is not.
constexpr double kObservation = 25e-9;        // One observation from a scale.
constexpr double kZeroOneObservation = 9e-9;  // One 0/1 observation.
constexpr double kLogarithm = 20e-9;          // Its logarithm, on top.
constexpr double kExperiment = 0.4e-6;        // An experiment's own work.
constexpr double kBlockInline = 0.8e-6;       // Its block, made and written, on one thread.
constexpr double kBlockMade = 0.5e-6;         // Its block made by a worker,
constexpr double kBlockTakenUp = 0.5e-6;      // and written by the program's own thread,
constexpr double kOutcomeTakenUp = 0.3e-6;    // which takes up every outcome.
// What the workers add: the first kFullWorkers three quarters of a thread
// each, the further ones less, as they share the memory and the caches.
constexpr int kFullWorkers = 4;
constexpr double kWorkerShare = 0.75;
constexpr double kFurtherWorkerShare = 0.3;

}  // namespace

SetLoad setLoad(const SimulatorRun& run) {
  SetLoad load;
  const std::int64_t count = experimentCount(run.spec.experiments);
  load.experiments = static_cast<double>(count);
  load.observations = 2.0 * makeTestSchedule(run.spec).steps;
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
  const double own = load.observations * observation + kExperiment;
  if (load.threads <= 1) return load.experiments * (own + (load.everyBlock ? kBlockInline : 0));
  // On workers: their share of the experiments, or the program's own thread
  // taking up and writing every block, whichever takes longer. Workers
  // beyond the cores add nothing.
  const int threads = std::min(load.threads, std::max(load.cores, 1));
  const double workers = kWorkerShare * std::min(threads, kFullWorkers) +
                         kFurtherWorkerShare * std::max(threads - kFullWorkers, 0);
  const double made = load.everyBlock ? kBlockMade : 0;
  const double takenUp = kOutcomeTakenUp + (load.everyBlock ? kBlockTakenUp : 0);
  return load.experiments * std::max((own + made) / workers, takenUp);
}

}  // namespace simengine
