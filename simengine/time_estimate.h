#pragma once

#include <cstdint>

#include "simengine/simulator_run.h"

namespace simengine {

/// What a set's running time depends on in this engine: its experiments,
/// the observations of each (both groups up to the maximum sample size,
/// drawn in constant time whatever the number of intervals), the kind of
/// observation, the threads it runs on and whether every progress block is
/// written.
struct SetLoad {
  double experiments = 0;   ///< Those the set runs.
  double observations = 0;  ///< Per experiment: 2 x the maximum sample size.
  /// Per experiment, where the simulator's own kernel draws counts in place
  /// of the observations (observations is then 0): the counts drawn.
  double counts = 0;
  bool zeroOne = false;    ///< 0/1 data, which take half the random numbers.
  bool logarithm = false;  ///< Each observation is the logarithm of a draw.
  int threads = 1;         ///< Workers (1: the program's own thread alone).
  int cores = 1;           ///< Cores the process may use.
  /// Every block is written (into a file or a pipe, or --progress all);
  /// paced a few, with --progress none one.
  bool everyBlock = true;
};

/// The load of the set that run.spec describes, as runSet will run it.
SetLoad setLoad(const SimulatorRun& run);

/// Seconds the set takes on the machine of Performance Index 1, the
/// baseline: one thread of it draws, sums and tests an observation of
/// measurement data in 25 ns and does an experiment's own work in 0.5 us
/// (see time_estimate.cc). Divided by a machine's index, the estimate for
/// that machine.
double baselineSeconds(const SetLoad& load);

/// What a pilot of the set (set_pilot.h) cannot see, on the machine of
/// index 1: the screen's writing of every block, where it holds up the set.
/// `measured` is the pilot's figure for the whole set, on that machine too:
/// the pace it found decides whether the workers or the program's own
/// thread, writing, are what the set waits for.
double unseenByPilotSeconds(const SetLoad& load, double measured);

}  // namespace simengine
