// The Performance Index: read at start-up, learnt from each set, saved
// after its report; on the tests' own simulator.

#include "simengine/performance_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "console/testing/session.h"
#include "simengine/data_files.h"
#include "simengine/testing/fake_simulator.h"

namespace simengine {
namespace {

using console::testing::Session;
using testing::EngineCase;
using testing::FakeRun;
using testing::fileText;
using testing::linesStartingWith;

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

TEST(ReadPerformanceIndex, StoredIndexIsReadAndALineHolding1Appended) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  EXPECT_EQ(startIn(session), 2.5f);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n 1 \r\n");
}

TEST(ReadPerformanceIndex, FiveStartsKeepTheStoredValueFirst) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 3.25 \r\n");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(startIn(session), 3.25f);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 3.25 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n");
}

TEST(ReadPerformanceIndex, OddFirstItemsFallBackToIndex1) {
  struct Case {
    const char* name;
    const char* contents;
    float index;
    const char* after = nullptr;  ///< The file after start-up, where not the contents and " 1 ".
  };
  const Case cases[] = {
      {"zero", "0\r\n", 1},
      {"negative", "-2\r\n", 1},
      {"not a number", "fast\r\n", 1},
      {"too large for single precision", "1E+39\r\n", 1},
      {"empty file: the appended 1 is read", "", 1},
      // The cut line is ended before the start-up line: no "4 1" line.
      {"last line without line end", "4", 4, "4\r\n 1 \r\n"},
      {"second item after a comma is not read", "0.75,9\r\n", 0.75f},
      {"tiny but above 0 is kept", "1E-30\r\n", 1e-30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    session.writeFile("RUVFAC.DAT", c.contents);
    EXPECT_EQ(startIn(session), c.index);
    EXPECT_EQ(session.file("RUVFAC.DAT"),
              c.after != nullptr ? std::string(c.after) : std::string(c.contents) + " 1 \r\n");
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

TEST(ReadPerformanceIndex, SpeedFileThatCannotBeOpenedEndsWithItsFailure) {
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

int runFake(Session& session, const EngineCase& c) {
  return testing::runEngine<FakeRun>(session, c, [](FakeRun&) {});
}

TEST(LearnPerformanceIndex, LearnsTheMachineFromOneSet) {
  // The monotonic clock advances 0.04 s a reading; a set on one thread reads
  // it once at its start and once per experiment and once after the last.
  EngineCase c;
  c.spec = testing::testSet(50, 3, 400);
  c.options.threads = 1;
  Session first("1\n");
  first.tickSeconds(0.04);
  runFake(first, c);
  const float learnt = std::strtof(first.file("RUVFAC.DAT").c_str(), nullptr);
  const std::string usedLine =
      linesStartingWith(fileText(first, "RUV.DAT"), "  \xC2\xBB\xC2\xBB\xC2\xBB MINUTES used");
  EXPECT_EQ(usedLine, "  \xC2\xBB\xC2\xBB\xC2\xBB MINUTES used to run set:   0.27\n");

  Session again("1\n");
  again.tickSeconds(0.04);
  EngineCase same = c;
  same.performanceIndex = learnt;
  runFake(again, same);
  const std::string estimate =
      linesStartingWith(again.screen(), "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd MINUTES");
  const float estimated = std::strtof(estimate.c_str() + estimate.find(':') + 1, nullptr);
  const float used = 401 * 0.04f / 60;
  EXPECT_NEAR(estimated, used, 0.01);
}

TEST(LearnPerformanceIndex, StaysWhenNoTimeWasMeasuredOrNoExperimentRan) {
  for (float experiments : {3.0f, 0.5f}) {
    Session session("1\n");
    EngineCase c;
    c.spec = testing::testSet(10, 0, experiments);
    c.performanceIndex = 2.5f;
    runFake(session, c);
    EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n") << experiments;
  }
}

TEST(LearnPerformanceIndex, HalfTheEstimatedTimeDoublesTheIndexAndTheSavedFileHoldsIt) {
  Session session;
  session.run([](console::Console& con) {
    FakeRun run(con);
    run.engine.estimatedMinutes = 60;
    run.engine.estimatedMinutesWide = 60;
    run.engine.progress.minutesUsed = 30;
    run.engine.progress.percentDone = 100;
    run.engine.totals.experimentsRun = 575;
    learnPerformanceIndex(run);
    savePerformanceIndex(run);
    EXPECT_FLOAT_EQ(run.performanceIndex, 2.0f);
  });
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2 \r\n");
}

}  // namespace
}  // namespace simengine
