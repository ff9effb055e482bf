/*
 * Runs built programs as child processes, on pipes or a pseudo-terminal, and gathers what they
 * show and how they end. The one-shot runs start a child, then alternate between feeding answers
 * and reading output until its streams end, and then collect its status. The interactive classes
 * fork in their constructor and leave the pace to the test, which sends text, waits for text and
 * at last waits for the end. Both ways pass through one function that sets up the child's
 * conditions just before the program replaces it. Exit statuses 124 to 127 are used for a setup
 * that failed in the child, and a death by signal is reported as 128 plus its number.
 */
#include "console/testing/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/testing/temp_dir.h"

namespace console::testing {
namespace {

constexpr uid_t kNobody = 65534;

// Under the thread checker a program runs many times slower than in an
// ordinary build: the time it is given to show a text grows with it.
#if defined(__SANITIZE_THREAD__)
constexpr int kSlowness = 6;
#else
constexpr int kSlowness = 1;
#endif

// Root passes file permission checks regardless of mode bits, so a test of permissions has to drop
// to another user. Other users are bound by them already.
bool runAsNobody(const RunOptions& options) { return options.permissionsBind && geteuid() == 0; }

// A copy of the program in a temporary directory that every user may enter,
// so that a program run as "nobody" never depends on the permissions of the
// directories above the build (a checkout may lie in one only its owner
// may enter).
std::string sharedCopyOf(std::string_view program) {
  // One directory serves the whole test process, and each program is copied into it once.
  static const TempDir shared;
  const std::string copy = shared.path() + "/" + std::string(program);
  std::error_code error;
  // All permissions less writing for group and others leaves 0755: anyone may enter, and only the
  // owner may change the contents.
  std::filesystem::permissions(shared.path(),
                               std::filesystem::perms::all & ~std::filesystem::perms::group_write &
                                   ~std::filesystem::perms::others_write,
                               error);
  if (!std::filesystem::exists(copy)) {
    // Errors are not reported here. If the copy is missing, execv fails in the child and the
    // status is 127.
    std::filesystem::copy_file(executablePath(program), copy, error);
    std::filesystem::permissions(
        copy,
        std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
            std::filesystem::perms::others_exec,
        error);
  }
  return copy;
}

bool becomeNobody() {
  // The user goes last: once setuid has given up root, the process may no longer change its
  // groups.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// In the child: the process's conditions, then the program. Never returns.
[[noreturn]] void startProgram(const std::string& path, const std::string& directory,
                               const RunOptions& options) {
  setenv("TZ", "UTC", 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("TERM", "xterm", 1);
  if (!options.searchPath.empty()) setenv("PATH", options.searchPath.c_str(), 1);
  // An empty directory means staying where the test runs.
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
  if (options.screen != nullptr) {
    const int screen = open(options.screen, O_WRONLY | O_CLOEXEC);
    // Only standard output is redirected, and errors keep going to the pipe. The copy made by dup2
    // does not carry O_CLOEXEC, so it stays open in the program while the first descriptor closes.
    if (screen < 0 || dup2(screen, STDOUT_FILENO) < 0) _exit(124);
  }
  // An ignored signal stays ignored across execv, and this runner ignores SIGPIPE in the parent.
  // Without setting it here the program would inherit that.
  signal(SIGPIPE, options.pipeSignalIgnored ? SIG_IGN : SIG_DFL);
  signal(SIGHUP, options.hangUpIgnored ? SIG_IGN : SIG_DFL);
  if (options.fileSizeLimit > 0) {
    // With the default action a write past the limit ends the program; were the signal ignored,
    // the write would fail with EFBIG instead.
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                       static_cast<rlim_t>(options.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // "A=b=c" sets A to "b=c", as the first equals sign splits, and a bare "A" removes the variable.
  // Coming after the defaults above, these entries can override TZ, LANG, TERM and PATH.
  for (const std::string& variable : options.environment) {
    const std::size_t equals = variable.find('=');
    if (equals == std::string::npos) {
      unsetenv(variable.c_str());
    } else {
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
  }
  if (options.addressSpaceLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                       static_cast<rlim_t>(options.addressSpaceLimit)};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (options.processLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.processLimit),
                       static_cast<rlim_t>(options.processLimit)};
    // The kernel counts all processes of the user against this limit, not just the children of
    // this program.
    setrlimit(RLIMIT_NPROC, &limit);
  }
  // Dropping root comes after the directory, screen and limits are set, so those steps still run
  // with the original rights.
  if (runAsNobody(options) && !becomeNobody()) _exit(125);
  for (const int stream : options.closedStreams) close(stream);
  // A pending alarm survives execv. If it ends the program, the status is 128 + 14 = 142.
  alarm(120);  // A program that hangs is ended rather than the test run.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  // _exit skips the exit handlers and buffered output that the child copied from the test process.
  _exit(127);
}

// An exit with 3 gives 3, and a death by SIGKILL gives 128 + 9 = 137.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// In the child, the session leader of the pseudo-terminal: a shell that runs
// the program as its foreground job. Never returns.
[[noreturn]] void runAsJob(const std::string& path, const std::string& directory) {
  // Longer than the 120 seconds the job gets in startProgram, so a hanging job ends first and its
  // status can still be passed on. The job does not inherit this alarm through fork.
  alarm(180);
  // The shell hands the terminal over while it is not in the foreground.
  signal(SIGTTOU, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) _exit(124);
  if (job == 0) {
    // Parent and child both set the process group and the foreground, so it is done whichever runs
    // first.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    // Restored because an ignored signal would carry over into the program.
    signal(SIGTTOU, SIG_DFL);
    startProgram(path, directory, {});
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  bool foreground = true;
  bool stopped = false;
  for (;;) {
    int raw = 0;
    // In the foreground the shell has nothing to do but wait for a change. Otherwise it only
    // looks, so that it can also serve the line typed to it.
    const pid_t got = waitpid(job, &raw, WUNTRACED | (foreground ? 0 : WNOHANG));
    if (got < 0) _exit(124);
    // The shell ends with its job's status, which is how the test gets it.
    if (got == job && !WIFSTOPPED(raw)) _exit(statusOf(raw));
    if (got == job) {
      stopped = true;
      foreground = false;
      // The shell takes the terminal back before it announces the stop, so a test that has seen
      // the text can type to the shell.
      tcsetpgrp(STDIN_FILENO, getpgrp());
      const std::string shown = std::string(kJobStopped) + "\r\n";
      if (write(STDOUT_FILENO, shown.data(), shown.size()) < 0) _exit(124);
    }
    if (foreground) continue;
    // The job is stopped or in the background: the shell reads a line.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // The short wait lets the loop return to waitpid and notice a background job that ends or
    // stops.
    if (poll(&p, 1, 20) <= 0) continue;
    std::string line;
    // Read byte by byte, so that nothing past the newline is taken: what follows may be meant for
    // the job once it is in the foreground.
    for (char c = 0; c != '\n';) {
      if (read(STDIN_FILENO, &c, 1) != 1) _exit(124);
      line.push_back(c);
    }
    if (line.starts_with("kill")) {
      // As a shell's kill of a job: the signal to end it, then a
      // continuation, so that a stopped job sees it.
      kill(-job, SIGTERM);
      if (stopped) kill(-job, SIGCONT);
      stopped = false;
      continue;
    }
    if (line.starts_with("bg")) {
      if (stopped) kill(-job, SIGCONT);
      stopped = false;
      continue;
    }
    // Any line other than "kill" or "bg" brings the job back. It gets the terminal before SIGCONT,
    // since a background job that reads the terminal would be stopped again.
    tcsetpgrp(STDIN_FILENO, job);
    foreground = true;
    // A job running in the background is brought back without a signal.
    if (stopped) kill(-job, SIGCONT);
    stopped = false;
  }
}

}  // namespace

// Tries it out in a child, as dropping root cannot be undone: it must become nobody, be able to
// execute the copy and enter the directory.
bool permissionsCanBind(std::string_view program, const std::string& directory) {
  if (geteuid() != 0) return true;
  const std::string copy = sharedCopyOf(program);
  const pid_t child = fork();
  if (child == 0) {
    _exit(becomeNobody() && access(copy.c_str(), X_OK) == 0 && chdir(directory.c_str()) == 0 ? 0
                                                                                             : 1);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

std::string executablePath(std::string_view program) {
  std::string path = std::string(SUITE_BINARY_DIR) + "/" + std::string(program);
  // A bare "tool" is found at tool/tool under the build directory, while "a/b" is taken as it
  // stands.
  if (program.find('/') == std::string_view::npos) path += "/" + std::string(program);
  return path;
}

namespace {

// A started program: its answers still to send, its output still to read.
struct Running {
  // Set back to -1 by finish(), which is how runTogether knows a program is done.
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  int errors = -1;  ///< With RunOptions::errorsApart.
  // A view of what is still to send, so the caller's text must last until the run is over.
  std::string_view answers;
  Outcome outcome;
};

Running spawn(std::string_view program, std::string_view answers, const std::string& directory,
              const RunOptions& options) {
  const std::string path = runAsNobody(options) ? sharedCopyOf(program) : executablePath(program);
  int in[2];
  int out[2];
  int err[2] = {-1, -1};
  // Close-on-exec matters when several programs run together: a later child holding an earlier
  // one's input pipe would keep that program from seeing the end of its input.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      (options.errorsApart && pipe2(err, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(options.errorsApart ? err[1] : out[1], STDERR_FILENO);
    startProgram(path, directory, options);
  }
  // The parent must give up the child's ends, or reading the output would never reach an end.
  for (const int fd : {in[0], out[1], err[1]}) {
    if (fd >= 0) close(fd);
  }
  // A program that ends before it has read every answer closes the pipe.
  signal(SIGPIPE, SIG_IGN);
  // A blocking write of long answers could wait on a program that is itself waiting for its output
  // to be read, and neither would move.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  Running running{child, in[1], out[0], err[0], answers, {}};
  // With nothing to send, the program meets the end of its input at once.
  if (answers.empty()) {
    close(running.input);
    running.input = -1;
  }
  return running;
}

// Hands on what the pipes take and reads what is there; false once the
// program's output has ended.
bool step(Running& running, int waitMs) {
  // poll skips negative descriptors and leaves their revents at 0, so closed streams can keep
  // their places in the array.
  pollfd ends[3] = {
      {running.output, POLLIN, 0}, {running.errors, POLLIN, 0}, {running.input, POLLOUT, 0}};
  if (poll(ends, 3, waitMs) < 0 && errno != EINTR) return false;
  if (running.input >= 0 && ends[2].revents != 0) {
    const ssize_t n = write(running.input, running.answers.data(), running.answers.size());
    if (n > 0) running.answers.remove_prefix(static_cast<std::size_t>(n));
    // Closing after the last byte tells the program its input is over. A real error, such as EPIPE
    // from a program that has ended, drops the remaining answers; a full pipe just waits for the
    // next step.
    if ((n < 0 && errno != EAGAIN && errno != EINTR) || running.answers.empty()) {
      close(running.input);
      running.input = -1;
    }
  }
  char chunk[65536];
  for (auto [fd, text] : {std::pair{&running.output, &running.outcome.output},
                          std::pair{&running.errors, &running.outcome.errors}}) {
    if (*fd < 0 || ends[fd == &running.output ? 0 : 1].revents == 0) continue;
    const ssize_t n = read(*fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(*fd);
      *fd = -1;
      continue;
    }
    text->append(chunk, static_cast<std::size_t>(n));
  }
  // What counts is the end of the streams, not of the process: a descendant that still holds one
  // open keeps the run going.
  return running.output >= 0 || running.errors >= 0;
}

void finish(Running& running) {
  // The pipes are closed before waiting, so a program still writing gets an error or a signal
  // instead of blocking on a full pipe.
  for (int* fd : {&running.input, &running.output, &running.errors}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  int raw = 0;
  waitpid(running.pid, &raw, 0);
  running.outcome.status = statusOf(raw);
  running.pid = -1;
}

}  // namespace

Outcome run(std::string_view program, std::string_view answers, const std::string& directory,
            const RunOptions& options) {
  Running running = spawn(program, answers, directory, options);
  while (step(running, 1000)) {
  }
  finish(running);
  return running.outcome;
}

// Starts every program before serving any, then gives each up to 10 ms in turn. The outcomes keep
// the order of the starts, whichever program ends first.
std::vector<Outcome> runTogether(const std::vector<Start>& starts, const std::string& directory) {
  std::vector<Running> all;
  for (const Start& start : starts)
    all.push_back(spawn(start.program, start.answers, directory, {}));
  for (bool going = true; going;) {
    going = false;
    for (Running& running : all) {
      if (running.pid < 0) continue;
      if (step(running, 10)) {
        going = true;
      } else {
        finish(running);
      }
    }
  }
  std::vector<Outcome> outcomes;
  for (Running& running : all) outcomes.push_back(std::move(running.outcome));
  return outcomes;
}

ProcessResult runExecutable(std::string_view program, std::string_view answers,
                            const std::string& directory) {
  return run(program, answers, directory);
}

CommandResult runCommand(std::string_view program, const std::vector<std::string>& arguments,
                         std::string_view answers, const std::string& directory) {
  return run(program, answers, directory, {.arguments = arguments, .errorsApart = true});
}

PipedProgram::PipedProgram(std::string_view program, const std::string& directory,
                           const RunOptions& options)
    : patience_(options.patience * kSlowness) {
  const std::string path = executablePath(program);
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    // These pipes lack close-on-exec, so the child closes all four after copying them. A leftover
    // write end of its own input would hide the end of that input from it.
    for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    startProgram(path, directory, options);
  }
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_fd_ = out[0];
  signal(SIGPIPE, SIG_IGN);
}

// Ends a program that wait() has not collected. SIGKILL cannot be caught, so the waitpid after it
// does not depend on the program's cooperation.
PipedProgram::~PipedProgram() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // On a terminal one descriptor serves both ways and must be closed once.
  if (input_ >= 0 && input_ != output_fd_) close(input_);
  if (output_fd_ >= 0) close(output_fd_);
}

void PipedProgram::send(std::string_view answers) {
  std::size_t done = 0;
  while (done < answers.size()) {
    const ssize_t n = write(input_, answers.data() + done, answers.size() - done);
    // Text for a program that no longer reads is dropped without a report; a following waitFor
    // shows the effect.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Searches everything read so far, so text that arrived earlier counts. To wait for a new showing
// of the same text, pass the earlier length of the output as from.
bool PipedProgram::waitFor(std::string_view text, std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  while (output_.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{output_fd_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(output_fd_, chunk, sizeof chunk);
    if (n <= 0) return output_.find(text, from) != std::string::npos;
    output_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

// For a program started as a terminal job, pid_ is the small shell, so the signal goes there and
// not to the job.
void PipedProgram::kill(int signal) { ::kill(pid_, signal); }

// Reads nothing from the pipe, since that would make room and wake the program.
bool PipedProgram::waitUntilItsScreenBlocks() {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  const std::string waitsIn = "/proc/" + std::to_string(pid_) + "/wchan";
  // The pipe fills by pages: a write that does not fit waits with a little
  // less than the pipe's capacity queued. The kernel names the wait
  // pipe_write (anon_pipe_write on newer kernels).
  while (std::chrono::steady_clock::now() < deadline) {
    int queued = 0;
    const int capacity = fcntl(output_fd_, F_GETPIPE_SZ);
    std::string where;
    // With a capacity of 65536 bytes, more than 49152 must be queued. A nearly full pipe alone is
    // no proof, so the kernel's name for the wait has to confirm it.
    if (ioctl(output_fd_, FIONREAD, &queued) == 0 && capacity > 0 && queued > capacity - 4 * 4096) {
      std::ifstream(waitsIn) >> where;
      if (where.ends_with("pipe_write")) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void PipedProgram::closeScreen() {
  // With the reading end gone, the program's next write to the pipe fails or raises SIGPIPE. A
  // terminal's descriptor stays open here, as input still uses it, and the destructor closes it.
  if (output_fd_ >= 0 && output_fd_ != input_) close(output_fd_);
  output_fd_ = -1;
}

int PipedProgram::wait() {
  // Keep reading, so that a program writing at its end is not blocked.
  while (output_fd_ >= 0) {
    char chunk[65536];
    pollfd p{output_fd_, POLLIN, 0};
    // After 20 seconds of silence reading stops, and waitpid then waits for the program to end.
    if (poll(&p, 1, 20000) <= 0) break;
    const ssize_t n = read(output_fd_, chunk, sizeof chunk);
    if (n <= 0) break;
    output_.append(chunk, static_cast<std::size_t>(n));
  }
  int raw = 0;
  waitpid(pid_, &raw, 0);
  // Keeps the destructor from signalling a process number that the system may have given to
  // another process.
  reaped_ = true;
  return statusOf(raw);
}

TerminalProgram::TerminalProgram(std::string_view program, const std::string& directory,
                                 Terminal terminal, const RunOptions& options)
    : PipedProgram(options.patience * kSlowness) {
  const std::string path = executablePath(program);
  winsize size{24, 80, 0, 0};
  int master = -1;
  if (terminal == Terminal::notControlling) {
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    pid_ = fork();
    if (pid_ == 0) {
      // A new session has no controlling terminal, and copying the descriptors does not give it
      // one. The program sees a terminal, but keys such as Ctrl-C raise no signal in it.
      setsid();
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave, fd);
      close(slave);
      close(master);
      startProgram(path, directory, options);
    }
    close(slave);
  } else {
    // forkpty starts a session with the new terminal as its controlling one, which job control
    // needs.
    pid_ = forkpty(&master, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // Does not return, and takes no options: a job runs with the default ones.
      if (terminal == Terminal::job) runAsJob(path, directory);
      startProgram(path, directory, options);
    }
  }
  if (pid_ < 0) throw std::runtime_error("fork failed");
  input_ = master;
  output_fd_ = master;
}

termios TerminalProgram::mode() const {
  termios mode{};
  // Both ends of a pseudo-terminal share one set of modes, so the test's end shows what the
  // program has set on its own.
  tcgetattr(output_fd_, &mode);
  return mode;
}

bool TerminalProgram::lineMode() const {
  const termios now = mode();
  // Both flags must be set. A program that turns off either one has left line mode, and
  // waitForKeyMode stops waiting.
  return (now.c_lflag & (ICANON | ECHO)) == static_cast<tcflag_t>(ICANON | ECHO);
}

bool TerminalProgram::waitForKeyMode() {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  while (lineMode()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Keep reading, so that a program writing meanwhile is not blocked.
    pollfd p{output_fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(output_fd_, chunk, sizeof chunk);
    // Reading fails once the program's side of the terminal is closed, so a program that ended
    // early does not use up the whole patience.
    if (n <= 0) return false;
    output_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace console::testing
