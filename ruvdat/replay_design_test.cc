// `ruvdat replay --design`: the design file it writes runs the set again
// through the simulator's --design with the set's own report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

using console::testing::TempDir;
using testing::runRuvdat;
using testing::writeWithSimulators;

using console::testing::clockMasked;

// Has a simulator write a results file in a temporary directory, lets ruvdat turn the first set
// into a design file there, and checks either the rerun from that file or the refusal. A set that
// a design can give must produce the same RUV.DAT in a second directory, clock times aside. A set
// that no design can give must end with status 1 and the reason.
TEST(ReplayDesign, TheDesignRunsTheSetAgainWithItsReport) {
  const std::vector<std::pair<const char*, testing::SimulatorRun>> cases = {
      {"own scale whose note holds a comma",
       {"ruvm",
        "1\n1\n1\n1\n3\n1\n1\nY\n1\n\"Stay, days\"\n0.25\n0.5\n0.25\nY\n1\n1\n1\n"
        "B\n20\n1\n10\n0.5\n.02\n.04\n50\n1\n"}},
      {"example under the logarithm, type A",
       {"ruvm", "1\n1\n3\n1\n1\n2\nA\n30\n2\n.01\n.045\n40\n1\n"}},
      {"looks at chosen steps with futility bounds",
       {"ruvm",
        "1\n1\n2\n1\n1\n1\nB\n1\n40\n1\n",
        {"--looks", "15,30,50", "--nominal-p", ".005,.01,.04", "--futility-p", ".5,.3"}}},
      {"RUVB with a P for each test",
       {"ruvb", "1\n1\n.2\n.4\nY\n30\n2\n40\n1\n", {"--nominal-p", ".01,.02,.04"}}},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string original = writeWithSimulators({run}, dir.path(), true);
    const auto replay = runRuvdat({"replay", "--set", "1", "--design", "set.design"}, dir.path());
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, std::string(run.program) + " --design set.design\n");
    TempDir again;
    // Only the design file is carried over, so the RUV.DAT compared below can come from nothing
    // but the rerun.
    again.writeFile("set.design", dir.file("set.design"));
    // Standard input is empty: the design has to supply each answer, the seed and any options of
    // the first run.
    const auto rerun =
        console::testing::runCommand(run.program, {"--design", "set.design"}, "", again.path());
    ASSERT_EQ(rerun.status, 0) << rerun.errors;
    EXPECT_EQ(clockMasked(again.file("RUV.DAT")), clockMasked(original));
  }
}

TEST(ReplayDesign, ASetNoDesignGivesIsRefusedAndNothingIsWritten) {
  // Type A after a type B specification and Redo keeps the shift, which no
  // design gives; its answers do.
  TempDir dir;
  // The type B details are size 20, no interim tests, shift 1, both P's .05 and 30 experiments;
  // code 3 is Redo. The type A details that follow ask for no shift, so the 1 stays in force for
  // the set that runs.
  writeWithSimulators(
      {{"ruvm", "1\n1\n2\n1\n1\n1\nB\n20\n0\n1\n.05\n.05\n30\n3\nA\n20\n0\n.05\n.05\n30\n1\n"}},
      dir.path(), true);
  const auto replay = runRuvdat({"replay", "--set", "1", "--design", "set.design"}, dir.path());
  EXPECT_EQ(replay.status, 1);
  EXPECT_EQ(replay.err,
            "ruvdat: set 1 cannot be run again from a design: it keeps the shift of an earlier "
            "type B specification\n");
  EXPECT_EQ(dir.file("set.design"), "");
  // --design and --answers together, or --design elsewhere, are refused.
  EXPECT_EQ(
      runRuvdat({"replay", "--set", "1", "--design", "a", "--answers", "b"}, dir.path()).status, 2);
  // Status 2 marks a command line that is refused, unlike the 1 above for a set that cannot be
  // given.
  EXPECT_EQ(runRuvdat({"sets", "--design", "a"}, dir.path()).status, 2);
}

}  // namespace
}  // namespace ruvdat
