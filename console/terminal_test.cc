#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

// The probe program running on a pseudo-terminal: its controlling terminal,
// or (`controlling` false) a terminal of a session that has none.
class PtyProgram {
 public:
  explicit PtyProgram(bool controlling = true) {
    winsize size{24, 80, 0, 0};
    if (controlling) {
      pid_ = forkpty(&master_, nullptr, nullptr, &size);
    } else {
      int slave = -1;
      if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
      pid_ = fork();
      if (pid_ == 0) {
        setsid();
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave, fd);
        close(slave);
        close(master_);
      } else {
        close(slave);
      }
    }
    if (pid_ == 0) {
      setenv("LANG", "C.UTF-8", 1);
      const std::string path = std::string(SUITE_BINARY_DIR) + "/console/terminal_probe";
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  void send(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // Reads until `text` has been shown or a few seconds have passed.
  bool waitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) return output_.find(text) != std::string::npos;
      output_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }

  termios mode() const {
    termios m{};
    tcgetattr(master_, &m);
    return m;
  }

  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  const std::string& output() const { return output_; }
  void kill(int signal) { ::kill(pid_, signal); }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
};

TEST(Terminal, LineEditingAndF9WhileComputing) {
  PtyProgram program;
  ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
  program.send("12\x7f" "3\r");
  ASSERT_TRUE(program.waitFor("  Computing - press F9")) << program.output();
  program.send("\x1b[20~");
  ASSERT_TRUE(program.waitFor("  F9 noticed \xC2\xBB")) << program.output();
  ASSERT_TRUE(program.waitFor("  ? TEXT >"));
  program.send("ab\x1b[20~c\r");
  ASSERT_TRUE(program.waitFor("  Text:abc")) << program.output();
  EXPECT_EQ(program.wait(), 0);
  EXPECT_NE(program.output().find("  Read: 13 "), std::string::npos) << program.output();
}

// Keys typed while the program computes were typed before the question
// that follows and answer nothing.
TEST(Terminal, TypeAheadNeverAnswersTheQuestionAfterAComputation) {
  PtyProgram program;
  ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
  program.send("1\r");
  ASSERT_TRUE(program.waitFor("  Computing - press F9")) << program.output();
  program.send("xyz\r\x1b[20~");
  ASSERT_TRUE(program.waitFor("  ? TEXT >")) << program.output();
  program.send("abc\r");
  ASSERT_TRUE(program.waitFor("  Text:")) << program.output();
  EXPECT_EQ(program.wait(), 0);
  const std::string shown = program.output().substr(program.output().find("  ? TEXT >"));
  EXPECT_EQ(shown.find("  Text:"), shown.find("  Text:abc")) << shown;
}

// Ctrl-Z where no shell with job control runs the program: the stop is not
// carried out, and the program keeps its own mode.
TEST(Terminal, CtrlZWithoutAShellKeepsTheKeyMode) {
  PtyProgram program;
  ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
  program.send("\x1a");
  // The prompt's line is ended when the stop begins; then the key mode
  // comes back.
  ASSERT_TRUE(program.waitFor("  ? NUMBER >\r")) << program.output();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (program.mode().c_lflag & ICANON) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
  }
  program.send("5\r");
  ASSERT_TRUE(program.waitFor("  Read: 5 ")) << program.output();
  EXPECT_EQ(program.mode().c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(program.output().find("55"), std::string::npos) << program.output();
}

// A terminal that is not the program's controlling one has no foreground
// to wait for: keys and F9 are read as on any terminal, and its mode comes
// back at the end.
TEST(Terminal, ATerminalThatDoesNotControlTheProgram) {
  PtyProgram program(/*controlling=*/false);
  ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
  EXPECT_EQ(program.mode().c_lflag & (ICANON | ECHO), 0u);
  program.send("5\r");
  ASSERT_TRUE(program.waitFor("  Computing - press F9")) << program.output();
  program.send("\x1b[20~");
  ASSERT_TRUE(program.waitFor("  ? TEXT >")) << program.output();
  program.send("abc\r");
  ASSERT_TRUE(program.waitFor("  Text:abc")) << program.output();
  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(program.mode().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST(Terminal, ModeIsRestoredAfterCtrlC) {
  PtyProgram program;
  ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
  const termios during = program.mode();
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  program.send("\x03");
  EXPECT_EQ(program.wait(), 128 + SIGINT);
  const termios after = program.mode();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST(Terminal, ModeIsRestoredWhenKilled) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    PtyProgram program;
    ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
    program.kill(signal);
    EXPECT_EQ(program.wait(), 128 + signal) << signal;
    EXPECT_EQ(program.mode().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO))
        << signal;
  }
}

TEST(Terminal, CtrlDAtAPromptEndsTheProgram) {
  PtyProgram program;
  ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
  program.send("\x04");
  EXPECT_TRUE(program.waitFor("Input past end of file"));
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.mode().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

}  // namespace
