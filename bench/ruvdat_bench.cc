// ruvdat's own figures: RUVB's exact power over the counts of 1's, and the
// boundaries of `ruvdat design`; and the commands of the built ruvdat on a
// results file of 100,000 sets, their time and their peak memory (the
// child's maxrss). RUVDAT_BENCH_PROGRAM names another ruvdat to measure
// (an earlier build, for a comparison).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

extern "C" char** environ;

// Runs `program` with `args` in `directory`, its standard input from
// `input` and its output to /dev/null: its wall time in seconds, its peak
// resident memory in kB, and its exit status (-1 where it did not exit).
struct Ran {
  double seconds = 0;
  long maxrssKb = 0;
  int status = -1;
};

Ran runChild(const std::string& program, std::vector<std::string> args,
             const std::string& directory, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Ran ran;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return ran;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return ran;
  ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ran.maxrssKb = usage.ru_maxrss;
  if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  return ran;
}

// A directory with RUV.DAT of 100,000 sets: one set of RUVM (example 2,
// shift .5, 50 per group, four interim tests at .01, 100 experiments) as
// the built ruvm writes it, one after the other. Made once, removed when
// the benchmark ends.
struct Removed {
  std::string path;
  ~Removed() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& bigFileDirectory() {
  static const Removed directory{[] {
    char name[] = "/tmp/ruvdat-bench-XXXXXX";
    const std::string dir = ::mkdtemp(name);
    const std::string answers = dir + "/answers";
    std::ofstream(answers) << "1\n1\n2\n1\n1\n1\nB\n50\n4\n.5\n.01\n.01\n100\n1\n";
    runChild(RUVM_PROGRAM, {"--seed", "11"}, dir, answers);
    std::stringstream one;
    one << std::ifstream(dir + "/RUV.DAT", std::ios::binary).rdbuf();
    const std::string set = one.str();
    std::ofstream big(dir + "/RUV.DAT", std::ios::binary | std::ios::trunc);
    for (int k = 0; k < 100000; ++k) big << set;
    return dir;
  }()};
  return directory.path;
}

// Arguments: the command (0 sets, 1 steps, 2 find over the file's first
// and last set, which it reads to the end for; the sets are alike, so find
// says there is no scan to fit and ends with status 1).
void BM_RuvdatOnAHundredThousandSets(benchmark::State& state) {
  struct Command {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Command> commands = {
      {{"sets"}, 0}, {{"steps"}, 0}, {{"find", "--power", "50", "--sets", "1,100000"}, 1}};
  const Command& command = commands[state.range(0)];
  const char* other = std::getenv("RUVDAT_BENCH_PROGRAM");
  const std::string program = other != nullptr ? other : RUVDAT_PROGRAM;
  const std::string& dir = bigFileDirectory();
  Ran ran;
  for (auto _ : state) {
    ran = runChild(program, command.args, dir, "");
    if (ran.status != command.status) {
      state.SkipWithError("ruvdat failed");
      return;
    }
    state.SetIterationTime(ran.seconds);
  }
  state.SetLabel(command.args[0]);
  state.counters["maxrss_MB"] = static_cast<double>(ran.maxrssKb) / 1024;
}
BENCHMARK(BM_RuvdatOnAHundredThousandSets)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
