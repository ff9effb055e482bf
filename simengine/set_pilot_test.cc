// The pilot before a set, on the tests' own simulator and a clock that
// advances by a fixed tick at every reading: what it measures decides the
// estimate, and nothing of the set's results changes.

#include "simengine/set_pilot.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/session.h"
#include "simengine/testing/fake_simulator.h"

namespace simengine {
namespace {

using console::testing::Session;
using testing::EngineCase;
using testing::FakeRun;
using testing::fileText;
using testing::linesStartingWith;

/// The estimate's MINUTES line and "RUV.DAT" of a set of the fake simulator
/// of `experiments` of 100 per group, on `threads`, with a clock that ticks
/// by `tick` at every reading and times work when `timing`.
struct Estimated {
  std::string minutes;
  std::string file;
};
Estimated runWithClock(float experiments, int threads, double tick, bool timing,
                       const std::string& answers = "1\n") {
  EngineCase c;
  c.spec = testing::testSet(100, 2, experiments);
  c.options.threads = threads;
  // The set's last block alone: no time-left line reads the clock.
  c.options.progress = simengine::SimulatorOptions::Progress::none;
  Session session(answers);
  session.tickSeconds(tick);
  if (timing) session.timingWork();
  testing::runEngine<FakeRun>(session, c, [](FakeRun& run) {
    run.fake.presentA = 0.3f;
    run.fake.presentB = 0.6f;
    run.fake.addB = 0;
  });
  // The fake counts how often the engine asked for its groups, which the
  // pilot does once more.
  std::string file = fileText(session, "RUV.DAT");
  const std::string counted = linesStartingWith(file, "  fake head, groups prepared:");
  if (!counted.empty()) file.erase(file.find(counted), counted.size());
  return {linesStartingWith(session.screen(), "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd MINUTES"), file};
}

std::string minutesLine(const char* field) {
  return std::string("  \xC2\xBB\xC2\xBB\xC2\xBB Est'd MINUTES needed to run specified set:") +
         field + "\n";
}

TEST(SetPilot, TheEstimateIsWhatThePilotMeasuredWhereTheClockTimesWork) {
  // 200 observations of 0/1 data and an experiment's own work: 3.3 us a
  // piece at index 1 by the model, 0.33 s for 100000 experiments, shown
  // as 0.01 minutes. On one thread the pilot reads the clock after every
  // experiment: 6 ms a tick, 10 minutes for the set.
  EXPECT_EQ(runWithClock(100000, 1, 0.006, false).minutes, minutesLine("   0.01"));
  EXPECT_EQ(runWithClock(100000, 1, 0.006, true).minutes, minutesLine("  10.00"));
  // A set shorter than the pilot would be is estimated by the model.
  EXPECT_EQ(runWithClock(10000, 1, 0.006, true).minutes, minutesLine("   0.00"));
  // On workers the pilot reads the clock at least once per chunk of 256
  // taken up, and the workers are at most 32 chunks ahead: at least 1.4 us
  // an experiment, 0.41 s for the set, where the model says 0.29 s on four
  // cores (and more on fewer: it counts no worker beyond the machine's
  // cores, so its figure is not the test's to fix).
  EXPECT_NE(runWithClock(300000, 4, 0.006, true).minutes,
            runWithClock(300000, 4, 0.006, false).minutes);
}

TEST(SetPilot, NothingOfTheSetsResultsChanges) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const float experiments = threads == 1 ? 100000 : 300000;
    const Estimated model = runWithClock(experiments, threads, 0.006, false);
    const Estimated piloted = runWithClock(experiments, threads, 0.006, true);
    ASSERT_NE(piloted.minutes, model.minutes);
    ASSERT_NE(model.file.find("Result of simulation"), std::string::npos);
    // The same report, the same minutes used, the same index learnt.
    EXPECT_EQ(piloted.file, model.file);
  }
}

}  // namespace
}  // namespace simengine
