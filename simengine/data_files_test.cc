/*
 * Runs the start-up in a session's own directory, then checks the index it read and the files it
 * left. The file checks come after the program has ended.
 */
#include "simengine/data_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/testing/session.h"
#include "simengine/simulator_run.h"
#include "simengine/testing/fake_simulator.h"

namespace simengine {
namespace {

using console::testing::Session;

// Runs the start-up in the session's directory and returns the index read;
// `afterwards` may use the run before the program ends.
float startIn(Session& session, const std::function<void(SimulatorRun&)>& afterwards = {}) {
  // Stays -1 if the program ends before the index is copied out, so a comparison with 1 fails.
  float index = -1;
  EXPECT_EQ(session.run([&](console::Console& con) {
    testing::FakeRun run(con);
    startUp(run);
    index = run.performanceIndex;
    if (afterwards) afterwards(run);
    con.endProgram();
  }),
            0);
  return index;
}

TEST(StartUp, FirstStartInAnEmptyDirectoryCreatesBothFiles) {
  Session session;
  EXPECT_EQ(startIn(session), 1.0f);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 1 \r\n");
  EXPECT_TRUE(session.fileExists("RUV.DAT"));
  EXPECT_EQ(session.file("RUV.DAT"), "");
  EXPECT_EQ(session.screen(), "");
}

TEST(StartUp, ResultsFileIsOpenForAppendingBehindOldContents) {
  Session session;
  session.writeFile("RUV.DAT", "old set\r\n");
  startIn(session, [](SimulatorRun& run) {
    // ASSERT_TRUE returns only from this lambda, so startIn still ends the program and the file
    // check below still runs.
    ASSERT_TRUE(run.results.isOpen());
    run.results.printLine("  new line");
  });
  // The old line comes through unchanged, and printLine has added the CR LF itself.
  EXPECT_EQ(session.file("RUV.DAT"), "old set\r\n  new line\r\n");
}

}  // namespace
}  // namespace simengine
