#include "simengine/data_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "console/testing/session.h"
#include "simengine/testing/fake_simulator.h"
#include "simengine/performance_index.h"
#include "simengine/simulator_run.h"

namespace simengine {
namespace {

using console::testing::Session;

// Runs the start-up in the session's directory and returns the index read;
// `afterwards` may use the run before the program ends.
float startIn(Session& session, const std::function<void(SimulatorRun&)>& afterwards = {}) {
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

TEST(StartUp, StoredIndexIsReadAndALineHolding1Appended) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  EXPECT_EQ(startIn(session), 2.5f);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n 1 \r\n");
}

TEST(StartUp, FiveStartsKeepTheStoredValueFirst) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 3.25 \r\n");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(startIn(session), 3.25f);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 3.25 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n");
}

TEST(StartUp, ResultsFileIsOpenForAppendingBehindOldContents) {
  Session session;
  session.writeFile("RUV.DAT", "old set\r\n");
  startIn(session, [](SimulatorRun& run) {
    ASSERT_TRUE(run.results.isOpen());
    run.results.printLine("  new line");
  });
  EXPECT_EQ(session.file("RUV.DAT"), "old set\r\n  new line\r\n");
}

TEST(StartUp, OddFirstItemsFallBackToIndex1) {
  struct Case {
    const char* name;
    const char* contents;
    float index;
  };
  const Case cases[] = {
      {"zero", "0\r\n", 1},
      {"negative", "-2\r\n", 1},
      {"not a number", "fast\r\n", 1},
      {"too large for single precision", "1E+39\r\n", 1},
      {"empty file: the appended 1 is read", "", 1},
      {"last line without line end", "4", 4},
      {"second item after a comma is not read", "0.75,9\r\n", 0.75f},
      {"tiny but above 0 is kept", "1E-30\r\n", 1e-30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    session.writeFile("RUVFAC.DAT", c.contents);
    EXPECT_EQ(startIn(session), c.index);
    EXPECT_EQ(session.file("RUVFAC.DAT"), std::string(c.contents) + " 1 \r\n");
  }
}

TEST(UsablePerformanceIndex, OnlyFiniteValuesAbove0AreKept) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(usablePerformanceIndex(2.5f), 2.5f);
  EXPECT_EQ(usablePerformanceIndex(3e38f), 3e38f);
  EXPECT_EQ(usablePerformanceIndex(0), 1.0f);
  EXPECT_EQ(usablePerformanceIndex(-0.0f), 1.0f);
  EXPECT_EQ(usablePerformanceIndex(-1), 1.0f);
  EXPECT_EQ(usablePerformanceIndex(inf), 1.0f);
  EXPECT_EQ(usablePerformanceIndex(-inf), 1.0f);
  EXPECT_EQ(usablePerformanceIndex(nan), 1.0f);
}

TEST(StartUp, SpeedFileThatCannotBeOpenedEndsWithItsFailure) {
  Session session;
  session.files().place("RUVFAC.DAT", console::FileKind::directory);
  float index = -1;
  EXPECT_EQ(session.run([&](console::Console& con) {
    testing::FakeRun run(con);
    startUp(run);
    index = run.performanceIndex;
  }),
            1);
  EXPECT_EQ(index, -1);
  EXPECT_NE(session.screen(), "");
}

}  // namespace
}  // namespace simengine
