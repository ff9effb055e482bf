/*
 * Starts an executable on a pseudo-terminal and drives it from the master side. Output is read
 * only inside waitFor, so output() holds nothing newer than what its last call collected. Once
 * wait has reaped the child, the destructor neither kills nor waits for it again.
 */
#include "console/testing/pty_program.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace console::testing {

PtyProgram::PtyProgram(const std::string& path, const std::string& directory, bool controlling,
                       std::chrono::seconds patience)
    : patience_(patience) {
  winsize size{24, 80, 0, 0};
  if (controlling) {
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
  } else {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The new session has no controlling terminal, and dup2 of an already open descriptor does
      // not give it one, unlike forkpty.
      setsid();
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave, fd);
      close(slave);
      close(master_);
    } else {
      // If the parent kept this end open, the master would not report the end when the program
      // exits.
      close(slave);
    }
  }
  if (pid_ == 0) {
    // Status 126 means the directory could not be entered, 127 that the program could not be
    // executed.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    setenv("TZ", "UTC", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProgram::send(std::string_view keys) {
  ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

bool PtyProgram::waitFor(std::string_view text, std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  while (output_.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{master_, POLLIN, 0};
    // Waits in slices of 100 ms, so the deadline is checked even while the program is silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(master_, chunk, sizeof chunk);
    if (n <= 0) return output_.find(text, from) != std::string::npos;
    output_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

termios PtyProgram::mode() const {
  termios m{};
  tcgetattr(master_, &m);
  return m;
}

int PtyProgram::wait() {
  int status = 0;
  waitpid(pid_, &status, 0);
  reaped_ = true;
  // Death by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void PtyProgram::kill(int signal) { ::kill(pid_, signal); }

}  // namespace console::testing
