#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line every program of the suite understands: -h or --help
// and --version, and the options a program declares as its own. With no
// option a program runs its dialogue as it always has.

namespace console {

/// An option of one program's own that takes a value; the program reads
/// the value itself.
struct ProgramOption {
  std::string_view name;       ///< As typed: "--level".
  std::string_view valueName;  ///< For the usage line: "P".
  std::string_view help;       ///< Its lines in --help, each ending in a newline.
  /// Judges the value as the command line meets it: the complaint, one line,
  /// refuses the line there, before a later --help or --version is seen;
  /// empty: the value is taken. None: every value is handed over.
  std::string (*check)(std::string_view name, std::string_view value) = nullptr;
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
  std::span<const ProgramOption> options{};  ///< The program's own options.
};

/// What a command line asks of the program.
struct CommandLine {
  enum class Action { run, help, version, refuse };
  Action action = Action::run;
  std::vector<OptionValue> programValues;  ///< For run: the program's own options, in order.
  std::string complaint;                   ///< For refuse: what is wrong, one line.
};

/// Reads the arguments after the program's name, left to right: the first
/// -h, --help or --version decides, a wrong word before it refuses (an
/// unknown option, a missing value, a value its option's check refuses).
/// "--level=P" equals "--level P".
CommandLine parseCommandLine(const ProgramIdentity& program,
                             std::span<const char* const> arguments);

/// A word of the command line as a refusal shows it: in quotes, cut short
/// behind its first characters, a control character as '?'.
std::string quoted(std::string_view text);

/// "Usage: dimvo [--level P] ... [--help] [--version]", a program's own
/// options before --help; a usage wider than the console goes on in lines
/// of its own, under the first option.
std::string usageLine(const ProgramIdentity& program);
/// The usage line, the purpose and every option, for standard output.
std::string helpText(const ProgramIdentity& program);
/// The program's name, the suite's package name and its version.
std::string versionText(const ProgramIdentity& program);

/// What a refused command line prints on standard error: the complaint
/// behind the program's name, the usage line and where help is found.
std::string refusalText(const ProgramIdentity& program, std::string_view complaint);

}  // namespace console
