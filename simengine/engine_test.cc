// The engine on a simulator of the tests' own: what it takes from the
// simulator, and where the simulator's lines and rules come in.

#include "simengine/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "simengine/testing/fake_simulator.h"

namespace simengine {
namespace {

using console::testing::count;
using console::testing::kF9;
using console::testing::Session;
using testing::EngineCase;
using testing::FakeRun;
using testing::fileText;
using testing::linesStartingWith;

int runFake(
    Session& session, const SetDescription& spec,
    const std::function<void(FakeRun&)>& fill = [](FakeRun&) {}) {
  EngineCase c;
  c.spec = spec;
  return testing::runEngine<FakeRun>(session, c, fill);
}

TEST(Engine, ASetShowsTheSimulatorsLinesAndDrawsFromItsTables) {
  Session session("1\n");
  // 4 experiments of 20 observations: some microseconds, shown as 0.
  runFake(session, testing::testSet(10, 1, 4));
  const std::string& screen = session.screen();
  EXPECT_NE(
      screen.find("\f \n  *** FAKE - Specifying a set at: 14:25:36\n \n"
                  "  fake specification, screen: 10 \n"
                  "  Maximum sample size (steps) specified:  10 \n"
                  "  Number of interim tests:  1 \n"
                  "  Fake P's: .05              .05 \n"
                  "  Fake experiments: 4 \n"
                  "  Seed of the random numbers: 227781351331448\n"
                  "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd HOURS needed to run specified set:   0.00\n"
                  "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd MINUTES needed to run specified set:   "
                  "0.00\n"),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find("  XXX Fake start: 14:25:36\n"), std::string::npos);
  EXPECT_EQ(count(screen, "  Fake running...\n"), 4);
  EXPECT_NE(screen.find("  Fake left: 3 "), std::string::npos);
  EXPECT_NE(screen.find("  ### Fake file.\n  Normal end of run.\n"), std::string::npos);

  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_NE(file.find("  *** FAKE - Specifying a set at: 14:25:36\n \n"
                      "  fake specification, file: 10  .25 \n"
                      "  Maximum sample (steps) specified:  10 \n"
                      "  Number of interim tests:  1 \n"
                      "  Critical P's (interim and final): .05    .05 \n"
                      "  Fake experiments: 4 \n"
                      "  Seed of the random numbers: 227781351331448\n"
                      "  Date of the set: 2026-12-22\n"
                      " \n  XXX Fake start: 14:25:36\n"),
            std::string::npos)
      << file;
  // Group A all 0, group B all 1 + 2: under the rule of 0/1 data, groups
  // without spread with B's average above A's are significant. The groups
  // are asked for once for the estimate and once for the set, never per
  // experiment.
  EXPECT_NE(file.find("  CONTROL OF METHOD \n"
                      "  fake head, groups prepared: 2 \n"
                      "  # Overall average of observations, A is: 0 \n"
                      "  # Overall average of observations, B is: 3 \n"
                      "  fake shift\n"
                      "  # Observed Shift: 3 \n"
                      "  # Max. and min. observation, A: 0     0 \n"
                      "  # Max. and min. observation, B: 3     3 \n"),
            std::string::npos)
      << file;
  EXPECT_EQ(linesStartingWith(file, "  *** Overall Power"),
            "  *** Overall Power of run (Pct.): 100 \n");
}

// An automatic code between 0 and 3 other than 2 and 3 raises the P's as 1
// does; the lines before each automatic set show the code as typed.
TEST(Engine, AutomaticCodeOtherThanTwoOrThreeRaisesThePs) {
  Session session("2\n2.5\n.02\n");
  runFake(session, testing::testSet(10, 0, 2));
  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_EQ(linesStartingWith(file, "  Critical P's (interim and final):"),
            "  Critical P's (interim and final): .05    .05 \n"
            "  Critical P's (interim and final): .07    .07 \n"
            "  Critical P's (interim and final): .09    .09 \n");
  EXPECT_EQ(count(file, "  XXX Code is: 2.5 "), 2);
  EXPECT_EQ(count(file, "  fake specification, file: 10  .25 \n"), 3);
}

TEST(Engine, AutomaticCodeTwoRaisesTheSimulatorsParameterUntilItRefuses) {
  // From .25 by .25: the fake refuses above 1, after four sets.
  Session session("2\n2\n.25\n");
  runFake(session, testing::testSet(10, 0, 2));
  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_EQ(linesStartingWith(file, "  fake specification, file:"),
            "  fake specification, file: 10  .25 \n"
            "  fake specification, file: 10  .5 \n"
            "  fake specification, file: 10  .75 \n"
            "  fake specification, file: 10  1 \n");
  EXPECT_EQ(count(file, "  XXX Fake next set (file)\n"), 3);
  EXPECT_EQ(count(session.screen(), "  XXX Fake next set (screen)\n"), 3);
  EXPECT_NE(session.screen().find("  #           Fake parameter: 2\n  #           Size: 3\n"),
            std::string::npos);
}

TEST(Engine, StartCodesIncrementsAndTheSizeLimitFollowTheSimulatorsRules) {
  struct Case {
    const char* name;
    std::function<void(SimulatorRules&)> rules;
    std::string answers;
    int sets;  ///< Specification blocks in "RUV.DAT".
    std::string onScreen;
    bool autoOptions;  ///< The automatic options were shown.
  };
  const std::string start = "  ? ENTER to *START* - One set: 1, Auto: 2, Redo: 3 >";
  const std::string increment = "  ? ENTER Increment >";
  const Case cases[] = {
      {"start code 1.5 asks again", [](SimulatorRules&) {}, "1.5\n0\n", 1,
       start + "1.5\n" + start + "0\n", false},
      {"start code 1.5 leads to the automatic options",
       [](SimulatorRules& r) { r.otherCodesStartAuto = true; }, "1.5\n0\n", 1, start + "1.5\n",
       true},
      // Sizes 5 down to 2: one observation per group makes no test.
      {"a negative increment is taken", [](SimulatorRules&) {}, "2\n3\n-1\n", 4, increment + "-1\n",
       true},
      // 0 would run the same set without end; a fractional size is never
      // reached by a step. Both are asked again with the prompt alone.
      {"an increment of 0 is asked again", [](SimulatorRules&) {}, "2\n3\n0\n-1\n", 4,
       increment + "0\n" + increment + "-1\n", true},
      {"a fractional increment of the size is asked again", [](SimulatorRules&) {},
       "2\n3\n-0.5\n-1\n", 4, increment + "-0.5\n" + increment + "-1\n", true},
      {"a fractional increment of the size is asked again with the lines",
       [](SimulatorRules& r) { r.positiveIncrementOnly = true; }, "2\n3\n0.5\n0\n", 1,
       increment + "0.5\n  # Increment is amount to add to variable at each new start.\n", true},
      // 1E-10 does not change a P of .05: the same set again and again.
      {"an increment too small to change the P's ends", [](SimulatorRules&) {}, "2\n1\n1E-10\n", 1,
       increment + "1E-10\n", true},
      {"only a positive increment is taken",
       [](SimulatorRules& r) { r.positiveIncrementOnly = true; }, "2\n3\n-1\n0\n", 1,
       increment + "-1\n  # Increment is amount to add to variable at each new start.\n", true},
      {"the size limit ends the automatic sets", [](SimulatorRules& r) { r.sampleSizeLimit = 12; },
       "2\n3\n5\n", 2, "", true},
  };
  for (const Case& c : cases) {
    Session session(c.answers);
    runFake(session, testing::testSet(5, 0, 2),
            [&c](FakeRun& run) { c.rules(run.fake.rulesHere); });
    EXPECT_EQ(count(fileText(session, "RUV.DAT"), "  fake specification, file:"), c.sets) << c.name;
    EXPECT_NE(session.screen().find(c.onScreen), std::string::npos) << c.name;
    EXPECT_EQ(c.autoOptions,
              session.screen().find("  #           Fake parameter: 2\n") != std::string::npos)
        << c.name;
  }
}

TEST(Engine, TheHaltScreenShowsTheSimulatorsLinesAndShift) {
  Session session("1\n" + std::string(kF9) + "N\n");
  runFake(session, testing::testSet(10, 0, 3));
  const std::string& screen = session.screen();
  EXPECT_NE(screen.find("\f  XXX Fake halted.\n  fake halt lines\n"
                        "  fake experiment: 1   left: 2 \n"
                        "  Maximum sample size  -  interim tests:  10             0 \n"
                        "  *** Result of last COMPLETED set of simulations:\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("      Fake power:"), std::string::npos);
  EXPECT_NE(screen.find("      Critical P's: .05  .05   B-shift: .25   Max sample: 10 \n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(count(screen, "  Fake running...\n"), 3);
}

TEST(Engine, YOnTheHaltScreenEndsTheProgramWithNoReportAndNoIndexSaved) {
  Session session("1\n" + std::string(kF9) + "Y\n");
  runFake(session, testing::testSet(10, 0, 3));
  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_TRUE(
      file.ends_with("  XXX Fake start: 14:25:36\n"
                     "         *** PROGRAM DONE, OR STOPPED BY USER ***\n"))
      << file;
  EXPECT_EQ(count(file, "  fake head"), 0);
  EXPECT_EQ(count(session.screen(), "<redo>"), 0);
  EXPECT_TRUE(session.screen().ends_with("                                #\n"))
      << session.screen();
  EXPECT_EQ(session.file("RUVFAC.DAT"), "");
}

TEST(Engine, AKeyPressedDuringAnAnswerHaltsBeforeTheNextQuestion) {
  // The key was armed by a listing pause of the front end; F9 typed within
  // the automatic code. The sizes 90 and 100 run, 110 passes the limit.
  Session session("2\n3" + std::string(kF9) + "\nN\n10\n");
  EngineCase c;
  c.spec = testing::testSet(90, 0, 2);
  c.armKey = true;
  testing::runEngine<FakeRun>(session, c, [](FakeRun&) {});
  const std::string& screen = session.screen();
  EXPECT_NE(screen.find("  ? ENTER code >3\n\f  XXX Fake halted.\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Y/N >N\n  ? ENTER Increment >10\n"), std::string::npos) << screen;
  EXPECT_EQ(count(fileText(session, "RUV.DAT"), "  fake specification, file:"), 2);
}

}  // namespace
}  // namespace simengine
