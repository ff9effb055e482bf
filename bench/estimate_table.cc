// How well the time estimate does: sets of RUVM and RUVB run end to end
// through the engine, in directories of their own on the machine's files,
// with the real clock, the screen to a file (or, with --terminal, paced as on
// a terminal), and each set's estimated and used time printed side by side.
//
// For each teacher (RUVM first, then RUVB) a fresh directory runs one set
// (the first set's estimate comes from the index a fresh directory has);
// then every set of the grid runs in a directory of its own that holds the
// RUVFAC.DAT the teacher left: its estimate is the one after one learnt set.
// The grid: RUVM on own scales of 3, 10 and 50 intervals and RUVB, 20, 100
// and 500 per group, --threads 1, 4 and the default; each set's experiments
// are chosen for about a second's work.
//
// With --repeat N the grid runs N times over, each set in a fresh directory
// with the teacher's RUVFAC.DAT, and each set's median used time is shown:
// on a shared machine a spell of some seconds can run a set twice as long. With
// --only TEXT only the sets whose name holds TEXT run ("RUVB", "50 int.").
//
//   estimate_table [--terminal] [--seconds S] [--repeat N] [--only TEXT]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/system_clock.h"
#include "console/testing/fixed_entropy.h"
#include "ruvb/binomial_simulator.h"
#include "ruvb/populations.h"
#include "ruvm/information.h"
#include "ruvm/measurement_simulator.h"
#include "ruvm/testing/example_scales.h"
#include "simengine/available_cores.h"
#include "simengine/data_files.h"
#include "simengine/engine.h"
#include "simengine/performance_index.h"

namespace {

struct SetCase {
  bool binomial = false;  ///< RUVB, else RUVM.
  int intervals = 10;     ///< RUVM's own scale.
  int size = 100;         ///< Maximum sample size.
  int threads = 0;        ///< 0: the default.
  long experiments = 0;
};

struct Outcome {
  double estimated = 0;  ///< Seconds.
  double used = 0;
};

using ruvm::testing::flatScale;

simengine::SetDescription specOf(const SetCase& c) {
  simengine::SetDescription spec;
  spec.maxSampleSize = static_cast<float>(c.size);
  spec.interimTests = 4;
  spec.interimStep = std::nearbyint(spec.maxSampleSize / 5);
  spec.schedule = simengine::LookSchedule::ofTwoPs(0.01f, 0.04f);
  spec.experiments = static_cast<float>(c.experiments);
  return spec;
}

// Runs one set in `dir` as the program would after its last question: the
// data files as at start-up, the specification with its estimate, the set,
// the report and the index learnt.
Outcome runSet(const std::string& dir, const SetCase& c, bool terminal) {
  const int fd = ::open((dir + "/screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  console::StreamScreen screen(fd, terminal);
  console::StreamKeyboard keyboard("1\n");
  console::SystemClock clock;
  console::testing::FixedEntropy entropy;
  console::SimulatorOptions options;
  options.threads = c.threads;
  // Kept past the dialogue's end for its figures; never destroyed, as its
  // files belong to the console that ended.
  simengine::SimulatorRun* kept = nullptr;
  console::runDialogue(console::Platform{screen, keyboard, clock, entropy, dir},
                       [&](console::Console& con) {
                         if (c.binomial) {
                           auto* run = new ruvb::BinomialRun(con, options);
                           kept = run;
                           run->binomial.populations = ruvb::makePopulations(0.2f, 0.4f);
                         } else {
                           auto* run = new ruvm::MeasurementRun(con, options);
                           kept = run;
                           run->measurement.distribution = flatScale(c.intervals);
                           run->measurement.simulationType = "B";
                           run->measurement.shift = 0.5f;
                         }
                         simengine::startUp(*kept);
                         kept->spec = specOf(c);
                         simengine::specifySet(*kept);
                       });
  screen.flush();
  ::close(fd);
  return {kept->engine.estimate.minutesWide * 60, kept->engine.progress.minutesUsed * 60.0};
}

std::string freshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "estimate-table-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
  return pattern;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// About `seconds` of work for the set: a rough cost per experiment on one
// thread of this kind of machine, apart from the estimate under test.
long experimentsFor(const SetCase& c, double seconds) {
  const int cores = simengine::availableCores();
  const int threads = c.threads > 0 ? c.threads : std::max(1, cores - 1);
  const double perExperiment = (0.5e-6 + 2 * c.size * 8e-9) / (threads > 1 ? 0.8 * threads : 1);
  const double wanted = seconds / perExperiment;
  const double step = std::pow(10.0, std::floor(std::log10(wanted)));
  return std::max(1000L, static_cast<long>(std::round(wanted / step) * step));
}

std::string nameOf(const SetCase& c) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%s", c.binomial ? "RUVB" : "RUVM",
                c.binomial ? "" : (" " + std::to_string(c.intervals) + " int.").c_str());
  return text;
}

std::string threadsOf(const SetCase& c) {
  return c.threads > 0 ? std::to_string(c.threads) : std::string("default");
}

}  // namespace

int main(int argc, char** argv) {
  bool terminal = false;
  double seconds = 1;
  int repeat = 1;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--terminal")
      terminal = true;
    else if (arg == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (arg == "--repeat" && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--only" && i + 1 < argc)
      only = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: estimate_table [--terminal] [--seconds S] [--repeat N] [--only TEXT]\n");
      return 2;
    }
  }
  std::vector<SetCase> grid;
  for (const int intervals : {3, 10, 50, 0})
    for (const int size : {20, 100, 500})
      for (const int threads : {1, 4, 0}) {
        SetCase c;
        c.binomial = intervals == 0;
        c.intervals = intervals;
        c.size = size;
        c.threads = threads;
        c.experiments = experimentsFor(c, seconds);
        if (nameOf(c).find(only) != std::string::npos) grid.push_back(c);
      }
  std::vector<SetCase> teachers(2);
  teachers[0].binomial = false;
  teachers[1].binomial = true;
  std::printf("screen: %s\n", terminal ? "a terminal (paced)" : "a file");
  double worstLearnt = 1, worstFresh = 1;
  for (SetCase& teacher : teachers) {
    teacher.experiments = experimentsFor(teacher, seconds);
    const std::string dir = freshDirectory();
    const Outcome first = runSet(dir, teacher, terminal);
    const std::string index = readAll(dir + "/RUVFAC.DAT");
    std::filesystem::remove_all(dir);
    const double firstRatio = first.estimated / first.used;
    worstFresh = std::max(worstFresh, std::max(firstRatio, 1 / firstRatio));
    std::printf(
        "\nteacher %s, %d per group, threads %s, %ld experiments, in a fresh directory:\n"
        "  estimated %.3f s, used %.3f s, estimated / used %.2f; index learnt %s",
        nameOf(teacher).c_str(), teacher.size, threadsOf(teacher).c_str(), teacher.experiments,
        first.estimated, first.used, firstRatio, index.c_str());
    std::printf(
        "| set | per group | threads | experiments | estimated s | used s | est. / used |\n"
        "|---|---|---|---|---|---|---|\n");
    // The repeats of a set lie a whole grid apart, so that a spell in which
    // the machine is slower (its other work) falls on one of them only.
    std::vector<std::vector<Outcome>> outcomes(grid.size());
    for (int r = 0; r < repeat; ++r)
      for (std::size_t i = 0; i < grid.size(); ++i) {
        const std::string learnt = freshDirectory();
        std::ofstream(learnt + "/RUVFAC.DAT", std::ios::binary) << index;
        outcomes[i].push_back(runSet(learnt, grid[i], terminal));
        std::filesystem::remove_all(learnt);
      }
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const SetCase& c = grid[i];
      std::vector<Outcome>& runs = outcomes[i];
      std::sort(runs.begin(), runs.end(),
                [](const Outcome& a, const Outcome& b) { return a.used < b.used; });
      const Outcome o = runs[runs.size() / 2];
      const double ratio = o.estimated / o.used;
      if (o.used >= 0.5) worstLearnt = std::max(worstLearnt, std::max(ratio, 1 / ratio));
      char range[64] = "";
      if (repeat > 1)
        std::snprintf(range, sizeof range, " (%.3f to %.3f)", runs.front().used, runs.back().used);
      std::printf("| %s | %d | %s | %ld | %.3f | %.3f%s | %.2f%s |\n", nameOf(c).c_str(), c.size,
                  threadsOf(c).c_str(), c.experiments, o.estimated, o.used, range, ratio,
                  o.used < 0.5 ? " (under 0.5 s)" : "");
      std::fflush(stdout);
    }
  }
  std::printf(
      "\nworst factor after one learnt set (sets of 0.5 s or more): %.2f\n"
      "worst factor of a first set in a fresh directory: %.2f\n",
      worstLearnt, worstFresh);
  return 0;
}
