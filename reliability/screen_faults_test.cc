// A screen that cannot be written: standard output on a full device, or a
// pipe whose reader has gone. The first ends the program with the failure's
// line on standard error and status 1, the second as a closed pipe ends a
// program, by its signal; RUV.DAT keeps every line written before.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "console/testing/temp_dir.h"
#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "reliability/simulators.h"

namespace reliability {
namespace {

using console::testing::run;
using console::testing::Outcome;
using console::testing::PipedProgram;

using console::testing::TempDir;

class ScreenFaults : public ::testing::TestWithParam<Simulator> {
 protected:
  void SetUp() override {
    if (!built(GetParam())) GTEST_SKIP() << GetParam().name << " is not built";
  }
};

TEST_P(ScreenFaults, AFullScreenEndsWithTheFailureOnStandardError) {
  TempDir dir;
  const Outcome outcome = run(GetParam().name, GetParam().oneSet, dir.path(),
                              {.screen = "/dev/full"});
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

INSTANTIATE_TEST_SUITE_P(Simulators, ScreenFaults, ::testing::ValuesIn(simulators()),
                         simulatorName);

}  // namespace
}  // namespace reliability
