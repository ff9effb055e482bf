// ruvdat's own figures: RUVB's exact power over the counts of 1's, and the
// boundaries of `ruvdat design`.

#include <benchmark/benchmark.h>

#include <vector>

#include "ruvdat/design.h"
#include "ruvdat/exact_power.h"

namespace {

// RUVB's test at `looks` equally spaced steps up to `maximum` per group, as
// RUVB places them (every round(maximum / looks) steps, the final test at
// the maximum; at every step from 2 for as many looks as steps), nominal P
// .01.
std::vector<ruvdat::StepTest> equalSteps(int maximum, int looks) {
  std::vector<ruvdat::StepTest> tests;
  const int every = (maximum + looks / 2) / looks;
  if (every <= 1) {
    for (int s = 2; s < maximum; ++s) tests.push_back({s, 0.01});
  } else {
    for (int k = 1; k < looks; ++k) tests.push_back({k * every, 0.01});
  }
  tests.push_back({maximum, 0.01});
  return tests;
}

// Arguments: maximum per group, looks, PA and PB in per cent.
void BM_ExactPower(benchmark::State& state) {
  const std::vector<ruvdat::StepTest> tests =
      equalSteps(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double pa = static_cast<double>(state.range(2)) / 100;
  const double pb = static_cast<double>(state.range(3)) / 100;
  if (ruvdat::exactPowerWork(pa, pb, tests) > ruvdat::kMostExactWork) {
    state.SkipWithError("too large for the exact power: ruvdat refuses it");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ruvdat::exactBinomialCumulative(pa, pb, tests));
  // The estimate by which ruvdat refuses a set too large, in seconds on
  // one thread, beside the time measured.
  state.counters["estimate_s"] = ruvdat::exactPowerWork(pa, pb, tests) / 1e9;
}
BENCHMARK(BM_ExactPower)
    ->Args({500, 10, 50, 50})
    ->Args({500, 10, 30, 40})
    ->Args({500, 10, 5, 10})
    ->Args({100, 5, 20, 40})
    ->Args({500, 500, 30, 40})
    ->Args({2000, 5, 10, 13})
    ->Args({5000, 5, 30, 40})
    ->Args({10000, 4, 10, 13})
    ->Args({10000, 10, 50, 50})
    ->Args({2000, 2000, 30, 40})
    ->Unit(benchmark::kMillisecond);

// Arguments: looks, the boundary's kind (its place in BoundaryKind).
void BM_Design(benchmark::State& state) {
  const ruvdat::Boundary boundary{static_cast<ruvdat::BoundaryKind>(state.range(1)), 0.25};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ruvdat::designBoundary(static_cast<int>(state.range(0)), 0.025, boundary));
  }
}
BENCHMARK(BM_Design)->ArgsProduct({{5, 10}, {0, 1, 2, 3, 4, 5}})->Unit(benchmark::kMillisecond);

}  // namespace
