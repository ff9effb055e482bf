#pragma once

#include <functional>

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

}  // namespace console
