// Ctrl-C, SIGTERM, SIGHUP and the other signals that end a program, at a
// prompt, during a set and on the halt screen, on a terminal and with
// answers from a pipe: the program ends as killed by that signal (a shell
// sees 128 + its number), the terminal is back
// in its line mode with the cursor on a fresh line, and the data files hold
// every line completed before. Ctrl-Z stops a program on a terminal and
// gives the shell its mode back; `fg` continues it in its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"
#include "reliability/testing/simulators.h"

namespace reliability {
namespace {

using console::testing::kJobStopped;
using console::testing::PipedProgram;
using console::testing::readFile;
using console::testing::Terminal;
using console::testing::TerminalProgram;

using console::testing::TempDir;

const std::string kEarlierResults = "  earlier results\r\n";
const std::string kEarlierIndex = " 2.5 \r\n";
const std::string kCodePrompt = "  ? PLEASE ENTER CODE >";
const std::string kRunning = "Simulation performed was number:";
const std::string kHaltPrompt = "  XXX Do you really want to terminate? Y/N >";
const std::string kF9 = "\x1b[20~";

// Where the program stands when the signal comes.
enum class Moment { prompt, listingPause, set, haltScreen };

struct Case {
  Moment moment;
  int signal;
};

const char* momentName(Moment moment) {
  switch (moment) {
    case Moment::prompt:
      return "Prompt";
    case Moment::listingPause:
      return "ListingPause";
    case Moment::set:
      return "Set";
    case Moment::haltScreen:
      return "HaltScreen";
  }
  return "";
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Int";
    case SIGTERM:
      return "Term";
    case SIGHUP:
      return "Hup";
    case SIGUSR1:
      return "Usr1";
    case SIGALRM:
      return "Alrm";
    case SIGXCPU:
      return "Xcpu";
  }
  return "Other";
}

void PrintTo(Moment moment, std::ostream* out) { *out << momentName(moment); }

void PrintTo(const Case& c, std::ostream* out) {
  *out << momentName(c.moment) << " " << signalName(c.signal);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Simulator, Case>>& info) {
  const auto& [simulator, c] = info.param;
  return std::string(simulator.name) + "_" + momentName(c.moment) + "_" + signalName(c.signal);
}

// Terminal lines end with Enter.
std::string typed(std::string answers) {
  for (char& c : answers)
    if (c == '\n') c = '\r';
  return answers;
}

class Signals : public ::testing::TestWithParam<std::tuple<Simulator, Case>> {
 protected:
  void SetUp() override {
    if (!built(simulator())) GTEST_SKIP() << simulator().name << " is not built";
    if (signalCase().moment == Moment::listingPause && simulator().listingPause.empty())
      GTEST_SKIP() << simulator().name << " has no listing that pauses";
    dir_.writeFile("RUV.DAT", kEarlierResults);
    dir_.writeFile("RUVFAC.DAT", kEarlierIndex);
  }
  const Simulator& simulator() const { return std::get<0>(GetParam()); }
  const Case& signalCase() const { return std::get<1>(GetParam()); }

  // Leads the program to the moment, with answers as `encode` writes them.
  void reach(PipedProgram& program, std::string (*encode)(std::string)) {
    ASSERT_TRUE(program.waitFor(kCodePrompt)) << program.output();
    if (signalCase().moment == Moment::prompt) return;
    if (signalCase().moment == Moment::listingPause) {
      program.send(encode(simulator().listingPause));
      ASSERT_TRUE(program.waitFor("  ### To see more, press F9 - !")) << program.output();
      return;
    }
    program.send(encode(simulator().longSet));
    ASSERT_TRUE(program.waitFor(kRunning)) << program.output();
    if (signalCase().moment == Moment::set) return;
    program.send(kF9);
    ASSERT_TRUE(program.waitFor(kHaltPrompt)) << program.output();
  }

  void expectFilesIntact() const {
    EXPECT_EQ(readFile(dir_.path() + "/RUVFAC.DAT"), kEarlierIndex + " 1 \r\n");
    const std::string results = readFile(dir_.path() + "/RUV.DAT");
    EXPECT_EQ(results.substr(0, kEarlierResults.size()), kEarlierResults);
    EXPECT_TRUE(results.ends_with("\r\n")) << results;
    if (signalCase().moment == Moment::set || signalCase().moment == Moment::haltScreen) {
      EXPECT_NE(results.find("#####"), std::string::npos) << results;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/RUVFAC.DAT.new"));
  }

  void send(PipedProgram& program) {
    if (signalCase().signal == SIGINT && terminal_) {
      program.send("\x03");  // Ctrl-C, as typed
    } else {
      program.kill(signalCase().signal);
    }
  }

  TempDir dir_;
  bool terminal_ = false;
};

std::string asPiped(std::string answers) { return answers; }

TEST_P(Signals, OnATerminal) {
  terminal_ = true;
  TerminalProgram program(simulator().name, dir_.path());
  reach(program, typed);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(program.lineMode());
  send(program);
  EXPECT_EQ(program.wait(), 128 + signalCase().signal);
  EXPECT_TRUE(program.lineMode());
  // The shell's prompt comes on a line of its own.
  EXPECT_TRUE(program.output().ends_with("\n")) << program.output();
  expectFilesIntact();
}

TEST_P(Signals, WithPipedAnswers) {
  PipedProgram program(simulator().name, dir_.path());
  reach(program, asPiped);
  if (HasFatalFailure()) return;
  send(program);
  EXPECT_EQ(program.wait(), 128 + signalCase().signal);
  expectFilesIntact();
}

// Ctrl-Z at a prompt, at a listing pause and during a set, under a shell
// with job control, then `fg`: while the program is stopped the terminal is
// in the shell's line mode; continued, the program takes its key mode again,
// so that an answer typed is shown once and F9 acts at once, and Ctrl-C
// still ends it.
class JobControl : public ::testing::TestWithParam<std::tuple<Simulator, Moment>> {
 protected:
  void SetUp() override {
    if (!built(simulator())) GTEST_SKIP() << simulator().name << " is not built";
    if (moment() == Moment::listingPause && simulator().listingPause.empty())
      GTEST_SKIP() << simulator().name << " has no listing that pauses";
  }
  const Simulator& simulator() const { return std::get<0>(GetParam()); }
  Moment moment() const { return std::get<1>(GetParam()); }

  TempDir dir_;
};

TEST_P(JobControl, StoppedAndContinued) {
  TerminalProgram program(simulator().name, dir_.path(), Terminal::job);
  ASSERT_TRUE(program.waitFor(kCodePrompt)) << program.output();
  if (moment() == Moment::prompt) {
    program.send("7");  // half an answer
    ASSERT_TRUE(program.waitFor(kCodePrompt + "7")) << program.output();
  } else if (moment() == Moment::listingPause) {
    program.send(typed(simulator().listingPause));
    ASSERT_TRUE(program.waitFor("  ### To see more, press F9 - !")) << program.output();
  } else if (moment() == Moment::set) {
    program.send(typed(simulator().longSet));
    ASSERT_TRUE(program.waitFor(kRunning)) << program.output();
  }
  program.send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(program.waitFor(kJobStopped)) << program.output();
  EXPECT_TRUE(program.lineMode());
  const std::size_t stopped = program.output().size();
  program.send("\r");  // fg
  ASSERT_TRUE(program.waitForKeyMode());
  switch (moment()) {
    case Moment::prompt: {
      // The prompt is drawn again with the half answer behind it, which the
      // answer goes on from.
      ASSERT_TRUE(program.waitFor(kCodePrompt + "7", stopped)) << program.output();
      program.send("7\r");  // 77, no code: the prompt comes again
      ASSERT_TRUE(program.waitFor(kCodePrompt + "77\r\n" + kCodePrompt, stopped))
          << program.output();
      const std::string shown = program.output().substr(stopped);
      EXPECT_EQ(shown.find("77"), shown.rfind("77")) << shown;
      program.send("0\r");
      EXPECT_EQ(program.wait(), 0) << program.output();
      return;
    }
    case Moment::listingPause:
      program.send(kF9);
      EXPECT_TRUE(program.waitFor("Interval no: 16", stopped)) << program.output();
      break;
    case Moment::set:
      program.send(kF9);
      EXPECT_TRUE(program.waitFor(kHaltPrompt, stopped)) << program.output();
      break;
    case Moment::haltScreen:
      break;
  }
  program.send("\x03");
  EXPECT_EQ(program.wait(), 128 + SIGINT);
  EXPECT_TRUE(program.lineMode());
}

INSTANTIATE_TEST_SUITE_P(Simulators, JobControl,
                         ::testing::Combine(::testing::ValuesIn(simulators()),
                                            ::testing::Values(Moment::prompt, Moment::listingPause,
                                                              Moment::set)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  momentName(std::get<1>(param.param));
                         });

// Ctrl-Z during a set, then `bg`: the set goes on in the background and the
// terminal stays in the shell's mode; `fg`, which continues nothing, gives
// the program its own mode again, and F9 halts the set at once.
class BackgroundJob : public ::testing::TestWithParam<Simulator> {
 protected:
  void SetUp() override {
    if (!built(GetParam())) GTEST_SKIP() << GetParam().name << " is not built";
  }
  // Starts a long set and stops the program with Ctrl-Z while it runs.
  static void stopDuringASet(TerminalProgram& program, const Simulator& simulator) {
    ASSERT_TRUE(program.waitFor(kCodePrompt)) << program.output();
    program.send(typed(simulator.longSet));
    ASSERT_TRUE(program.waitFor(kRunning)) << program.output();
    program.send("\x1a");
    ASSERT_TRUE(program.waitFor(kJobStopped)) << program.output();
  }
};

TEST_P(BackgroundJob, SetGoesOnAndFgTakesTheTerminalBack) {
  const Simulator& simulator = GetParam();
  TempDir dir;
  TerminalProgram program(simulator.name, dir.path(), Terminal::job);
  ASSERT_NO_FATAL_FAILURE(stopDuringASet(program, simulator));
  const std::size_t continued = program.output().size();
  program.send("bg\r");
  std::size_t at = continued;
  // Blocks keep coming, at the terminal's pace.
  for (int shown = 0; shown < 10; ++shown) {
    ASSERT_TRUE(program.waitFor(kRunning, at)) << shown << program.output().substr(continued);
    at = program.output().find(kRunning, at) + 1;
  }
  EXPECT_EQ(program.output().find(kJobStopped, continued), std::string::npos);
  EXPECT_TRUE(program.lineMode());
  program.send("fg\r");
  ASSERT_TRUE(program.waitForKeyMode());
  program.send(kF9);
  EXPECT_TRUE(program.waitFor(kHaltPrompt, at)) << program.output().substr(at);
  program.send("\x03");
  EXPECT_EQ(program.wait(), 128 + SIGINT);
  EXPECT_TRUE(program.lineMode());
}

// Stopped with Ctrl-Z during a set, while a progress line was being
// written, then ended from the shell (`kill %1`: SIGTERM, then a
// continuation): the rest of the cut line comes out, and the program still
// ends it, so that the shell's next line starts on a line of its own.
TEST_P(BackgroundJob, KilledWhileStoppedEndsOnAFreshLine) {
  const Simulator& simulator = GetParam();
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    TerminalProgram program(simulator.name, dir.path(), Terminal::job);
    ASSERT_NO_FATAL_FAILURE(stopDuringASet(program, simulator));
    program.send("kill\r");
    EXPECT_EQ(program.wait(), 128 + SIGTERM);
    EXPECT_TRUE(program.output().ends_with("\n"))
        << program.output().substr(program.output().size() - 200);
    EXPECT_TRUE(program.lineMode());
  }
}

// A program sent to the background at a prompt waits for its answer: it
// stops, as any program that reads its terminal from the background, and
// takes the answer once brought back.
TEST_P(BackgroundJob, AQuestionStopsItUntilFg) {
  const Simulator& simulator = GetParam();
  TempDir dir;
  TerminalProgram program(simulator.name, dir.path(), Terminal::job);
  ASSERT_TRUE(program.waitFor(kCodePrompt)) << program.output();
  program.send("\x1a");
  ASSERT_TRUE(program.waitFor(kJobStopped)) << program.output();
  const std::size_t continued = program.output().size();
  program.send("bg\r");
  ASSERT_TRUE(program.waitFor(kJobStopped, continued)) << program.output().substr(continued);
  EXPECT_TRUE(program.lineMode());
  program.send("fg\r");
  ASSERT_TRUE(program.waitForKeyMode());
  program.send(typed(simulator.exitAtWelcome));
  EXPECT_EQ(program.wait(), 0) << program.output().substr(continued);
}

INSTANTIATE_TEST_SUITE_P(Simulators, BackgroundJob, ::testing::ValuesIn(simulators()),
                         simulatorName);

// A kill that cannot be caught, during a set: every line completed before
// is in the results file, the start line of the set among them.
TEST(Kill, DuringASetLeavesEveryCompletedLine) {
  for (const Simulator& simulator : simulators()) {
    if (!built(simulator)) continue;
    TempDir dir;
    dir.writeFile("RUV.DAT", kEarlierResults);
    dir.writeFile("RUVFAC.DAT", kEarlierIndex);
    PipedProgram program(simulator.name, dir.path());
    program.send(simulator.longSet);
    ASSERT_TRUE(program.waitFor(kRunning)) << program.output();
    program.kill(SIGKILL);
    EXPECT_EQ(program.wait(), 128 + SIGKILL);
    const std::string results = readFile(dir.path() + "/RUV.DAT");
    EXPECT_EQ(results.substr(0, kEarlierResults.size()), kEarlierResults) << simulator.name;
    EXPECT_NE(results.find("  XXX Start of"), std::string::npos) << simulator.name << results;
    EXPECT_TRUE(results.ends_with("\r\n")) << simulator.name;
    EXPECT_EQ(readFile(dir.path() + "/RUVFAC.DAT"), kEarlierIndex + " 1 \r\n") << simulator.name;
  }
}

// Started with the hang-up ignored (nohup), a program keeps it ignored:
// the hang-up does not end it, and it still takes its answers.
TEST(Signals, IgnoredWhenStartedStaysIgnored) {
  const Simulator& simulator = simulators()[0];
  if (!built(simulator)) GTEST_SKIP() << simulator.name << " is not built";
  TempDir dir;
  TerminalProgram program(simulator.name, dir.path(), Terminal::controlling,
                          {.hangUpIgnored = true});
  ASSERT_TRUE(program.waitFor(kCodePrompt)) << program.output();
  program.kill(SIGHUP);
  program.send(typed(simulator.exitAtWelcome));
  EXPECT_EQ(program.wait(), 0) << program.output();
  EXPECT_TRUE(program.lineMode());
}

INSTANTIATE_TEST_SUITE_P(
    Simulators, Signals,
    ::testing::Combine(
        ::testing::ValuesIn(simulators()),
        ::testing::Values(Case{Moment::prompt, SIGINT}, Case{Moment::prompt, SIGTERM},
                          Case{Moment::prompt, SIGHUP}, Case{Moment::listingPause, SIGINT},
                          Case{Moment::listingPause, SIGTERM}, Case{Moment::listingPause, SIGHUP},
                          Case{Moment::set, SIGINT}, Case{Moment::set, SIGTERM},
                          Case{Moment::set, SIGHUP}, Case{Moment::haltScreen, SIGINT},
                          Case{Moment::haltScreen, SIGTERM}, Case{Moment::haltScreen, SIGHUP},
                          // Any other signal that ends a program.
                          Case{Moment::prompt, SIGUSR1}, Case{Moment::set, SIGALRM},
                          Case{Moment::haltScreen, SIGXCPU})),
    caseName);

}  // namespace
}  // namespace reliability
