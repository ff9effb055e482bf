#pragma once

#include <functional>
#include <span>
#include <string>

#include "console/command_line.h"
#include "console/console.h"
#include "console/platform.h"

namespace console {

/// A program's dialogue: a fixed sequence of screens over one console. It
/// ends through Console::endProgram or a failure.
using Dialogue = std::function<void(Console&)>;

/// Runs the dialogue on the given platform and returns its exit status.
int runDialogue(const Platform& platform, const Dialogue& dialogue);

/// Runs the dialogue on this process's terminal, clock and current
/// directory, with answers typed at the terminal or read from a pipe or a
/// file; returns the exit status for main().
int runOnTerminal(const Dialogue& dialogue);

/// A program's main(): answers --help and --version on standard output
/// (status 0), refuses a wrong command line on standard error (status 2),
/// and otherwise runs the dialogue on the terminal.
int runProgram(int argc, const char* const* argv, const ProgramIdentity& program,
               const Dialogue& dialogue);

/// What a program makes of the values of its own options: the dialogue to
/// run, or the complaint, one line, that refuses the command line.
struct ProgramStart {
  Dialogue dialogue;
  std::string complaint;
};
using OptionsReader = std::function<ProgramStart(std::span<const OptionValue>)>;

/// runProgram for a program with options of its own (ProgramIdentity's
/// options), which `reader` reads once the command line asks for a run.
int runProgramWithOptions(int argc, const char* const* argv, const ProgramIdentity& program,
                          const OptionsReader& reader);

}  // namespace console
