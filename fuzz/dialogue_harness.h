#pragma once

#include <cstddef>
#include <cstdint>

#include "console/run.h"

namespace fuzz {

/// How a fuzz input becomes a session.
struct DialogueOptions {
  /// The simulators: the input's first byte chooses how the clock runs, its
  /// first line (when not empty) is the "RUVFAC.DAT" found at start.
  bool simulator = false;
  /// At most this many answer lines are read; the next prompt then meets the
  /// end of the input.
  std::size_t answerBudget = 200;
};

/// Runs `dialogue` in-process on the answers of the input, in a scratch
/// directory, with a clock and an entropy source that depend on nothing but
/// the input, and stops the process with a report (so that the fuzzer keeps
/// the input) on a crash, a hang, a number that is not finite reaching the
/// screen or a file, an exit status other than 0 or 1, or a failure without
/// its line.
void fuzzDialogue(const std::uint8_t* data, std::size_t size, const console::Dialogue& dialogue,
                  const DialogueOptions& options);

}  // namespace fuzz
