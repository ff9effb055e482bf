// Keys typed at a terminal while a set runs were typed before the halt
// question appeared: they never answer it. A "Y" typed ahead would end the
// program and lose the set.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "reliability/testing/simulators.h"

namespace reliability {
namespace {

using console::testing::TerminalProgram;

const std::string kHaltPrompt = "  XXX Do you really want to terminate? Y/N >";
const std::string kRunning = "Simulation performed was number:";

class TypeAhead : public ::testing::TestWithParam<Simulator> {};

TEST_P(TypeAhead, NeverAnswersTheHaltQuestion) {
  const Simulator& simulator = GetParam();
  if (!built(simulator)) GTEST_SKIP() << simulator.name << " is not built";
  console::testing::TempDir dir;
  TerminalProgram program(simulator.name, dir.path());
  ASSERT_TRUE(program.waitFor("  ? PLEASE ENTER CODE >")) << program.output();
  std::string answers = simulator.longSet;
  for (char& c : answers)
    if (c == '\n') c = '\r';
  program.send(answers);
  ASSERT_TRUE(program.waitFor(kRunning)) << program.output();
  program.send("Y\r\x1b[20~");
  ASSERT_TRUE(program.waitFor(kHaltPrompt)) << program.output();
  const std::size_t asked = program.output().rfind(kHaltPrompt);
  program.send("N\r");
  // The question waited for this answer: the set goes on.
  EXPECT_TRUE(program.waitFor(kRunning, asked)) << program.output().substr(asked);
  EXPECT_EQ(program.output().substr(asked + kHaltPrompt.size(), 1), "N")
      << program.output().substr(asked, 200);
  program.send("\x03");
  EXPECT_EQ(program.wait(), 128 + SIGINT);
}

INSTANTIATE_TEST_SUITE_P(Simulators, TypeAhead, ::testing::ValuesIn(simulators()), simulatorName);

}  // namespace
}  // namespace reliability
