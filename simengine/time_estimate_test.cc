// The time estimate's model of a set: per observation and per experiment,
// shared among the threads, the intervals of a scale nowhere.

#include "simengine/time_estimate.h"

#include <gtest/gtest.h>

namespace simengine {
namespace {

SetLoad load(double experiments, double observations, int threads, bool everyBlock) {
  SetLoad l;
  l.experiments = experiments;
  l.observations = observations;
  l.threads = threads;
  l.cores = 8;
  l.everyBlock = everyBlock;
  return l;
}

TEST(BaselineSeconds, PerObservationAndPerExperimentSharedAmongTheThreads) {
  // One thread into a file: 200 observations of 25 ns, 0.5 us of its own
  // work, 0.5 us to make and write its block: 6 us.
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 1, true)), 6.0, 1e-9);
  // On a terminal the few blocks drawn cost nothing worth counting.
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 1, false)), 5.5, 1e-9);
  // 0/1 data take 14 ns an observation; a logarithm adds 20 ns.
  SetLoad zeroOne = load(1e6, 200, 1, false);
  zeroOne.zeroOne = true;
  EXPECT_NEAR(baselineSeconds(zeroOne), 3.3, 1e-9);
  SetLoad logarithm = load(1e6, 200, 1, false);
  logarithm.logarithm = true;
  EXPECT_NEAR(baselineSeconds(logarithm), 9.5, 1e-9);
  // Each worker does 0.85 of a thread's work; more workers than the 8
  // cores add nothing.
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 4, false)), 5.5 / 3.4, 1e-9);
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 16, false)), 5.5 / 6.8, 1e-9);
  // Into a file a worker also makes the block (0.6 us).
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 4, true)), 6.1 / 3.4, 1e-9);
  // Small experiments on many workers: the program's own thread taking up
  // every outcome (0.17 us) and writing every block (0.1 us) is what takes
  // longest.
  EXPECT_NEAR(baselineSeconds(load(1e6, 2, 8, true)), 0.27, 1e-9);
  EXPECT_NEAR(baselineSeconds(load(1e6, 2, 8, false)), 0.17, 1e-9);
}

}  // namespace
}  // namespace simengine
