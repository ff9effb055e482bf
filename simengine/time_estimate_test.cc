// The time estimate's model of a set: how its figure follows the set's
// work, the threads and the blocks, and what of it a pilot cannot see. The
// figures themselves, at index 1 and divided by an index, are the
// simulators' (ruvm Specification.EstimatePerObservationAndExperiment...,
// ruvb Ruvb.EstimateOfZeroOneDataAndZeroOrOneNeverSignificant).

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

TEST(BaselineSeconds, GrowsWithTheWorkAndShrinksWithTheWorkersUpToTheCores) {
  const SetLoad base = load(1e6, 200, 1, true);
  const double seconds = baselineSeconds(base);
  ASSERT_GT(seconds, 0);
  // In proportion to the experiments; more for longer experiments, for
  // the logarithm and for every block written; less for 0/1 data.
  EXPECT_DOUBLE_EQ(baselineSeconds(load(2e6, 200, 1, true)), 2 * seconds);
  EXPECT_GT(baselineSeconds(load(1e6, 400, 1, true)), seconds);
  EXPECT_LT(baselineSeconds(load(1e6, 200, 1, false)), seconds);
  SetLoad logarithm = base, zeroOne = base;
  logarithm.logarithm = true;
  zeroOne.zeroOne = true;
  EXPECT_GT(baselineSeconds(logarithm), seconds);
  EXPECT_LT(baselineSeconds(zeroOne), seconds);
  // Each worker up to the cores shortens the set, though by less than a
  // thread of its own; workers beyond the cores do not.
  double before = seconds;
  for (const int threads : {2, 4, 8}) {
    const double now = baselineSeconds(load(1e6, 200, threads, true));
    EXPECT_LT(now, before) << threads;
    EXPECT_GT(now, seconds / threads) << threads;
    before = now;
  }
  EXPECT_DOUBLE_EQ(baselineSeconds(load(1e6, 200, 64, true)), before);
  // Small experiments on many workers wait for the program's own thread,
  // which takes up every outcome: more workers no longer help.
  EXPECT_DOUBLE_EQ(baselineSeconds(load(1e6, 2, 6, true)), baselineSeconds(load(1e6, 2, 8, true)));
  EXPECT_GT(baselineSeconds(load(1e6, 2, 6, true)), baselineSeconds(load(1e6, 2, 6, false)));
}

TEST(UnseenByPilotSeconds, TheWritingOfTheBlocksWhereItHoldsUpTheSet) {
  const struct {
    const char* shows;
    SetLoad load;
    bool unseen;  ///< Some of the set's time is the pilot's blind spot.
  } cases[] = {
      {"one thread into a file", load(1e6, 200, 1, true), true},
      {"one thread on a terminal", load(1e6, 200, 1, false), false},
      {"long experiments on workers: the workers decide", load(1e6, 200, 4, true), false},
      {"short experiments on workers: the own thread decides", load(1e6, 2, 8, true), true},
      {"short experiments on workers, no blocks", load(1e6, 2, 8, false), false},
  };
  for (const auto& c : cases) {
    // A pilot that measures what the model says of the set without blocks.
    SetLoad noBlocks = c.load;
    noBlocks.everyBlock = false;
    const double unseen = unseenByPilotSeconds(c.load, baselineSeconds(noBlocks));
    EXPECT_EQ(unseen > 0, c.unseen) << c.shows;
    EXPECT_GE(unseen, 0) << c.shows;
    // Never more than the writing adds to the set's time.
    EXPECT_LE(unseen, baselineSeconds(c.load) - baselineSeconds(noBlocks) + 1e-12) << c.shows;
  }
}

TEST(UnseenByPilotSeconds, WorkersFasterThanTheModelLeaveTheWritingToDecide) {
  // Long experiments on workers: by the model the workers decide, but a
  // pilot that finds them ten times faster leaves the set waiting for the
  // program's own thread, which writes every block.
  const SetLoad l = load(1e6, 200, 4, true);
  SetLoad noBlocks = l;
  noBlocks.everyBlock = false;
  const double modelPace = baselineSeconds(noBlocks);
  EXPECT_EQ(unseenByPilotSeconds(l, modelPace), 0);
  const double fast = unseenByPilotSeconds(l, modelPace / 10);
  EXPECT_GT(fast, 0);
  // The set then takes as long as the own thread's work: the pilot's
  // figure and the unseen part together.
  const double ownThread = baselineSeconds(load(1e6, 2, 64, true));
  EXPECT_NEAR(modelPace / 10 + fast, std::max(modelPace / 10, ownThread), 1e-9);
}

}  // namespace
}  // namespace simengine
