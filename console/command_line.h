#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line every program of the suite understands: -h or --help
// and --version, and for the simulators --seed, --threads, --nominal-p,
// --looks, --futility-p, --until and --progress. With no option a program runs its dialogue as it
// always has.

namespace console {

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

/// An option of one program's own that takes a value; the program reads
/// the value itself.
struct ProgramOption {
  std::string_view name;       ///< As typed: "--level".
  std::string_view valueName;  ///< For the usage line: "P".
  std::string_view help;       ///< Its lines in --help, each ending in a newline.
};

/// A value the command line gave one of the program's own options.
struct OptionValue {
  std::string_view name;
  std::string_view value;
};

/// How a program presents itself on its command line.
struct ProgramIdentity {
  std::string_view name;                     ///< As typed: "ruvm".
  std::string_view purpose;                  ///< One sentence for --help.
  bool simulator = false;                    ///< Takes the simulators' options.
  std::span<const ProgramOption> options{};  ///< The program's own options.
};

/// What a command line asks of the program.
struct CommandLine {
  enum class Action { run, help, version, refuse };
  Action action = Action::run;
  SimulatorOptions options;                ///< For run.
  std::vector<OptionValue> programValues;  ///< For run: the program's own options, in order.
  std::string complaint;                   ///< For refuse: what is wrong, one line.
};

/// Reads the arguments after the program's name, left to right: the first
/// -h, --help or --version decides, a wrong word before it refuses; a repeated
/// --seed or --threads keeps the last value. "--seed=N" equals "--seed N".
CommandLine parseCommandLine(const ProgramIdentity& program,
                             std::span<const char* const> arguments);

/// A word of the command line as a refusal shows it: in quotes, cut short
/// behind its first characters, a control character as '?'.
std::string quoted(std::string_view text);

/// "Usage: ruvm [--seed N] [--threads N] [--nominal-p P,...] [--until V] ...",
/// with a program's own options before --help; a usage wider than the
/// console goes on in lines of its own, under the first option.
std::string usageLine(const ProgramIdentity& program);
/// The usage line, the purpose and every option, for standard output.
std::string helpText(const ProgramIdentity& program);
/// The program's name, the suite's package name and its version.
std::string versionText(const ProgramIdentity& program);

/// What a refused command line prints on standard error: the complaint
/// behind the program's name, the usage line and where help is found.
std::string refusalText(const ProgramIdentity& program, std::string_view complaint);

}  // namespace console
