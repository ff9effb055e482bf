#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// Runs the suite's built programs as separate processes under conditions a
// dialogue test cannot set up: another user, a limit on file sizes, signals,
// a pseudo-terminal.
namespace reliability {

/// How a program is started.
struct RunOptions {
  /// Permissions bind the program. They do not bind root: a test run by
  /// root starts a copy of the program, kept where every user may run it,
  /// as the user "nobody".
  bool permissionsBind = false;
  /// Largest file the program may write, in bytes (0: no limit), as a
  /// shell's `ulimit -f` sets it: the signal a write beyond it raises is
  /// left as it is, so the program must make such a write fail as on a full
  /// disk.
  long fileSizeLimit = 0;
  /// The file standard output goes to (such as /dev/full) instead of the
  /// pipe; Outcome::output then holds standard error alone.
  const char* screen = nullptr;
  /// Starts the program with the signal of a pipe without a reader ignored,
  /// as some shells and services do.
  bool pipeSignalIgnored = false;
  /// Starts the program with the signal of a hang-up ignored, as nohup does.
  bool hangUpIgnored = false;
};

/// What a finished program showed and returned.
struct Outcome {
  int status = -1;  ///< Exit status, or 128 + the number of the signal that ended it.
  std::string output;
};

/// Runs `program` in `directory` with `answers` on its standard input.
Outcome run(std::string_view program, std::string_view answers, const std::string& directory,
            const RunOptions& options = {});

/// One of several programs started together.
struct Start {
  std::string_view program;
  std::string_view answers;
};

/// Starts the programs at once in `directory`, each with its answers, and
/// waits for all of them; their outcomes in the order given.
std::vector<Outcome> runTogether(const std::vector<Start>& starts, const std::string& directory);

/// Whether a program that permissions bind can be started in `directory`:
/// always for an ordinary user; for root, when the user "nobody" exists and
/// can reach the directory and the copies of the programs (a temporary
/// directory inside one that only its owner may enter cannot be reached).
bool permissionsCanBind(std::string_view program, const std::string& directory);

/// A program started with its input and output on pipes, kept running so
/// that a test can act on it at a chosen moment.
class PipedProgram {
 public:
  PipedProgram(std::string_view program, const std::string& directory,
               const RunOptions& options = {});
  ~PipedProgram();
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  void send(std::string_view answers);
  /// Reads until `text` has been shown (true) or ten seconds have passed;
  /// `from` is where in the output it may begin.
  bool waitFor(std::string_view text, std::size_t from = 0);
  void kill(int signal);
  /// Stops reading the program's output: its screen is a pipe whose
  /// reader has gone.
  void closeScreen();
  /// Waits for the end; the status as in Outcome.
  int wait();
  const std::string& output() const { return output_; }

 protected:
  PipedProgram() = default;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  bool reaped_ = false;
  std::string output_;
};

/// What the shell of a TerminalProgram started as a job shows when the
/// program has stopped.
inline constexpr std::string_view kJobStopped = "[stopped]";

/// A program on a pseudo-terminal of 80 columns, as a user would run it.
class TerminalProgram : public PipedProgram {
 public:
  /// With `asJob` the program runs as the foreground job of a small shell
  /// with job control: when the program stops (Ctrl-Z, or a read from the
  /// background) the shell takes the terminal and shows kJobStopped. Then a
  /// line "bg" continues it in the background; any other line brings it
  /// back to the foreground, continuing it if it is stopped, as `fg` does;
  /// "kill" sends it SIGTERM and continues it, as a shell's `kill %1` does.
  /// The exit status is the program's.
  TerminalProgram(std::string_view program, const std::string& directory, bool asJob = false,
                  const RunOptions& options = {});
  /// Whether the terminal is in its ordinary line mode (canonical, echoing),
  /// as it was before the program started.
  bool lineMode() const;
  /// Waits until the terminal has left its line mode (true) or ten seconds
  /// have passed.
  bool waitForKeyMode();
};

/// The contents of a file ("" when missing).
std::string readFile(const std::string& path);

/// The names of the entries in a directory, sorted.
std::vector<std::string> namesIn(const std::string& directory);

}  // namespace reliability
