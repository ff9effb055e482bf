#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Runs the suite's built programs as separate processes: on pipes, all at
// once, or on a pseudo-terminal, under conditions a dialogue run in-process
// cannot have (another user, a limit on file sizes, signals, a terminal and
// its modes, a shell with job control).
namespace console::testing {

/// Path of a built executable of the suite: "zolt" is the program of the
/// folder zolt, "console/terminal_probe" a program by its place in the build.
std::string executablePath(std::string_view program);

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
  /// The program's command line after its name.
  std::vector<std::string> arguments = {};
  /// Standard error apart from standard output, in Outcome::errors.
  bool errorsApart = false;
  /// The PATH the program searches (such as one without gnuplot); empty:
  /// the test's own.
  std::string searchPath = {};
  /// How long waitFor waits for a text.
  std::chrono::seconds patience{10};
  /// Standard streams the program starts without, as a shell's `>&-` closes
  /// them (STDOUT_FILENO, STDERR_FILENO, ...).
  std::vector<int> closedStreams = {};
  /// Variables set for the program, "NAME=value" (TERM=dumb, LANG=C), after
  /// TZ and LANG; "NAME" alone removes one.
  std::vector<std::string> environment = {};
  /// Largest address space of the program in bytes (0: no limit), as a
  /// shell's `ulimit -v` sets it.
  long addressSpaceLimit = 0;
  /// Most processes and threads the program's user may have (0: no limit),
  /// as a shell's `ulimit -u` sets it; binding only where permissions bind.
  long processLimit = 0;
};

/// What a finished program showed and returned.
struct Outcome {
  int status = -1;     ///< Exit status, or 128 + the number of the signal that ended it.
  std::string output;  ///< Standard output, and standard error unless kept apart.
  std::string errors;  ///< Standard error, with RunOptions::errorsApart.
};

/// Runs `program` in `directory` with `answers` on its standard input (a
/// pipe), TZ UTC, a UTF-8 locale and TERM xterm, and waits for its end.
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
  /// Reads until `text` has been shown (true), the output ends or the
  /// patience is spent; `from` is where in the output it may begin.
  bool waitFor(std::string_view text, std::size_t from = 0);
  void kill(int signal);
  /// Waits, reading nothing, until the program's screen (the pipe of its
  /// output) is full and the program waits in a write to it: true, or false
  /// once the patience is spent.
  bool waitUntilItsScreenBlocks();
  /// Stops reading the program's output: its screen is a pipe whose
  /// reader has gone.
  void closeScreen();
  /// Waits for the end; the status as in Outcome.
  int wait();
  const std::string& output() const { return output_; }

 protected:
  explicit PipedProgram(std::chrono::seconds patience) : patience_(patience) {}
  pid_t pid_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  bool reaped_ = false;
  std::chrono::seconds patience_{10};
  std::string output_;
};

/// What the shell of a TerminalProgram started as a job shows when the
/// program has stopped.
inline constexpr std::string_view kJobStopped = "[stopped]";

/// The terminal a TerminalProgram runs on.
enum class Terminal {
  /// The program's controlling terminal, as a user's is.
  controlling,
  /// A terminal of a session that has no controlling terminal: it knows no
  /// foreground.
  notControlling,
  /// The program runs as the foreground job of a small shell with job
  /// control: when the program stops (Ctrl-Z, or a read from the
  /// background) the shell takes the terminal and shows kJobStopped. Then a
  /// line "bg" continues it in the background; any other line brings it
  /// back to the foreground, continuing it if it is stopped, as `fg` does;
  /// "kill" sends it SIGTERM and continues it, as a shell's `kill %1` does.
  /// The exit status is the program's.
  job,
};

/// A program on a pseudo-terminal of 24 lines of 80 columns, as a user
/// would run it.
class TerminalProgram : public PipedProgram {
 public:
  TerminalProgram(std::string_view program, const std::string& directory,
                  Terminal terminal = Terminal::controlling, const RunOptions& options = {});
  /// The terminal's current mode.
  termios mode() const;
  /// Whether the terminal is in its ordinary line mode (canonical, echoing),
  /// as it was before the program started.
  bool lineMode() const;
  /// Waits until the terminal has left its line mode (true) or the patience
  /// is spent.
  bool waitForKeyMode();
};

/// What a program run on pipes showed and returned (run's Outcome with
/// standard error in the output).
using ProcessResult = Outcome;
/// The same with standard error apart.
using CommandResult = Outcome;

/// run() with standard error in the output.
ProcessResult runExecutable(std::string_view program, std::string_view answers,
                            const std::string& directory);
/// run() with `arguments` and standard error apart.
CommandResult runCommand(std::string_view program, const std::vector<std::string>& arguments,
                         std::string_view answers, const std::string& directory);

}  // namespace console::testing
