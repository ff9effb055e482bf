/*
 * Runs gnuplot as a child process on a script and tidies the text charts it prints.
 * GnuplotPlotter::run looks for the program on the PATH, starts it with a pipe as its standard
 * input and the caller's descriptor as its standard output, feeds it the script and waits for it
 * to end. It returns nothing on success, else a line for the user.
 */
#include "ruvdat/plotter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace ruvdat {
namespace {

/// The plotting tool on the PATH, or nothing.
std::optional<std::string> findGnuplot() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest = path;
  while (true) {
    const auto colon = rest.find(':');
    // An empty entry of the PATH is the current directory.
    const std::string_view dir = rest.substr(0, colon);
    const std::string candidate =
        std::string(dir.empty() ? std::string_view(".") : dir) + "/gnuplot";
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    // The last entry has no colon after it, so it is tried before the loop ends.
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

/// Writes the whole text into the pipe; false when the tool stopped reading.
bool writeAll(int fd, std::string_view text) {
  // A tool that stops reading must not take this program with it.
  struct sigaction ignore {
  }, old{};
  // With SIGPIPE ignored a write to a closed pipe fails with EPIPE, which ends the loop below. The
  // former handling is put back afterwards.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A pipe may take only part of the text, so the next write goes on from here.
    written += static_cast<std::size_t>(n);
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  return written == text.size();
}

}  // namespace

std::optional<std::string> GnuplotPlotter::run(const std::string& script, int output) {
  const auto gnuplot = findGnuplot();
  if (!gnuplot) return "plot needs gnuplot, which is not installed (apt install gnuplot-nox)";
  int input[2];
  // Close-on-exec keeps the pipe's own ends out of the child; the copy that dup2 makes as standard
  // input stays open. Did gnuplot hold the writing end, it would never see the end of its script.
  if (::pipe2(input, O_CLOEXEC) != 0)
    return std::string("cannot start gnuplot: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  char name[] = "gnuplot";
  char* argv[] = {name, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, gnuplot->c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  // posix_spawn returns the error number itself.
  if (spawned != 0) {
    ::close(input[1]);
    return "cannot start gnuplot (" + *gnuplot + "): " + std::strerror(spawned);
  }
  const bool written = writeAll(input[1], script);
  ::close(input[1]);
  int status = 0;
  // The writing end is closed by now, so gnuplot reads the end of its input and can finish. A
  // signal only restarts the wait.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::string("lost gnuplot: ") + std::strerror(errno);
  }
  // An exit status of 0 is not enough: a script that wasn't taken in full counts as a failure too.
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0 && written)) {
    return "gnuplot did not draw the picture (see its message above)";
  }
  return std::nullopt;
}

// Drops form feeds, carriage returns, trailing spaces and the blank lines at top and bottom; blank
// lines inside the chart stay.
std::string tidyChart(std::string_view printed) {
  std::vector<std::string> lines;
  std::string line;
  // The added newline closes a last line that has none. If there was one, it makes an empty line
  // that is trimmed below.
  for (const char c : std::string(printed) + "\n") {
    if (c == '\f' || c == '\r') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    line.clear();
  }
  std::size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  std::size_t last = lines.size();
  while (last > first && lines[last - 1].empty()) --last;
  std::string chart;
  for (std::size_t i = first; i < last; ++i) chart += lines[i] + "\n";
  return chart;
}

}  // namespace ruvdat
