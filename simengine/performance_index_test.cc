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
      {"the earlier estimate's index", " 713075.2 \r\n 1 \r\n", 1},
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

TEST(UsablePerformanceIndex, OnlyFiniteValuesAbove0UpToTheHighestAreKept) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(usablePerformanceIndex(2.5f), 2.5f);
  EXPECT_EQ(usablePerformanceIndex(0.001f), 0.001f);
  EXPECT_EQ(usablePerformanceIndex(999.9f), 999.9f);
  // The earlier estimate's index, learnt against its formula of intervals.
  EXPECT_EQ(usablePerformanceIndex(713075.2f), 1.0f);
  EXPECT_EQ(usablePerformanceIndex(1000), 1.0f);
  EXPECT_EQ(usablePerformanceIndex(3e38f), 1.0f);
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

// The index after a set with the estimate `e` that took `used` seconds,
// from `index`.
float learntAfter(float index, const SetEstimate& e, double used) {
  float learnt = -1;
  Session session;
  session.run([&](console::Console& con) {
    FakeRun run(con);
    run.performanceIndex = index;
    run.engine.estimate = e;
    run.engine.progress.minutesUsed = static_cast<float>(used / 60);
    run.engine.progress.percentDone = 100;
    run.engine.totals.experimentsRun = 575;
    learnPerformanceIndex(run);
    learnt = run.performanceIndex;
  });
  return learnt;
}

// The index after a set estimated at `estimated` seconds that took `used`,
// from `index`.
float learntFrom(float index, double estimated, double used) {
  SetEstimate e;
  e.modelMinutesWide = estimated / 60;
  e.minutes = static_cast<float>(estimated / 60);
  return learntAfter(index, e, used);
}

TEST(LearnPerformanceIndex, MovesPartOfTheWayAndAtMostAFactorOfThreeASet) {
  // The part of the way for a set of `used` seconds.
  const auto w = [](double used) { return 0.6 * used / (used + 0.1); };
  const struct {
    float index;
    double estimated, used;
    double learnt;
  } cases[] = {
      {2, 100, 100, 2},                            // As estimated: stays.
      {2, 100, 50, 2 * std::pow(2.0, w(50))},      // Twice as fast as estimated.
      {2, 100, 200, 2 / std::pow(2.0, w(200))},    // Half as fast.
      {2, 100, 1000, 2 / std::pow(3.0, w(1000))},  // An odd set, 10 times as slow: 3 at most.
      {2, 100, 1, 2 * std::pow(3.0, w(1))},        // 100 times as fast: 3 at most.
      {1, 0.2, 0.1, std::pow(2.0, 0.3)},           // A short set counts for less.
      {900, 100, 1, 999.9},                        // Never above the highest index,
      {0.012f, 100, 10000, 0.01},                  // nor below the lowest.
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(learntFrom(c.index, c.estimated, c.used), c.learnt, 1e-4 * c.learnt)
        << c.index << " " << c.estimated << " " << c.used;
  }
}

TEST(LearnPerformanceIndex, SetsOfOneSpeedBringTheIndexToIt) {
  // From the baseline's 1 on a machine of index 2: within 1.5 after one set
  // of a second, within 2 % after five.
  float index = 1;
  for (int set = 1; set <= 5; ++set) {
    index = learntFrom(index, 2.0 / index, 1.0);
    if (set == 1) {
      EXPECT_GT(index, 2 / 1.5);
    }
  }
  EXPECT_NEAR(index, 2, 0.04);
}

// The index after a set whose pilot measured `pilot` seconds of it, to which
// the model added `unseen` seconds at `index` (the model alone: `model`),
// and which took `used`.
float learntFromPiloted(float index, double pilot, double unseen, double model, double used) {
  SetEstimate e;
  e.modelMinutesWide = model / 60;
  e.pilotMinutesWide = pilot / 60;
  e.unseenMinutesWide = unseen / 60;
  e.minutes = static_cast<float>((pilot + unseen) / 60);
  return learntAfter(index, e, used);
}

TEST(LearnPerformanceIndex, AfterAPilotFromWhatThePilotCouldNotSee) {
  // The part of the way for a set of `used` seconds.
  const auto w = [](double used) { return 0.6 * used / (used + 0.1); };
  // The index divides only the writing the pilot cannot see, so it learns
  // from the time the set took beyond the pilot's measure. A model that
  // took the set's work for longer than it was (180 s for 120) does not
  // shrink the writing of the next set when the writing took longer than
  // estimated: 60 s measured, 30 s of writing estimated, 60 s taken. The
  // writing stands out of the pilot's uncertainty (6 s) by 900 / 936, the
  // model counts for the rest.
  const double share = 900.0 / 936;
  EXPECT_NEAR(learntFromPiloted(2, 60, 30, 180, 120),
              2 * std::pow(std::pow(1.5, 1 - share) * std::pow(0.5, share), w(120)), 1e-4);
  // A set no longer than the pilot's measure tells nothing of the writing.
  EXPECT_NEAR(learntFromPiloted(2, 60, 30, 180, 59), 2 * std::pow(std::pow(3.0, 1 - share), w(59)),
              1e-4);
  // Nothing unseen (a terminal), or a writing small beside the pilot's
  // uncertainty: the set counts as one without a pilot would.
  EXPECT_EQ(learntFromPiloted(2, 60, 0, 180, 120), learntFrom(2, 180, 120));
  EXPECT_NEAR(learntFromPiloted(2, 100, 0.01, 90, 110), learntFrom(2, 90, 110), 1e-5);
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

TEST(LearnPerformanceIndex, TheSavedFileHoldsTheLearntIndex) {
  Session session;
  session.run([](console::Console& con) {
    FakeRun run(con);
    run.engine.estimate.minutes = 60;
    run.engine.estimate.modelMinutesWide = 60;
    run.engine.progress.minutesUsed = 30;
    run.engine.progress.percentDone = 100;
    run.engine.totals.experimentsRun = 575;
    learnPerformanceIndex(run);
    savePerformanceIndex(run);
    // 2 to the power 0.6 x 1800 / 1800.1.
    EXPECT_NEAR(run.performanceIndex, 1.515682f, 1e-6);
  });
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 1.515682 \r\n");
}

}  // namespace
}  // namespace simengine
