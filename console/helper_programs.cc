/*
 * Runs a program from the PATH with given text on its standard input and collects what it prints.
 * run() looks the name up, spawns the file with a pipe on each side, lets exchange() move the data
 * both ways, and only then waits for the end. That order matters: a program with more output than
 * a pipe holds would block and never end if it were waited for first. Failures come back in the
 * HelperRun.
 */
#include "console/helper_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/write_all.h"

extern char** environ;

namespace console {
namespace {

/// The program on the PATH, or nothing.
std::optional<std::string> onThePath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest = path;
  while (true) {
    // "/usr/bin::/bin" gives "/usr/bin", "" (tried as ".") and "/bin"; the last entry has no
    // colon, so substr takes the whole rest.
    const auto colon = rest.find(':');
    // An empty entry of the PATH is the current directory.
    const std::string_view dir = rest.substr(0, colon);
    const std::string candidate =
        std::string(dir.empty() ? std::string_view(".") : dir) + "/" + name;
    struct stat info {};
    // Directories usually carry the execute bit too, so access alone would accept one.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

class RealHelperPrograms final : public HelperPrograms {
 public:
  HelperRun run(const std::string& name, std::string_view input) override {
    HelperRun ran;
    const auto found = onThePath(name);
    if (!found) {
      ran.outcome = HelperRun::Outcome::missing;
      return ran;
    }
    ran.path = *found;
    int in[2];
    int out[2];
    // Close-on-exec keeps the child from inheriting the write end of its own input, which would
    // hide the end of input from it; the dup2 copies lose the flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return notStarted(ran, errno);
    if (::pipe2(out, O_CLOEXEC) != 0) {
      const int error = errno;
      ::close(in[0]);
      ::close(in[1]);
      return notStarted(ran, error);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string argv0 = name;
    char* argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno.
    const int spawned = posix_spawn(&pid, found->c_str(), &actions, nullptr, argv, environ);
    // While this process kept out[1] open, exchange() would never read an end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
      ::close(in[1]);
      ::close(out[0]);
      return notStarted(ran, spawned);
    }
    const bool written = exchange(in[1], out[0], input, ran.output);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return notStarted(ran, errno);
    }
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0 && written))
      ran.outcome = HelperRun::Outcome::failed;
    return ran;
  }

 private:
  static HelperRun& notStarted(HelperRun& ran, int error) {
    ran.outcome = HelperRun::Outcome::notStarted;
    ran.error = error;
    return ran;
  }

  // Writes the input while the output is read, so that neither waits for
  // the other; false when the program stopped reading before the end.
  static bool exchange(int to, int from, std::string_view input, std::string& output) {
    // A program that stops reading must not take this one with it.
    struct sigaction ignore {};
    struct sigaction old {};
    // Ignored only after the spawn, as an ignored signal stays ignored across exec and the helper
    // would inherit it.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    ::fcntl(to, F_SETFL, ::fcntl(to, F_GETFL) | O_NONBLOCK);
    bool written = true;
    if (input.empty()) {
      ::close(to);
      to = -1;
    }
    char chunk[65536];
    while (from >= 0) {
      // An interrupted poll leaves both revents at 0, so that round moves nothing.
      pollfd ends[2] = {{from, POLLIN, 0}, {to, POLLOUT, 0}};
      if (::poll(ends, to >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) break;
      if (to >= 0 && ends[1].revents != 0) {
        // As much as the pipe takes now; the rest when it has room.
        const ssize_t n = ::write(to, input.data(), input.size());
        // If the pipe takes 65536 of 100000 bytes, 34464 wait for a later round.
        if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || input.empty()) {
          // EPIPE with input left gives false, and run() then reports failed even for exit status
          // 0.
          written = input.empty();
          ::close(to);
          to = -1;
        }
      }
      // A hang-up without data counts too: the read then returns 0 and ends the loop.
      if (ends[0].revents != 0) {
        const ssize_t n = ::read(from, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          ::close(from);
          from = -1;
        } else {
          output.append(chunk, static_cast<std::size_t>(n));
        }
      }
    }
    if (to >= 0) {
      // The program closed its output before it read all its input.
      ::fcntl(to, F_SETFL, ::fcntl(to, F_GETFL) & ~O_NONBLOCK);
      written = writeAll(to, {input}) == 0;
      ::close(to);
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    return written;
  }
};

}  // namespace

HelperPrograms& realHelperPrograms() {
  static RealHelperPrograms programs;
  return programs;
}

}  // namespace console
