// How well the time estimate does: sets of RUVM and RUVB run end to end
// through the engine, in directories of their own on the machine's files,
// with the real clock, the screen to a file or paced as on a terminal, and
// each set's estimated and used time printed side by side.
//
// Each set of a varied list (RUVM on own scales of 3, 10 and 50 intervals
// and RUVB; 20, 100 and 500 per group; --threads 1, 4 and the default; the
// screen a file and a terminal) runs first in a fresh directory (the
// estimate a first set gets) and then once more in the same directory,
// after the index has learnt from that one set. Its experiments are chosen
// for about --seconds S of work (5 by default), and a set that took under
// 3 s or over 10 s is run again, in a fresh directory, with its experiments
// scaled to the time it took. Beside each estimate: the model's alone, as
// the estimate was before a pilot measured the set. --only TEXT runs the
// sets whose row holds TEXT ("RUVB 500 per group, threads default, file").
//
//   estimate_table [--seconds S] [--only TEXT]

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

#include "console/real_files.h"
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
  bool terminal = false;  ///< The screen paced as on a terminal.
  long experiments = 0;
};

struct Outcome {
  double estimated = 0;  ///< Seconds.
  double model = 0;      ///< Seconds, by the model alone.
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
Outcome runSet(const std::string& dir, const SetCase& c) {
  const bool terminal = c.terminal;
  const int fd = ::open((dir + "/screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  console::StreamScreen screen(fd, terminal);
  console::StreamKeyboard keyboard("1\n");
  console::SystemClock clock;
  console::testing::FixedEntropy entropy;
  simengine::SimulatorOptions options;
  options.threads = c.threads;
  // Kept past the dialogue's end for its figures; never destroyed, as its
  // files belong to the console that ended.
  simengine::SimulatorRun* kept = nullptr;
  console::runDialogue(
      console::Platform{screen, keyboard, clock, entropy, dir, console::realFiles()},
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
  return {kept->engine.estimate.minutesWide * 60, kept->engine.estimate.modelMinutesWide * 60,
          kept->engine.progress.minutesUsed * 60.0};
}

std::string freshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "estimate-table-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
  return pattern;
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

/// The larger of a ratio and its inverse: how many times off.
double timesOff(double ratio) { return std::max(ratio, 1 / ratio); }

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (arg == "--only" && i + 1 < argc)
      only = argv[++i];
    else {
      std::fprintf(stderr, "usage: estimate_table [--seconds S] [--only TEXT]\n");
      return 2;
    }
  }
  // RUVM 3, 10 and 50 intervals and RUVB (0) against 20, 100 and 500 per
  // group, --threads 1, 4 and the default, a file and a terminal: each value
  // of each with several of the others.
  const struct {
    int intervals, size, threads;
    bool terminal;
  } list[] = {
      {3, 20, 1, false},   {3, 100, 4, true},   {3, 500, 0, false}, {10, 20, 4, false},
      {10, 100, 0, true},  {10, 500, 1, false}, {10, 100, 1, true}, {50, 20, 0, true},
      {50, 100, 1, false}, {50, 500, 4, true},  {0, 20, 0, false},  {0, 100, 1, true},
      {0, 500, 4, false},  {0, 20, 4, true},    {0, 500, 0, true},  {50, 20, 4, false},
  };
  std::vector<SetCase> sets;
  for (const auto& l : list) {
    SetCase c;
    c.binomial = l.intervals == 0;
    c.intervals = l.intervals;
    c.size = l.size;
    c.threads = l.threads;
    c.terminal = l.terminal;
    c.experiments = experimentsFor(c, seconds);
    const std::string row = nameOf(c) + " " + std::to_string(c.size) + " per group, threads " +
                            threadsOf(c) + (c.terminal ? ", terminal" : ", file");
    if (row.find(only) != std::string::npos) sets.push_back(c);
  }
  std::printf("cores: %d\n\n", simengine::availableCores());
  std::printf(
      "| set | per group | threads | screen | experiments | first: est. / used (model) | "
      "used s | learnt: est. / used (model) | used s |\n"
      "|---|---|---|---|---|---|---|---|---|\n");
  double worstFirst = 1, worstLearnt = 1, worstModelFirst = 1, worstModelLearnt = 1;
  for (SetCase& c : sets) {
    std::string dir;
    Outcome first;
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (!dir.empty()) std::filesystem::remove_all(dir);
      dir = freshDirectory();
      first = runSet(dir, c);
      if (first.used >= 3 && first.used <= 10) break;
      c.experiments = std::max(
          1000L, static_cast<long>(static_cast<double>(c.experiments) * seconds / first.used));
    }
    const Outcome learnt = runSet(dir, c);
    std::filesystem::remove_all(dir);
    const double f = first.estimated / first.used, l = learnt.estimated / learnt.used;
    worstFirst = std::max(worstFirst, timesOff(f));
    worstLearnt = std::max(worstLearnt, timesOff(l));
    worstModelFirst = std::max(worstModelFirst, timesOff(first.model / first.used));
    worstModelLearnt = std::max(worstModelLearnt, timesOff(learnt.model / learnt.used));
    std::printf("| %s | %d | %s | %s | %ld | %.2f (%.2f) | %.2f | %.2f (%.2f) | %.2f |\n",
                nameOf(c).c_str(), c.size, threadsOf(c).c_str(), c.terminal ? "terminal" : "file",
                c.experiments, f, first.model / first.used, first.used, l,
                learnt.model / learnt.used, learnt.used);
    std::fflush(stdout);
  }
  std::printf(
      "\nworst factor, first set in a fresh directory: %.2f (the model alone: %.2f)\n"
      "worst factor after one learnt set: %.2f (the model alone: %.2f)\n",
      worstFirst, worstModelFirst, worstLearnt, worstModelLearnt);
  return 0;
}
