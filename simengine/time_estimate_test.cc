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
  // One thread into a file: 200 observations of 10 ns, 0.1 us of its own
  // work, 0.45 us to make its block and 0.15 us to write it: 2.7 us.
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 1, true)), 2.7, 1e-9);
  // On a terminal the few blocks drawn cost nothing worth counting.
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 1, false)), 2.1, 1e-9);
  // 0/1 data take 6.5 ns an observation; a logarithm adds 8 ns.
  SetLoad zeroOne = load(1e6, 200, 1, false);
  zeroOne.zeroOne = true;
  EXPECT_NEAR(baselineSeconds(zeroOne), 1.4, 1e-9);
  SetLoad logarithm = load(1e6, 200, 1, false);
  logarithm.logarithm = true;
  EXPECT_NEAR(baselineSeconds(logarithm), 3.7, 1e-9);
  // Four workers do three threads' work; more workers than cores, no more
  // than the cores.
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 4, false)), 2.1 / 3, 1e-9);
  EXPECT_NEAR(baselineSeconds(load(1e6, 200, 16, false)), 2.1 / 6, 1e-9);
  // Small experiments on many workers: the program's own thread writing
  // every block is what takes longest.
  EXPECT_NEAR(baselineSeconds(load(1e6, 2, 8, true)), 0.15, 1e-9);
}

}  // namespace
}  // namespace simengine
