#pragma once
// RUV.DAT files written by the real simulators, and runs of the ruvdat
// executable, for the tests.

#include <string>
#include <vector>

namespace ruvdat::testing {

/// One run of a simulator on scripted answers.
struct SimulatorRun {
  const char* program;  ///< "ruvm" or "ruvb"
  std::string answers;
  std::vector<std::string> arguments = {};  ///< Options before the seed, such as --nominal-p.
};

/// The runs behind the shared file, in the order they wrote it:
/// RUVM's automatic run raising the maximum sample size 40, 60, 80, 100;
/// RUVB's automatic run raising PB .4, .6, .8, 1; RUVM under the logarithm;
/// RUVM at shift .5 with 100 per group and 5 equal looks at .025; an RUVM
/// set halted by F9 before its report; RUVM's type A (the level); RUVB's
/// automatic run raising the maximum sample size 60, 210, 360.
const std::vector<SimulatorRun>& sharedRuns();

/// Number of complete sets in the shared file.
inline constexpr std::size_t kSharedSets = 14;

/// The shared file's directory and bytes, written once per test program,
/// from fixed seeds (a picture's marks then fall where they fell before).
const std::string& sharedDirectory();
const std::string& sharedFile();

/// Runs the simulators of `runs` in `directory`, one after the other, and
/// returns the RUV.DAT they wrote. With `seeded` run k starts from the seed
/// 20261224 + k, so that the file's figures are the same on every test run;
/// without, each run has a seed of its own from the system.
std::string writeWithSimulators(const std::vector<SimulatorRun>& runs, const std::string& directory,
                                bool seeded = false);

/// The blocks of a file, cut before each line that starts with `mark`.
std::vector<std::string> cutBefore(const std::string& file, const std::string& mark);

/// What a run of the ruvdat executable gave.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs ruvdat in `directory` with the arguments; PATH is `path` (so that
/// gnuplot can be missing). With `standardOutput` the output goes to that
/// file (such as /dev/full) instead of being caught.
Outcome runRuvdat(const std::vector<std::string>& args, const std::string& directory,
                  const std::string& path = "/usr/local/bin:/usr/bin:/bin",
                  const std::string& standardOutput = {});

}  // namespace ruvdat::testing
