// The engine's speed: the bare generator and the engine's inner loop side by
// side, per uniform number, and a whole set of 100,000 experiments end to
// end with its progress blocks going to a file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/terminal.h"
#include "ruvm/examples.h"
#include "ruvm/information.h"
#include "ruvm/measurement_simulator.h"
#include "simengine/engine.h"
#include "simengine/engine_lines.h"
#include "simengine/set_loop.h"
#include "simengine/uniform_stream.h"

namespace {

using simengine::IntervalDistribution;

// RUVM's example 2 as its front end loads it, with the statistics its
// information screen works out.
IntervalDistribution exampleTwo() {
  IntervalDistribution d;
  ruvm::fillExample(d, 2);
  ruvm::computeStatistics(d);
  return d;
}

// RUVM's data for the benchmarks' sets: example 2, type B, shift 0.5.
void fillMeasurement(ruvm::MeasurementSimulator& measurement) {
  measurement.distribution = exampleTwo();
  measurement.simulationType = std::string("B");
  measurement.shift = 0.5f;
}

// The set the benchmarks run: maximum sample size 100, 4 interim tests.
simengine::SimulationSpec benchmarkSet(float experiments) {
  simengine::SimulationSpec set;
  set.maxSampleSize = 100;
  set.interimTests = 4;
  set.interimStep = 20;
  set.criticalPInterim = 0.01f;
  set.criticalPFinal = 0.04f;
  set.experiments = experiments;
  return set;
}

// The standard library's 64-bit Mersenne Twister, one number at a time.
void BM_StdMersenneTwister64(benchmark::State& state) {
  std::mt19937_64 generator(12345);
  for (auto _ : state) benchmark::DoNotOptimize(generator());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMersenneTwister64);

// The same series as the engine makes it, a block at a time: per 64-bit number.
void BM_MersenneTwister64Blocks(benchmark::State& state) {
  simengine::MersenneTwister64 generator(12345);
  std::array<std::uint64_t, simengine::MersenneTwister64::kStateSize> block{};
  for (auto _ : state) {
    generator.nextBlock(block);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * simengine::MersenneTwister64::kStateSize);
}
BENCHMARK(BM_MersenneTwister64Blocks);

// The engine's stream made a block at a time (the twister, tempering, the
// 24-bit uniforms and the candidates' ends), per uniform number.
void BM_UniformBlocks(benchmark::State& state) {
  simengine::MersenneUniforms uniforms(12345);
  for (auto _ : state) {
    uniforms.skipBlock();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * simengine::MersenneUniforms::kBlock);
  state.counters["ns_per_uniform"] = benchmark::Counter(
      static_cast<double>(state.iterations() * simengine::MersenneUniforms::kBlock),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UniformBlocks);

// The bare generator as the engine consumes it: 24-bit uniform numbers, read
// one after the other, per number.
void BM_BareUniforms(benchmark::State& state) {
  simengine::MersenneUniforms uniforms(12345);
  for (auto _ : state) {
    float sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 1024; i += 4) {
      sum[0] += uniforms.nextAnywhere();
      sum[1] += uniforms.nextAnywhere();
      sum[2] += uniforms.nextAnywhere();
      sum[3] += uniforms.nextAnywhere();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
  state.counters["ns_per_uniform"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 1024),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareUniforms);

class FixedEntropy : public console::EntropySource {
 public:
  std::uint64_t seed() override { return 0x5EED5EED12345678ull; }
};

// A console whose screen goes to a string, with F9 armed as during a set.
struct BenchConsole {
  BenchConsole() { con.armInterruptKey(); }
  std::string sink;
  console::StreamScreen screen{&sink};
  console::StreamKeyboard keyboard{std::string_view()};
  console::SystemClock clock;
  FixedEntropy entropy;
  console::Console con{console::Platform{screen, keyboard, clock, entropy, "."}};
};

// The engine's experiments as a set runs them (draws, set-wide sums and
// extremes, running sums, tests, a check point at every step and candidate),
// without the progress blocks: time per uniform number consumed.
void BM_EngineExperiments(benchmark::State& state) {
  BenchConsole bench;
  console::Console& con = bench.con;
  ruvm::MeasurementRun run(con);
  fillMeasurement(run.measurement);
  run.spec = benchmarkSet(1);
  simengine::SetWork work;
  simengine::prepareSetWork(run, work);
  simengine::MersenneUniforms& uniforms = run.engine.uniforms;
  uniforms.reseed(12345);
  // The check point as the set's loop makes it.
  console::Console* checked = &con;
  auto check = [checked, &run] {
    if (checked->interruptKeyPressed()) [[unlikely]]
      simengine::haltScreen(run);
  };
  const std::uint64_t before = uniforms.consumed();
  for (auto _ : state) simengine::runExperiment(work, run.engine.result, uniforms, check);
  const std::uint64_t used = uniforms.consumed() - before;
  state.SetItemsProcessed(static_cast<std::int64_t>(used));
  state.counters["uniforms_per_experiment"] =
      static_cast<double>(used) / static_cast<double>(state.iterations());
  state.counters["ns_per_uniform"] = benchmark::Counter(
      static_cast<double>(used), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineExperiments);

// An experiment's 200 observations of example 2 in one go, as RUVM draws
// them: the draw alone, per uniform number consumed, without (/0) and with
// (/1) the check point at every candidate.
void BM_Draws(benchmark::State& state) {
  BenchConsole bench;
  console::Console& con = bench.con;
  ruvm::MeasurementRun run(con);
  const simengine::DrawTable table = simengine::makeDrawTable(exampleTwo());
  simengine::MersenneUniforms uniforms(12345);
  std::array<float, 200> out{};
  const std::uint64_t before = uniforms.consumed();
  for (auto _ : state) {
    if (state.range(0))
      simengine::drawObservations(
          table, uniforms, [&run] { simengine::checkPoint(run); }, out.data(), 200);
    else
      simengine::drawObservations(
          table, uniforms, [] {}, out.data(), 200);
    benchmark::DoNotOptimize(out.data());
  }
  const std::uint64_t used = uniforms.consumed() - before;
  state.counters["ns_per_uniform"] = benchmark::Counter(
      static_cast<double>(used), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Draws)->Arg(0)->Arg(1);

// A whole set end to end: its description and estimate, 100,000 experiments of example 2
// (maximum sample size 100, 4 interim tests) with a progress block after
// each, the report and the end screen; the screen goes to a file.
void BM_WholeSet100000(benchmark::State& state) {
  char directory[] = "/tmp/engine-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string dir = directory;
  const std::string screenPath = dir + "/screen.txt";
  for (auto _ : state) {
    const int fd = ::open(screenPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    console::StreamScreen screen(fd, false);
    console::StreamKeyboard keyboard("1\n");
    console::SystemClock clock;
    FixedEntropy entropy;
    const float size = state.range(0) > 0 ? static_cast<float>(state.range(0)) : 100;
    console::runDialogue(console::Platform{screen, keyboard, clock, entropy, dir},
                         [size](console::Console& con) {
                           ruvm::MeasurementRun run(con);
                           run.results = con.openAppend("RUV.DAT");
                           fillMeasurement(run.measurement);
                           run.spec = benchmarkSet(100000);
                           run.spec.maxSampleSize = size;
                           simengine::specifySet(run);
                         });
    screen.flush();
    state.counters["screen_MB"] = static_cast<double>(::lseek(fd, 0, SEEK_END)) / 1e6;
    ::close(fd);
  }
  std::remove(screenPath.c_str());
  std::remove((dir + "/RUV.DAT").c_str());
  std::remove((dir + "/RUVFAC.DAT").c_str());
  ::rmdir(directory);
}
BENCHMARK(BM_WholeSet100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0);
BENCHMARK(BM_WholeSet100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1);

}  // namespace
