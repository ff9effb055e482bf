#pragma once

#include <string>
#include <string_view>

// The programs of the system that the suite starts as helpers (the
// plotting tool of ruvdat): the platform's side of starting them. The
// machine's own are realHelperPrograms(); tests bring a stand-in.

namespace console {

/// What a helper's run gave.
struct HelperRun {
  enum class Outcome {
    done,        ///< It ran and ended with status 0.
    missing,     ///< No such program on the PATH.
    notStarted,  ///< It could not be started: `error`.
    failed,      ///< It ended otherwise (its own message is on standard error).
  };
  Outcome outcome = Outcome::done;
  int error = 0;
  std::string path;    ///< Where it was found.
  std::string output;  ///< What it printed on its standard output.
};

class HelperPrograms {
 public:
  virtual ~HelperPrograms() = default;
  /// Runs the program `name`, found on the PATH and started without a
  /// shell, with `input` on its standard input and its standard error the
  /// program's own; waits for its end.
  virtual HelperRun run(const std::string& name, std::string_view input) = 0;
};

/// The machine's own programs.
HelperPrograms& realHelperPrograms();

}  // namespace console
