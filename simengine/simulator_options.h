#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/console.h"

// The simulators' own options: --seed, --threads, --nominal-p, --looks,
// --futility-p, --until, --progress and --design. The console hands their
// values over as a program's own options; each value is judged as the
// command line meets it, and the values together once the line asks for a
// run.

namespace simengine {

/// What the simulators' command line hands to their dialogue.
struct SimulatorOptions {
  /// Seed of the first set; none: taken from the system's entropy source.
  std::optional<std::uint64_t> seed;
  /// Worker threads for the experiments of a set; 0: every core the process
  /// may use.
  int threads = 0;
  /// A nominal P for each test of a set, in order, the last for the final
  /// test; empty: the dialogue asks one P for the interim tests and one for
  /// the final test.
  std::vector<float> nominalP;
  /// The steps (per-group sample sizes) of the tests of a set, strictly
  /// increasing, the last the maximum sample size; empty: the dialogue asks
  /// the maximum sample size and the number of interim tests, and the tests
  /// fall at an equal spacing.
  std::vector<float> looks;
  /// For each interim test, the P above which an experiment stops there for
  /// futility; empty: no experiment does.
  std::vector<float> futilityP;
  /// The value at which an automatic run ends: after the set whose raised
  /// parameter reaches or passes it; none: the run's own limits end it.
  std::optional<float> until;
  /// How much of a set's progress the screen shows.
  enum class Progress {
    usual,  ///< Every experiment's block into a file, paced on a terminal.
    all,    ///< Every experiment's block.
    paced,  ///< About 25 blocks a second.
    none,   ///< The set's last block alone, no time-left lines.
  };
  Progress progress = Progress::usual;
  /// A design file whose answers the dialogue takes before the keyboard's;
  /// none: every answer is typed.
  std::optional<std::string> design;
};

/// The most worker threads --threads accepts.
inline constexpr int kMaxThreads = 1024;
/// The most tests --nominal-p gives a P for: every schedule of so many tests
/// fits into the largest maximum sample size.
inline constexpr int kMaxNominalPs = 100;
/// The largest step --looks takes: the largest maximum sample size.
inline constexpr int kLargestLookStep = 10000;

/// The simulators' options as the console lists them in the usage and the
/// help, in that order, each with the check of its value.
std::span<const console::ProgramOption> simulatorOptions();

/// The options that the values of the command line give, or the complaint,
/// one line, that refuses the line: a value that is wrong by itself, or
/// values that do not go together (--looks and --nominal-p for different
/// numbers of tests, --futility-p without a P for each interim test). A
/// repeated option keeps its last value.
struct SimulatorOptionsReading {
  SimulatorOptions options;
  std::string complaint;
};
SimulatorOptionsReading readSimulatorOptions(std::span<const console::OptionValue> values);

/// A simulator's dialogue, given what its command line set.
using SimulatorDialogue = void (*)(console::Console&, const SimulatorOptions&);

/// A simulator's main(): the console's handling of --help, --version and a
/// refused line, with the simulators' options; otherwise the dialogue runs
/// on the terminal with the options the line set.
int runSimulatorProgram(int argc, const char* const* argv, std::string_view name,
                        std::string_view purpose, SimulatorDialogue dialogue);

}  // namespace simengine
