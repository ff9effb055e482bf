// The engine's speed: the experiments' stream, the draw on scales of 3 to 50
// intervals, one experiment, and whole sets of 100,000 experiments end to
// end with their progress blocks going to a file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "console/real_files.h"
#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/system_clock.h"
#include "console/testing/fixed_entropy.h"
#include "ruvm/examples.h"
#include "ruvm/information.h"
#include "ruvm/measurement_simulator.h"
#include "ruvm/testing/example_scales.h"
#include "simengine/engine.h"
#include "simengine/engine_lines.h"
#include "simengine/keyed_stream.h"
#include "simengine/set_loop.h"

namespace {

using simengine::IntervalDistribution;

using ruvm::testing::exampleTwo;
using ruvm::testing::flatScale;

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

// A console whose screen goes to a string, with F9 armed as during a set.
struct BenchConsole {
  BenchConsole() { con.armInterruptKey(); }
  std::string sink;
  console::StreamScreen screen{&sink};
  console::StreamKeyboard keyboard{std::string_view()};
  console::SystemClock clock;
  console::testing::FixedEntropy entropy;
  console::Console con{
      console::Platform{screen, keyboard, clock, entropy, ".", console::realFiles()}};
};

// The engine's experiments of `run`'s set as a set runs them (draws,
// set-wide sums and extremes, running sums, tests, a check point at every
// step), without the progress blocks: time per experiment.
void timeExperiments(benchmark::State& state, ruvm::MeasurementRun& run) {
  simengine::SetWork work;
  simengine::prepareSetWork(run, work);
  simengine::KeyedStream stream;
  // The check point as the set's loop makes it.
  console::Console* checked = &run.console;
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

void BM_EngineExperiments(benchmark::State& state) {
  BenchConsole bench;
  ruvm::MeasurementRun run(bench.con);
  fillMeasurement(run.measurement);
  run.spec = benchmarkSet(1);
  if (state.range(0) > 0) {
    run.spec.maxSampleSize = static_cast<float>(state.range(0));
    run.spec.interimStep = 1;
  }
  timeExperiments(state, run);
}
// Argument: the maximum sample size (0: the set's 100).
BENCHMARK(BM_EngineExperiments)->Arg(0)->Arg(1);

// The same experiments with futility bounds at the four interim tests (P
// .5, .4, .3, .2), against the same set without them: a stop for futility
// is noted and the tests go on, so the two should take about the same time.
void BM_EngineExperimentsWithFutility(benchmark::State& state) {
  BenchConsole bench;
  ruvm::MeasurementRun run(bench.con);
  fillMeasurement(run.measurement);
  run.spec = benchmarkSet(1);
  if (state.range(0) == 1) {
    const std::vector<float> futility = {0.5f, 0.4f, 0.3f, 0.2f};
    run.spec.schedule = run.spec.schedule.withLooks({}, futility);
  }
  timeExperiments(state, run);
}
// Argument: 0 without futility bounds, 1 with them.
BENCHMARK(BM_EngineExperimentsWithFutility)->Arg(0)->Arg(1);

// The comparator of the engine's experiments: a plain kernel on the
// engine's own stream and keys that does only what the powers need. Per
// experiment the stream of (seed, experiment number); per step one
// observation of each group by the engine's draw from example 2's table,
// the shift added to B; until a test is significant the running sums and,
// at the set's test steps, the pooled t-test against the set's critical t's
// (written out here as the test reads). Every step is drawn, as in the
// engine, whose control figures take every observation. The rejections by
// step are the set's: the powers must equal the engine's.
void plainExperiments(const simengine::SetWork& work, std::uint64_t seed, std::int64_t first,
                      std::int64_t count, std::vector<std::int64_t>& rejections) {
  const simengine::DrawTable& table = work.groups.tableA;
  const float shift = work.groups.addB;
  const int steps = work.schedule.steps;
  simengine::KeyedStream stream;
  for (std::int64_t e = first; e < first + count; ++e) {
    stream.start(seed, static_cast<std::uint64_t>(e));
    double sumA = 0, sumB = 0, sqA = 0, sqB = 0;
    int s = 1;
    for (; s <= steps; ++s) {
      const float a = simengine::drawObservation(table, stream);
      const float b = simengine::drawObservation(table, stream) + shift;
      sumA += a;
      sumB += b;
      sqA += static_cast<double>(a) * a;
      sqB += static_cast<double>(b) * b;
      if (!work.schedule.testAt[static_cast<std::size_t>(s)]) continue;
      const double n = s;
      const double meanA = sumA / n, meanB = sumB / n;
      const double v = (sqA - sumA * meanA + (sqB - sumB * meanB)) / (n + (n - 2));
      if (!(v > 0)) continue;
      const auto t = static_cast<float>((meanB - meanA) / std::sqrt((n + n) / (n * n) * v));
      if (t > work.critical[static_cast<std::size_t>(s)]) {
        ++rejections[static_cast<std::size_t>(s)];
        break;
      }
    }
    // The rest of the experiment's draws, as the engine draws them.
    for (++s; s <= steps; ++s) {
      benchmark::DoNotOptimize(simengine::drawObservation(table, stream));
      benchmark::DoNotOptimize(simengine::drawObservation(table, stream));
    }
  }
}

/// RUVM's set of the comparison: example 2, type B, shift 0.5, `size` per
/// group, 4 interim tests, P's .01 and .04.
void prepareComparison(ruvm::MeasurementRun& run, simengine::SetWork& work, float size) {
  fillMeasurement(run.measurement);
  run.spec = benchmarkSet(1);
  run.spec.maxSampleSize = size;
  run.spec.interimStep = std::nearbyint(size / 5);
  simengine::prepareSetWork(run, work);
}

constexpr std::uint64_t kComparisonSeed = 20270104;

/// The calling thread's CPU seconds: on a machine shared with other work,
/// the time a thread waits for its core is not the kernel's.
double threadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
constexpr std::int64_t kComparisonExperiments = 2000;

// The engine's experiments against the plain kernel, on one thread, at 100
// and 2,000 per group: 2,000 experiments a round, as RUVM's set runs them
// (runExperiment with its check point at every step; the outcomes added to
// the set's totals) and as the plain kernel runs them. `ratio` is the
// engine's time over the kernel's, measured round by round in turn; the
// bench stops with an error where the powers differ.
void BM_EngineAgainstPlainKernel(benchmark::State& state) {
  BenchConsole bench;
  console::Console& con = bench.con;
  ruvm::MeasurementRun run(con);
  auto work = std::make_unique<simengine::SetWork>();
  prepareComparison(run, *work, static_cast<float>(state.range(0)));
  console::Console* checked = &con;
  auto check = [checked, &run] {
    if (checked->interruptKeyPressed()) [[unlikely]]
      simengine::haltScreen(run);
  };
  simengine::experiment::LookingCheckPoint checkPoint{
      [checked] { return checked->interruptKeyNoticed(); }, [&check] { check(); }};
  double engineSeconds = 0, plainSeconds = 0;
  std::int64_t round = 0;
  for (auto _ : state) {
    const std::int64_t first = round * kComparisonExperiments + 1;
    ++round;
    const double start = threadSeconds();
    simengine::SetTotals totals;
    simengine::KeyedStream stream;
    simengine::ExperimentOutcome outcome;
    for (std::int64_t e = first; e < first + kComparisonExperiments; ++e) {
      stream.start(kComparisonSeed, static_cast<std::uint64_t>(e));
      if (state.range(1) != 0)
        simengine::runExperiment(*work, stream, outcome, [] {});
      else
        simengine::runExperiment(*work, stream, outcome, checkPoint);
      simengine::addOutcome(totals, work->schedule, outcome);
    }
    const double middle = threadSeconds();
    std::vector<std::int64_t> rejections(simengine::StepSchedule::kMaxSteps + 1, 0);
    plainExperiments(*work, kComparisonSeed, first, kComparisonExperiments, rejections);
    const double end = threadSeconds();
    engineSeconds += middle - start;
    plainSeconds += end - middle;
    for (std::size_t s = 1; s < rejections.size(); ++s) {
      if (rejections[s] != totals.rejections[s]) {
        state.SkipWithError("the plain kernel's powers differ from the engine's");
        return;
      }
    }
  }
  const double observations =
      static_cast<double>(round * kComparisonExperiments) * 2 * static_cast<double>(state.range(0));
  state.counters["ratio"] = engineSeconds / plainSeconds;
  state.counters["engine_ns_per_observation"] = engineSeconds * 1e9 / observations;
  state.counters["plain_ns_per_observation"] = plainSeconds * 1e9 / observations;
}
BENCHMARK(BM_EngineAgainstPlainKernel)
    ->Unit(benchmark::kMillisecond)
    ->ArgsProduct({{100, 2000}, {0, 1}});

// The critical t's of a set of 10,000 per group. Arguments: the interim P in
// millionths with a test at every step (9,999 interim tests, the final one
// at .04), or 0 for a schedule of 100 P's (--nominal-p, evenly spaced in
// their logarithms from 1E-30 to .025); and 1 for a later set of the run,
// which finds the t's it needs in the run's cache.
void BM_CriticalTsOfASet(benchmark::State& state) {
  BenchConsole bench;
  ruvm::MeasurementRun run(bench.con);
  fillMeasurement(run.measurement);
  run.spec = benchmarkSet(1);
  run.spec.maxSampleSize = 10000;
  if (state.range(0) > 0) {
    run.spec.interimTests = 9999;
    run.spec.interimStep = 1;
    run.spec.schedule =
        simengine::LookSchedule::ofTwoPs(static_cast<float>(state.range(0)) / 1e6f, 0.04f);
  } else {
    std::vector<float> ps;
    for (int k = 0; k < 100; ++k)
      ps.push_back(
          static_cast<float>(std::exp(std::log(1e-30) + k / 99.0 * std::log(0.025 / 1e-30))));
    run.spec.schedule = simengine::LookSchedule::ofEachTest(ps);
    run.spec.interimTests = 99;
    run.spec.interimStep = 100;
  }
  const bool later = state.range(1) != 0;
  auto work = std::make_unique<simengine::SetWork>();
  if (later) simengine::prepareSetWork(run, *work);
  for (auto _ : state) {
    if (!later) {
      state.PauseTiming();
      work = std::make_unique<simengine::SetWork>();
      state.ResumeTiming();
    }
    simengine::prepareSetWork(run, *work);
    benchmark::DoNotOptimize(work->critical.data());
  }
}
BENCHMARK(BM_CriticalTsOfASet)
    ->Unit(benchmark::kMillisecond)
    ->ArgsProduct({{50000, 10000, 1000, 100}, {0, 1}})
    ->ArgsProduct({{0}, {0, 1}});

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

/// A directory of its own for a set's data files and screen, removed
/// afterwards.
class BenchDirectory {
 public:
  BenchDirectory() {
    char name[] = "/tmp/engine-bench-XXXXXX";
    if (mkdtemp(name) != nullptr) dir_ = name;
  }
  ~BenchDirectory() {
    if (dir_.empty()) return;
    for (const char* file : {"/screen.txt", "/RUV.DAT", "/RUVFAC.DAT"})
      std::remove((dir_ + file).c_str());
    ::rmdir(dir_.c_str());
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

/// What runWholeSet measured.
struct WholeSetRun {
  double screenMB = 0;
};

/// A whole set end to end, as RUVM runs it after its dialogue: the
/// description and estimate, `experiments` experiments of example 2 (or of
/// a flat own scale of `intervals` intervals) at `size` per group, 4
/// interim tests, with a progress block after each, the report and the end
/// screen; the screen goes to a file, emptied first outside the timing (the
/// kernel takes about as long to free a large file's pages as to write
/// them, and a shell's redirection leaves the screen empty too).
WholeSetRun runWholeSet(benchmark::State& state, const std::string& dir, float size, int intervals,
                        int threads, float experiments) {
  const std::string screenPath = dir + "/screen.txt";
  state.PauseTiming();
  const int fd = ::open(screenPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  state.ResumeTiming();
  console::StreamScreen screen(fd, false);
  console::StreamKeyboard keyboard("1\n");
  console::SystemClock clock;
  console::testing::FixedEntropy entropy;
  simengine::SimulatorOptions options;
  options.threads = threads;
  console::runDialogue(
      console::Platform{screen, keyboard, clock, entropy, dir, console::realFiles()},
      [&](console::Console& con) {
        ruvm::MeasurementRun run(con, options);
        run.results = con.openAppend("RUV.DAT");
        fillMeasurement(run.measurement);
        if (intervals > 0) run.measurement.distribution = flatScale(intervals);
        run.spec = benchmarkSet(experiments);
        run.spec.maxSampleSize = size;
        simengine::specifySet(run);
      });
  screen.flush();
  WholeSetRun out;
  out.screenMB = static_cast<double>(::lseek(fd, 0, SEEK_END)) / 1e6;
  ::close(fd);
  return out;
}

// A whole set of 100,000 experiments end to end (runWholeSet).
void BM_WholeSet100000(benchmark::State& state) {
  const BenchDirectory dir;
  if (dir.path().empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const float size = state.range(0) > 0 ? static_cast<float>(state.range(0)) : 100;
  for (auto _ : state) {
    const WholeSetRun run = runWholeSet(state, dir.path(), size, static_cast<int>(state.range(1)),
                                        static_cast<int>(state.range(2)), 100000);
    state.counters["screen_MB"] = run.screenMB;
  }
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

/// CPU seconds, user and system, of the process or of the calling thread.
double cpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time of a whole set on 2 worker threads against that of the same
// set on the program's own thread alone (the work itself, with its blocks
// and screen): `cpu_ratio` is the process's CPU seconds on 2 threads over
// those on one, `own_thread_share` the program's own thread's CPU seconds
// on 2 threads over the one thread's. A thread that spins while it waits
// for the workers shows in both. Arguments: the maximum sample size and the
// experiments of the set.
void BM_CpuOnTwoThreads(benchmark::State& state) {
  const BenchDirectory dir;
  if (dir.path().empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const auto size = static_cast<float>(state.range(0));
  const auto experiments = static_cast<float>(state.range(1));
  double alone = 0, process = 0, own = 0;
  for (auto _ : state) {
    const double start = cpuSeconds(RUSAGE_SELF);
    runWholeSet(state, dir.path(), size, 0, 1, experiments);
    const double middle = cpuSeconds(RUSAGE_SELF);
    const double ownStart = cpuSeconds(RUSAGE_THREAD);
    runWholeSet(state, dir.path(), size, 0, 2, experiments);
    own += cpuSeconds(RUSAGE_THREAD) - ownStart;
    process += cpuSeconds(RUSAGE_SELF) - middle;
    alone += middle - start;
  }
  state.counters["cpu_one_thread_s"] = alone / static_cast<double>(state.iterations());
  state.counters["cpu_two_threads_s"] = process / static_cast<double>(state.iterations());
  state.counters["cpu_ratio"] = process / alone;
  state.counters["own_thread_share"] = own / alone;
}
BENCHMARK(BM_CpuOnTwoThreads)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->Args({100, 100000})
    ->Args({2000, 5000});

}  // namespace
