#include "console/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/testing/program_runner.h"

namespace {

using console::testing::Terminal;

// The probe program running on a pseudo-terminal: its controlling terminal,
// or a terminal of a session that has none.
class PtyProgram : public console::testing::TerminalProgram {
 public:
  explicit PtyProgram(Terminal terminal = Terminal::controlling)
      : console::testing::TerminalProgram("console/terminal_probe", {}, terminal) {}
};

TEST(Terminal, LineEditingAndF9WhileComputing) {
  PtyProgram program;
  ASSERT_TRUE(program.waitFor("  ? NUMBER >"));
  program.send(
      "12\x7f"
      "3\r");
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
  PtyProgram program(Terminal::notControlling);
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

// The keyboard's reader thread ends with the keyboard: a key typed after it
// is left on the terminal for whoever reads next, and no thread is left
// that would touch the keyboard once it is gone.
TEST(Terminal, TheReaderEndsWithTheKeyboard) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  { const auto keyboard = console::makeTerminalKeyboard(slave); }
  ASSERT_EQ(::write(master, "7\n", 2), 2);
  char line[8] = {};
  EXPECT_EQ(::read(slave, line, sizeof line), 2);
  EXPECT_EQ(std::string(line), "7\n");
  ::close(master);
  ::close(slave);
}

}  // namespace
