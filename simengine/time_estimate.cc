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
// them then, and 0.5 to 1 when it is busy with other work. The program's
// own thread's part is split as measured between taking up an outcome and
// writing its block into a file, as a pilot of the set measures the one
// and the estimate adds the other: a block took 0.16 to 0.3 us to write
// (the more the more the set writes), an outcome under 0.08 us to take
// up. (Their sum, for a set into a file, is as before.)
constexpr double kObservation = 25e-9;         // One observation from a scale.
constexpr double kZeroOneObservation = 14e-9;  // One 0/1 observation.
constexpr double kLogarithm = 20e-9;           // Its logarithm, on top.
constexpr double kCount = 11e-9;           // A count drawn in place of observations, and its test.
constexpr double kExperiment = 0.5e-6;     // An experiment's own work.
constexpr double kBlockInline = 0.33e-6;   // Its block made on one thread,
constexpr double kBlockWritten = 0.17e-6;  // and written there.
constexpr double kBlockMade = 0.6e-6;      // Its block made by a worker,
constexpr double kBlockTakenUp = 0.19e-6;  // and written by the program's own thread,
constexpr double kOutcomeTakenUp = 0.08e-6;  // which takes up every outcome.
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
  load.zeroOne = rule.tableA.zeroOne;
  load.logarithm = rule.logOfDraws;
  load.threads = threadsOfSet(run, count);
  load.cores = availableCores();
  using Progress = SimulatorOptions::Progress;
  const Progress progress = run.options.progress;
  load.everyBlock =
      progress == Progress::all || (progress == Progress::usual && !run.console.screenIsTerminal());
  return load;
}

namespace {

/// Per experiment on the machine of index 1: the workers' part and the
/// program's own thread's part, without and with the writing of the blocks.
struct PerExperiment {
  double workers;  ///< On one thread: the whole of it.
  double ownThread;
  double written;  ///< The writing of a block on the own thread.
};

PerExperiment perExperiment(const SetLoad& load) {
  const double observation =
      (load.zeroOne ? kZeroOneObservation : kObservation) + (load.logarithm ? kLogarithm : 0);
  const double own = load.observations * observation + load.counts * kCount + kExperiment;
  if (load.threads <= 1) {
    return {own + (load.everyBlock ? kBlockInline : 0), 0, load.everyBlock ? kBlockWritten : 0};
  }
  // Workers beyond the cores add nothing.
  const int threads = std::min(load.threads, std::max(load.cores, 1));
  const double workers = kWorkerShare * threads;
  const double made = load.everyBlock ? kBlockMade : 0;
  return {(own + made) / workers, kOutcomeTakenUp, load.everyBlock ? kBlockTakenUp : 0};
}

}  // namespace

double baselineSeconds(const SetLoad& load) {
  const PerExperiment p = perExperiment(load);
  if (load.threads <= 1) return load.experiments * (p.workers + p.written);
  // On workers: their share of the experiments, or the program's own thread
  // taking up and writing every block, whichever takes longer.
  return load.experiments * std::max(p.workers, p.ownThread + p.written);
}

double unseenByPilotSeconds(const SetLoad& load, double measured) {
  const PerExperiment p = perExperiment(load);
  if (load.threads <= 1) return load.experiments * p.written;
  // On workers the writing holds up the set only where the program's own
  // thread is what the set waits for: where taking up and writing a block
  // takes longer than an experiment at the pace the pilot measured (which
  // saw the taking up). The pace measured, not the model's: workers faster
  // than the model leave the writing to decide.
  const double pace = load.experiments > 0 ? measured / load.experiments : 0;
  return load.experiments * std::max(0.0, p.ownThread + p.written - std::max(pace, p.ownThread));
}

}  // namespace simengine
