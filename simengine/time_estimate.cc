#include "simengine/time_estimate.h"

#include <algorithm>

#include "simengine/available_cores.h"
#include "simengine/set_loop.h"
#include "simengine/simulator_run.h"
#include "simengine/test_schedule.h"

namespace simengine {
namespace {

// What one thread of the machine of index 1 takes, in seconds. Measured on
// a current server core (which reads an index of about 1 to 1.5 against
// them), and rounded.
constexpr double kObservation = 10e-9;          // One observation from a scale.
constexpr double kZeroOneObservation = 6.5e-9;  // One 0/1 observation.
constexpr double kLogarithm = 8e-9;             // Its logarithm, on top.
constexpr double kExperiment = 0.1e-6;          // An experiment's own work.
constexpr double kBlockMade = 0.45e-6;          // Its progress block, made.
constexpr double kBlockWritten = 0.15e-6;       // The block handed to the screen.
// What each worker adds: the workers share the memory and the cores' caches,
// and the program's own thread takes up their chunks.
constexpr double kWorkerShare = 0.75;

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
  const double made = load.everyBlock ? kBlockMade : 0;
  const double written = load.everyBlock ? kBlockWritten : 0;
  const double experiment = load.observations * observation + kExperiment + made;
  if (load.threads <= 1) return load.experiments * (experiment + written);
  // On workers: their share of the experiments, or the program's own thread
  // writing every block, whichever takes longer. Workers beyond the cores
  // add nothing.
  const double workers = kWorkerShare * std::min(load.threads, std::max(load.cores, 1));
  return load.experiments * std::max(experiment / workers, written);
}

}  // namespace simengine
