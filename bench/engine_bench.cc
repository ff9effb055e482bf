// The engine's speed: the experiments' stream, the draw on scales of 3 to 50
// intervals, one experiment, and whole sets of 100,000 experiments end to
// end with their progress blocks going to a file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "console/number_format.h"
#include "console/real_files.h"
#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/terminal.h"
#include "ruvm/examples.h"
#include "ruvm/information.h"
#include "ruvm/measurement_simulator.h"
#include "simengine/engine.h"
#include "simengine/engine_lines.h"
#include "simengine/keyed_stream.h"
#include "simengine/set_loop.h"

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
simengine::SetDescription benchmarkSet(float experiments) {
  simengine::SetDescription set;
  set.maxSampleSize = 100;
  set.interimTests = 4;
  set.interimStep = 20;
  set.schedule = simengine::LookSchedule::ofTwoPs(0.01f, 0.04f);
  set.experiments = experiments;
  return set;
}

// The experiments' stream: per 64-bit random number.
void BM_KeyedStream(benchmark::State& state) {
  simengine::KeyedStream stream;
  stream.start(12345, 1);
  for (auto _ : state) {
    std::uint64_t x = 0;
    for (int i = 0; i < 1024; ++i) x ^= stream.next64();
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
  state.counters["ns_per_number"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 1024),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyedStream);

// An own scale of `count` intervals of width 1 from 1, every proportion the
// same: the candidate method needs `count` candidates a draw.
IntervalDistribution flatScale(int count) {
  IntervalDistribution d;
  d.intervalCount = static_cast<float>(count);
  d.lowerLimit = 1;
  d.width = 1;
  for (int i = 1; i <= count + 1; ++i) d.limits[i] = static_cast<float>(i);
  for (int i = 1; i <= count; ++i) d.proportions[i] = 1.0f / static_cast<float>(count);
  d.minimum = 1;
  d.maximum = static_cast<float>(count + 1);
  d.zeroOneSwitch = static_cast<float>(count);
  ruvm::computeStatistics(d);
  return d;
}

// One observation from an own scale of 3, 30 and 50 intervals.
void BM_Draw(benchmark::State& state) {
  const simengine::DrawTable table =
      simengine::makeDrawTable(flatScale(static_cast<int>(state.range(0))));
  simengine::KeyedStream stream;
  stream.start(12345, 1);
  std::array<float, 200> out{};
  for (auto _ : state) {
    simengine::drawObservations(table, stream, out.data(), 200);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 200);
  state.counters["ns_per_draw"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 200),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Draw)->Arg(3)->Arg(30)->Arg(50);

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
  console::Console con{
      console::Platform{screen, keyboard, clock, entropy, ".", console::realFiles()}};
};

// The engine's experiments as a set runs them (draws, set-wide sums and
// extremes, running sums, tests, a check point at every step), without the
// progress blocks: time per experiment.
void BM_EngineExperiments(benchmark::State& state) {
  BenchConsole bench;
  console::Console& con = bench.con;
  ruvm::MeasurementRun run(con);
  fillMeasurement(run.measurement);
  run.spec = benchmarkSet(1);
  if (state.range(0) > 0) {
    run.spec.maxSampleSize = static_cast<float>(state.range(0));
    run.spec.interimStep = 1;
  }
  simengine::SetWork work;
  simengine::prepareSetWork(run, work);
  simengine::KeyedStream stream;
  // The check point as the set's loop makes it.
  console::Console* checked = &con;
  auto check = [checked, &run] {
    if (checked->interruptKeyPressed()) [[unlikely]]
      simengine::haltScreen(run);
  };
  std::uint64_t number = 0;
  simengine::ExperimentOutcome outcome;
  for (auto _ : state) {
    stream.start(12345, ++number);
    simengine::runExperiment(work, stream, outcome, check);
    benchmark::DoNotOptimize(outcome);
  }
  state.SetItemsProcessed(state.iterations());
}
// Argument: the maximum sample size (0: the set's 100).
BENCHMARK(BM_EngineExperiments)->Arg(0)->Arg(1);

// The floor under the work around an experiment on the thread that writes
// the screen: the same progress block (the bytes of experiment k of 100,000,
// its time-left line with a fixed time) formatted by the suite's renderings
// into the screen's bytes and written to a file 64 kB at a time; time per
// block.
void BM_BlockFloor(benchmark::State& state) {
  char path[] = "/tmp/engine-bench-floor-XXXXXX";
  const int fd = mkstemp(path);
  std::string out;
  out.reserve(1 << 17);
  const std::string_view raquo = "\xC2\xBB\xC2\xBB\xC2\xBB";
  std::int64_t k = 0;
  for (auto _ : state) {
    if (k == 100000) {
      k = 0;
      state.PauseTiming();
      if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) state.SkipWithError("file");
      state.ResumeTiming();
    }
    ++k;
    const float number = static_cast<float>(k);
    const float left = 100000 - number;
    const float percent = number / (number + left) * 100;
    const float minutes = 0.001f * left;
    out += "  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n";
    out += "  Program RUVM - simulation running...\n";
    out += "  *** Simulation performed was number:";
    out += console::formatNumber(number);
    out += "\n  Simulations left in set:";
    out += console::formatNumber(left);
    out += "  Per cent done:";
    out += console::formatNumber(percent);
    out += "\n  ### To halt simulations touch F9 ###\n  14:25:36  ";
    out += raquo;
    out += console::formatTemplate(" Est'd time left, in hours: ###.##", minutes / 60);
    out += "  ";
    out += raquo;
    out += console::formatTemplate(" In minutes: ###.##", minutes);
    out += "\n \n";
    if (out.size() >= (1 << 16)) {
      if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        state.SkipWithError("write");
      out.clear();
    }
  }
  state.SetItemsProcessed(state.iterations());
  ::close(fd);
  std::remove(path);
}
BENCHMARK(BM_BlockFloor);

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
    // Cutting the last run's 33 MB off the file frees its pages, which
    // takes the kernel about as long as writing them: the program's own
    // screen starts empty, as a shell's redirection leaves it, so the cut
    // is not timed.
    state.PauseTiming();
    const int fd = ::open(screenPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    state.ResumeTiming();
    console::StreamScreen screen(fd, false);
    console::StreamKeyboard keyboard("1\n");
    console::SystemClock clock;
    FixedEntropy entropy;
    const float size = state.range(0) > 0 ? static_cast<float>(state.range(0)) : 100;
    const int intervals = static_cast<int>(state.range(1));
    console::SimulatorOptions options;
    options.threads = static_cast<int>(state.range(2));
    console::runDialogue(
        console::Platform{screen, keyboard, clock, entropy, dir, console::realFiles()},
        [size, intervals, options](console::Console& con) {
          ruvm::MeasurementRun run(con, options);
          run.results = con.openAppend("RUV.DAT");
          fillMeasurement(run.measurement);
          if (intervals > 0) run.measurement.distribution = flatScale(intervals);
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
// Arguments: the maximum sample size (0: the set's 100), the intervals of a
// flat own scale (0: example 2), the threads (0: every core).
BENCHMARK(BM_WholeSet100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->ArgsProduct({{0}, {3, 30}, {1, 0}})
    ->ArgsProduct({{1}, {0}, {1, 0}})
    ->ArgsProduct({{0, 500}, {0}, {1, 2, 4, 8, 12, 14, 15, 0}});

}  // namespace
