// A screen that cannot be written: standard output on a full device, or a
// pipe whose reader has gone. The first ends the program with the failure's
// line on standard error and status 1, the second as a closed pipe ends a
// program, by its signal; RUV.DAT keeps every line written before.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"
#include "reliability/testing/simulators.h"

namespace reliability {
namespace {

using console::testing::contains;
using console::testing::Outcome;
using console::testing::PipedProgram;
using console::testing::run;
using console::testing::Terminal;
using console::testing::TerminalProgram;

using console::testing::TempDir;

class ScreenFaults : public ::testing::TestWithParam<Simulator> {
 protected:
  void SetUp() override {
    if (!built(GetParam())) GTEST_SKIP() << GetParam().name << " is not built";
  }
};

TEST_P(ScreenFaults, AFullScreenEndsWithTheFailureOnStandardError) {
  TempDir dir;
  const Outcome outcome =
      run(GetParam().name, GetParam().oneSet, dir.path(), {.screen = "/dev/full"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, "Disk full\n");
}

TEST_P(ScreenFaults, APipeWithoutAReaderEndsAsSuchAPipeDoes) {
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "signal ignored" : "signal as usual");
    TempDir dir;
    PipedProgram program(GetParam().name, dir.path(), {.pipeSignalIgnored = ignored});
    program.send(GetParam().longSet);
    ASSERT_TRUE(program.waitFor("...SIMULATION RUNNING...")) << program.output();
    program.closeScreen();
    EXPECT_EQ(program.wait(), 128 + SIGPIPE);
    const std::string results = dir.file("RUV.DAT");
    EXPECT_NE(results.find("  #####"), std::string::npos) << results;
    EXPECT_NE(results.find("  XXX Start of"), std::string::npos) << results;
    EXPECT_EQ(results.substr(results.size() - 2), "\r\n");
  }
}

// A standard stream closed when the program starts (`ruvm >&-`) is the null
// device: the screen never goes into "RUV.DAT", opened after it, nor a
// failure's line into it when standard error is the one closed.
TEST_P(ScreenFaults, AClosedStandardStreamNeverTakesADataFilesPlace) {
  {
    TempDir dir;
    const Outcome outcome =
        run(GetParam().name, GetParam().oneSet, dir.path(), {.closedStreams = {STDOUT_FILENO}});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    const std::string results = dir.file("RUV.DAT");
    EXPECT_TRUE(contains(results, "  XXX Start of")) << results;
    EXPECT_FALSE(contains(results, "...SIMULATION RUNNING...")) << results;
    EXPECT_FALSE(contains(results, "\f")) << results;
  }
  {
    TempDir dir;
    const Outcome outcome = run(GetParam().name, GetParam().oneSet, dir.path(),
                                {.screen = "/dev/full", .closedStreams = {STDERR_FILENO}});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(contains(dir.file("RUV.DAT"), "Disk full")) << dir.file("RUV.DAT");
  }
  {
    TempDir dir;
    const Outcome outcome =
        run(GetParam().name, GetParam().oneSet, dir.path(), {.closedStreams = {STDIN_FILENO}});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(contains(outcome.output, "Input past end of file\n")) << outcome.output;
  }
}

// The screen speaks the locale's character set: the reports' sign is UTF-8
// in a UTF-8 locale, its own byte in Latin-1, and ">>" in the C locale or
// with no locale named at all.
TEST_P(ScreenFaults, TheScreenSpeaksTheLocalesCharacterSet) {
  struct Case {
    std::vector<std::string> environment;
    std::string sign;
  };
  const Case cases[] = {
      {{}, "\xC2\xBB\xC2\xBB\xC2\xBB Est'd"},
      {{"LANG=de_DE.ISO-8859-1"}, "\xBB\xBB\xBB Est'd"},
      {{"LANG=C"}, ">>>>>> Est'd"},
      {{"LANG", "LC_ALL", "LC_CTYPE"}, ">>>>>> Est'd"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const Outcome outcome =
        run(GetParam().name, GetParam().oneSet, dir.path(), {.environment = c.environment});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(contains(outcome.output, "  " + c.sign)) << c.sign;
    // The results file stays in the suite's own code page.
    EXPECT_TRUE(contains(dir.file("RUV.DAT"), "\xAF")) << c.sign;
  }
}

// On a terminal of a type that knows no clear sequence (TERM=dumb) a
// screen is cleared with a form feed, as in a file.
TEST_P(ScreenFaults, ADumbTerminalGetsNoClearSequence) {
  for (const char* type : {"TERM=xterm", "TERM=dumb", "TERM"}) {
    TempDir dir;
    TerminalProgram program(GetParam().name, dir.path(), Terminal::controlling,
                            {.environment = {type}});
    program.send(GetParam().exitAtWelcome);
    EXPECT_EQ(program.wait(), 0) << type;
    const bool sequence = contains(program.output(), "\x1b[H\x1b[2J");
    EXPECT_EQ(sequence, std::string(type) == "TERM=xterm") << type;
    EXPECT_EQ(contains(program.output(), "\f"), !sequence) << type;
  }
}

INSTANTIATE_TEST_SUITE_P(Simulators, ScreenFaults, ::testing::ValuesIn(simulators()),
                         simulatorName);

}  // namespace
}  // namespace reliability
