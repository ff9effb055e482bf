// Ctrl-C, SIGTERM and SIGHUP at a prompt, during a set and on the halt
// screen, on a terminal and with answers from a pipe: the program ends as
// killed by that signal (a shell sees 128 + its number), the terminal is back
// in its line mode, and the data files hold every line completed before.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "console/testing/session.h"
#include "reliability/program_runner.h"
#include "reliability/simulators.h"

namespace reliability {
namespace {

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
    case Moment::prompt: return "Prompt";
    case Moment::listingPause: return "ListingPause";
    case Moment::set: return "Set";
    case Moment::haltScreen: return "HaltScreen";
  }
  return "";
}

const char* signalName(int signal) {
  return signal == SIGINT ? "Int" : signal == SIGTERM ? "Term" : "Hup";
}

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

INSTANTIATE_TEST_SUITE_P(
    Simulators, Signals,
    ::testing::Combine(::testing::ValuesIn(simulators()),
                       ::testing::Values(Case{Moment::prompt, SIGINT}, Case{Moment::prompt, SIGTERM},
                                         Case{Moment::prompt, SIGHUP},
                                         Case{Moment::listingPause, SIGINT},
                                         Case{Moment::listingPause, SIGTERM},
                                         Case{Moment::listingPause, SIGHUP}, Case{Moment::set, SIGINT},
                                         Case{Moment::set, SIGTERM}, Case{Moment::set, SIGHUP},
                                         Case{Moment::haltScreen, SIGINT},
                                         Case{Moment::haltScreen, SIGTERM},
                                         Case{Moment::haltScreen, SIGHUP})),
    caseName);

}  // namespace
}  // namespace reliability
