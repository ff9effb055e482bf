#include "ruvb/binomial_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ruvb/binomial_simulator.h"
#include "simengine/keyed_stream.h"
#include "simengine/set_loop.h"

namespace ruvb {
namespace {

// The binomial probability of k in n at p, from the log-gamma function in
// extended precision: a way of its own, beside the table's ratios.
double binomialChance(int n, double p, int k) {
  if (p == 0) return k == 0 ? 1 : 0;
  if (p == 1) return k == n ? 1 : 0;
  const long double lp = p;
  return static_cast<double>(std::exp(std::lgamma(n + 1.0L) - std::lgamma(k + 1.0L) -
                                      std::lgamma(n - k + 1.0L) + k * std::log(lp) +
                                      (n - k) * std::log1p(-lp)));
}

struct Design {
  const char* name;
  int n;
  double p;
};
const Design kDesigns[] = {
    {"one trial", 1, 0.3},
    {"no 1", 5, 0.0},
    {"all 1", 5, 1.0},
    {"a small group, even odds", 20, 0.5},
    {"a stretch of 2000", 2000, 0.1},
    {"sparse, 10000", 10000, 0.0001},
    {"nearly all 1, 10000", 10000, 0.999},
    {"an uneven stretch", 909, 0.11},
};

TEST(BinomialCount, TheTableHoldsTheBinomialChances) {
  for (const Design& d : kDesigns) {
    const BinomialCount count(d.n, d.p);
    EXPECT_GE(count.first(), 0) << d.name;
    EXPECT_LE(count.last(), d.n) << d.name;
    double total = 0;
    for (int k = 0; k <= d.n; ++k) {
      const double expected = binomialChance(d.n, d.p, k);
      const double held = count.chance(k);
      total += held;
      EXPECT_NEAR(held, expected, 1e-16 + 1e-12 * expected) << d.name << ", " << k;
    }
    EXPECT_NEAR(total, 1.0, 1e-14) << d.name;
  }
  EXPECT_EQ(BinomialCount().chance(0), 1.0);
  EXPECT_EQ(BinomialCount(0, 0.5).chance(0), 1.0);
}

// A million counts of each design fall on every count as often as its
// chance says, within 4.5 standard errors, and average n p.
TEST(BinomialCount, DrawsFollowTheChances) {
  constexpr int kDraws = 1000000;
  for (const Design& d : kDesigns) {
    const BinomialCount count(d.n, d.p);
    simengine::KeyedStream stream;
    stream.start(20270104, 1);
    std::vector<int> seen(static_cast<std::size_t>(d.n) + 1, 0);
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
      const int k = count(stream);
      ASSERT_GE(k, 0) << d.name;
      ASSERT_LE(k, d.n) << d.name;
      ++seen[static_cast<std::size_t>(k)];
      sum += k;
    }
    for (int k = 0; k <= d.n; ++k) {
      const double chance = binomialChance(d.n, d.p, k);
      const double se = std::sqrt(kDraws * chance * (1 - chance));
      EXPECT_NEAR(seen[static_cast<std::size_t>(k)], kDraws * chance, 4.5 * se + 1e-9)
          << d.name << ", " << k;
    }
    const double se = std::sqrt(d.n * d.p * (1 - d.p) / kDraws);
    EXPECT_NEAR(sum / kDraws, d.n * d.p, 4.5 * se + 1e-12) << d.name;
  }
}

// The stretches of a schedule: one for each test, and one after the last
// test where it comes before the last step.
TEST(CountKernel, DrawsTwoCountsAStretch) {
  simengine::StepSchedule schedule;
  schedule.steps = 10;
  EXPECT_EQ(stretchesOf(schedule), 1);
  for (int s : {3, 6, 9}) schedule.testAt[static_cast<std::size_t>(s)] = true;
  EXPECT_EQ(stretchesOf(schedule), 4);
  schedule.testAt[10] = true;
  EXPECT_EQ(stretchesOf(schedule), 4);
  BinomialSimulator simulator;
  EXPECT_EQ(simulator.countsPerExperiment(schedule), 8);
}

// Experiments that stop at their first test still give the control of
// method all their steps: the averages of all 50 steps are PA and PB,
// though the tests saw 10. The check point comes at every stretch.
TEST(CountKernel, TheControlFiguresTakeEveryStep) {
  simengine::SetWork work;
  work.schedule.steps = 50;
  for (int s = 10; s <= 50; s += 10) work.schedule.testAt[static_cast<std::size_t>(s)] = true;
  // Any spread passes this critical t: on these streams every experiment
  // stops at its first test (groups without spread would not, 3e-6 of them).
  work.critical.fill(-1e30f);
  work.requireMeasurableDifference = true;
  CountKernel kernel;
  kernel.prepare(work.schedule, 0.3, 0.6);
  constexpr int kExperiments = 20000;
  simengine::ObservationTotals all;
  int checks = 0;
  auto check = [&checks] { ++checks; };
  simengine::KeyedStream stream;
  for (int e = 1; e <= kExperiments; ++e) {
    stream.start(20270104, static_cast<std::uint64_t>(e));
    simengine::ExperimentOutcome out;
    kernel.run(work, stream, out, simengine::CheckPointCall(check));
    ASSERT_EQ(out.rejectedAt, 10) << e;
    ASSERT_EQ(out.lastTested, 10) << e;
    all.merge(out.totals);
  }
  EXPECT_EQ(checks, 5 * kExperiments);
  const double n = 50.0 * kExperiments;
  EXPECT_NEAR(all.a.sum / n, 0.3, 4.5 * std::sqrt(0.3 * 0.7 / n));
  EXPECT_NEAR(all.b.sum / n, 0.6, 4.5 * std::sqrt(0.6 * 0.4 / n));
  EXPECT_EQ(all.a.sumSq, all.a.sum);
  EXPECT_EQ(all.a.max, 1.0f);
  EXPECT_EQ(all.a.min, 0.0f);

  // All 0 against all 1: the extremes of groups without spread.
  kernel.prepare(work.schedule, 0.0, 1.0);
  simengine::ExperimentOutcome out;
  kernel.run(work, stream, out, simengine::CheckPointCall(check));
  EXPECT_EQ(out.totals.a.sum, 0);
  EXPECT_EQ(out.totals.b.sum, 50);
  EXPECT_EQ(out.totals.a.max, 0.0f);
  EXPECT_EQ(out.totals.b.min, 1.0f);
}

}  // namespace
}  // namespace ruvb
