// Whole sets of RUVM through the engine in-process: fixed clock, fixed
// entropy seed, scripted answers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "ruvm/examples.h"
#include "ruvm/information.h"
#include "ruvm/measurement_simulator.h"
#include "ruvm/testing/example_scales.h"
#include "simengine/critical_t.h"
#include "simengine/keyed_stream.h"
#include "simengine/report.h"
#include "simengine/set_loop.h"
#include "simengine/testing/fake_simulator.h"

namespace ruvm {
namespace {

using console::testing::count;
using console::testing::kF9;
using console::testing::Session;
using simengine::IntervalDistribution;
using simengine::SetWork;
using simengine::specifySet;
using simengine::testing::fileText;
using simengine::testing::linesStartingWith;

using ruvm::testing::exampleTwo;
using ruvm::testing::flatScale;
using simengine::testing::overallPower;

/// What RUVM's front end hands the engine.
struct RuvmCase : simengine::testing::EngineCase {
  IntervalDistribution distribution = exampleTwo();
  std::string simulationType = "A";
  float shift = 0;
};

/// A type-A set of example 2.
RuvmCase typeASet(float maxSampleSize, float interimTests, float experiments) {
  RuvmCase c;
  c.spec = simengine::testing::testSet(maxSampleSize, interimTests, experiments);
  return c;
}

int runEngine(Session& session, const RuvmCase& c) {
  return simengine::testing::runEngine<MeasurementRun>(session, c, [&c](MeasurementRun& run) {
    run.measurement.distribution = c.distribution;
    run.measurement.simulationType = c.simulationType;
    run.measurement.shift = c.shift;
  });
}

// A type-B set of example 2 on the session's fixed seed: 3 experiments of
// at most 10 steps, 2 interim tests, shift 1.5, the monotonic clock
// advancing 0.75 s a reading.
const std::string kWholeSetScreen =
    "\f"
    R"( 
  *** RUVM - Specifying a set of simulations at: 14:25:36
 
  Distribution:
    Example 2: Bell-shaped distribution.
  Theoretical mean value - S.D.:  4.5  -  1.449138 
  Minimum - maximum: 1  -  8 
  Maximum sample size (steps) specified:  10 
  Number of interim tests:  2 
  Critical P's (interim - final): .05  -  .05 
  Number of simulations in set specified: 3 
  Type of simulation:B
  Shift specified: 1.5 
  # No transformation of data.
  Seed of the random numbers: 227781351331448
  »»» Est'd HOURS needed to run specified set:   0.00
  »»» Est'd MINUTES needed to run specified set:   0.00
 
  # Below: 'Auto': When a set of simulations is complete,
    the program starts another set without user intervention.
  ? ENTER to *START* - One set: 1, Auto: 2, Redo: 3 >1
  XXX Start of run (and set): 14:25:36
  ...SIMULATION RUNNING...
  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
  Program RUVM - simulation running...
  *** Simulation performed was number: 1 
  Simulations left in set: 2   Per cent done: 33.33334 
  ### To halt simulations touch F9 ###
  14:25:36  »»» Est'd time left, in hours:   0.00  »»» In minutes:   0.02
 
  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
  Program RUVM - simulation running...
  *** Simulation performed was number: 2 
  Simulations left in set: 1   Per cent done: 66.66667 
  ### To halt simulations touch F9 ###
  14:25:36  »»» Est'd time left, in hours:   0.00  »»» In minutes:   0.01
 
  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
  Program RUVM - simulation running...
  *** Simulation performed was number: 3 
  Simulations left in set: 0   Per cent done: 100 
  ### To halt simulations touch F9 ###
  14:25:36  »»» Est'd time left, in hours:   0.00  »»» In minutes:   0.00
 
  14:25:36  »»» Est'd time left, in hours:   0.00  »»» In minutes:   0.00
  XXX End of set at: 14:25:36  Performance Index of set:   0.5
                    *** Result of simulation ***
  Number of simulations in set: 3 
  *** Overall Power of run (Pct.): 100 
      St. error of Power: 0 
      Number of interim tests:  2 
      Critical P's (interim and final): .05              .05 
      Observed Shift: 1.456363 
  ### See file 'RUV.DAT' for details of this simulation.
  Normal end of run.
            *** PROGRAM DONE, OR STOPPED BY USER ***
 NOTE: All 'normal' use of this program has been thoroughly tested.
    However, there may still be situations where it can go awry.
    Please report irregularities, so that they can be corrected.
    ### See file RUV.DAT for possible data from this run! ### 
                                #
)";

const std::string kWholeSetFile =
    R"( 
  #####################################################################
  *** RUVM - Specifying a set of simulations at: 14:25:36
 
  Distribution:
    Example 2: Bell-shaped distribution.
           *** Tabulation of the ENTERed distribution ***
 
  Intv.# 1  *Low/High: 1  2                *Proportion: .05 
  Intv.# 2  *Low/High: 2  3                *Proportion: .1 
  Intv.# 3  *Low/High: 3  4                *Proportion: .2 
  Intv.# 4  *Low/High: 4  5                *Proportion: .3 
  Intv.# 5  *Low/High: 5  6                *Proportion: .2 
  Intv.# 6  *Low/High: 6  7                *Proportion: .1 
  Intv.# 7  *Low/High: 7  8                *Proportion: .05 
  Intv.# 8  *Low/High: 8  9                *Proportion: 0 
  Intv.# 9  *Low/High: 9  10               *Proportion: 0 
  Intv.# 10  *Low/High: 10  11             *Proportion: 0 
 
  Theoretical mean value - S.D.:  4.5  -  1.449138 
  Minimum - maximum: 1  -  8 
  Maximum sample (steps) specified:  10 
  Number of interim tests:  2 
  Critical P's (interim and final): .05    .05 
  Number of simulations in set specified: 3 
  Type of simulation:B
  Shift specified: 1.5 
  # No transformation of data.
  Seed of the random numbers: 227781351331448
  Date of the set: 2026-12-22
 
  XXX Start of run (and set): 14:25:36
  XXX End of set at:14:25:36  Performance Index of set:   0.5
  »»» HOURS used to run set:   0.00
  »»» MINUTES used to run set:   0.04
 
 
                    *** Result of simulation ***
 
  Step: 1   ### No test!
  Step: 2   ### No test!
  Step: 3   P: .05   T: 2.131997   *Power (Pct.): 66.66666    66.66666 
  Step: 4   ### No test!
  Step: 5   ### No test!
  Step: 6   P: .05   T: 1.812407   *Power (Pct.): 0    66.66666 
  Step: 7   ### No test!
  Step: 8   ### No test!
  Step: 9   ### No test!
  Step: 10   P: .05   T: 1.734115   *Power (Pct.): 33.33333    100 
  *** Overall Power of run (Pct.): 100 
      St. error of Power: 0 
  *** Critical P's (interim and final): .05              .05 
  CONTROL OF METHOD 
  # Type of simulation:B
  # No transformation of data.
  # Overall average of observations, A is: 4.555853 
  # Overall average of observations, B is: 6.012216 
  # Entered Shift (after transformation): 1.5 
  # Observed Shift: 1.456363 
  # Max. and min. observation, A: 7.653254     1.185731 
  # Max. and min. observation, B: 9.10828     3.778809 
  # Overall standard deviation, A: 1.49853 
  # Overall standard deviation, B: 1.291905 
  Normal end of run.
         *** PROGRAM DONE, OR STOPPED BY USER ***
)";

TEST(WholeSet, ScreenAndResultsFileByteForByte) {
  Session session("1\n");
  session.tickSeconds(0.75);
  RuvmCase c = typeASet(10, 2, 3);
  c.simulationType = "B";
  c.shift = 1.5f;
  EXPECT_EQ(runEngine(session, c), 0);
  EXPECT_EQ(session.screen(), kWholeSetScreen);
  EXPECT_EQ(fileText(session, "RUV.DAT"), kWholeSetFile);
  // Estimated some microseconds, used 2.25 s of the ticking clock: the
  // index falls by the most a set moves it, 3 to the power 0.6 x 2.25 / 2.35.
  EXPECT_EQ(session.file("RUVFAC.DAT"), " .5319968 \r\n");
}

// The estimate's lines for the set of example 2 (10 intervals) or of a flat
// scale of `intervals`, with `threads`.
std::string estimateLines(float size, float experiments, int intervals, int threads,
                          float index = 1) {
  Session session("0\n");
  RuvmCase c = typeASet(size, 3, experiments);
  c.performanceIndex = index;
  if (intervals > 0) c.distribution = flatScale(intervals);
  c.options.threads = threads;
  runEngine(session, c);
  return linesStartingWith(session.screen(), "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd");
}

TEST(Specification, EstimatePerObservationAndExperimentWhateverTheIntervals) {
  // A billion experiments of 100 observations on one thread into a file:
  // 3.5 us each at index 1 (2.5 us the observations, 0.5 us the experiment,
  // 0.5 us its block): 3500 s. The intervals of the scale do not enter.
  const std::string lines =
      "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd HOURS needed to run specified set:   0.97\n"
      "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd MINUTES needed to run specified set:  58.33\n";
  EXPECT_EQ(estimateLines(50, 1e9f, 0, 1), lines);
  for (const int intervals : {3, 50}) EXPECT_EQ(estimateLines(50, 1e9f, intervals, 1), lines);
  // Divided by the index.
  EXPECT_EQ(estimateLines(50, 1e9f, 0, 1, 2.5f),
            "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd HOURS needed to run specified set:   0.39\n"
            "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd MINUTES needed to run specified set:  23.33\n");
}

TEST(Specification, StartCodeZeroEndsAfterTheSpecification) {
  Session session("0\n");
  RuvmCase c = typeASet(50, 3, 1000);
  runEngine(session, c);
  // Start code 0 ends the program: the specification block, then the end line.
  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_TRUE(file.ends_with(
      "  # No transformation of data.\n  Seed of the random numbers: 227781351331448\n"
      "  Date of the set: 2026-12-22\n \n"
      "         *** PROGRAM DONE, OR STOPPED BY USER ***\n"))
      << file;
  EXPECT_EQ(count(file, "Start of run"), 0);
}

TEST(Specification, StartAndAutoCodesOutsideTheirListAskAgain) {
  struct Case {
    const char* name;
    std::string answers;
    std::string expectAtEnd;
  };
  const std::string start = "  ? ENTER to *START* - One set: 1, Auto: 2, Redo: 3 >";
  const Case cases[] = {
      {"start code 5, then Redo", "5\n3\n", start + "5\n" + start + "3\n<redo>\n"},
      {"start code 1.5, then 0", "1.5\n0\n", start + "1.5\n" + start + "0\n"},
      {"auto code 4 and -1, then 0", "2\n4\n-1\n0\n",
       "  ? ENTER code >4\n  ? ENTER code >-1\n  ? ENTER code >0\n"},
  };
  for (const Case& c : cases) {
    Session session(c.answers);
    runEngine(session, typeASet(20, 0, 10));
    const std::string& screen = session.screen();
    const std::string tail = screen.substr(0, screen.find("            *** PROGRAM DONE"));
    EXPECT_EQ(tail.substr(tail.size() - c.expectAtEnd.size()), c.expectAtEnd) << c.name;
  }
}

TEST(Specification, RedoReturnsAndAsksTheStartQuestionAgainNextTime) {
  Session session("3\n1\n");
  session.run([](console::Console& con) {
    MeasurementRun run(con);
    run.results = con.openAppend("RUV.DAT");
    run.measurement.distribution = exampleTwo();
    run.spec = typeASet(10, 0, 2).spec;
    specifySet(run);
    con.printLine("<details asked again>");
    EXPECT_EQ(run.engine.automatic.start.kind, simengine::StartCode::Kind::redo);
    specifySet(run);
  });
  const std::string& screen = session.screen();
  EXPECT_EQ(count(screen, "? ENTER to *START*"), 2);
  EXPECT_LT(screen.find("<details asked again>"), screen.find("...SIMULATION RUNNING..."));
  EXPECT_EQ(count(fileText(session, "RUV.DAT"), "Specifying a set"), 2);
}

TEST(Report, StepLinesAndStandardError) {
  Session session;
  session.run([](console::Console& con) {
    MeasurementRun run(con);
    run.results = con.openAppend("RUV.DAT");
    run.measurement.distribution = exampleTwo();
    run.spec = typeASet(22, 1, 1000).spec;
    run.spec.interimStep = 12;
    simengine::SetTotals& r = run.engine.totals;
    r.experimentsRun = 1000;
    r.tested[12] = true;
    r.rejections[12] = 23;
    r.tested[22] = true;
    r.rejections[22] = 29;
    simengine::prepareSetWork(run, run.engine.work);
    simengine::writeReport(run);
  });
  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_NE(file.find("  Step: 3   ### No test!\n"), std::string::npos);
  EXPECT_NE(file.find("  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 2.3    2.3 \n"),
            std::string::npos);
  const float final = simengine::searchCriticalT(0.05f, 42).value;
  EXPECT_NEAR(final, 1.682, 0.001);
  EXPECT_NE(file.find("  Step: 22   P: .05   T:" + console::formatNumber(final) +
                      "  *Power (Pct.): 2.9    5.2 \n"),
            std::string::npos);
  EXPECT_NE(
      file.find("  *** Overall Power of run (Pct.): 5.2 \n      St. error of Power: .7021111 \n"),
      std::string::npos);
}

/// The blocks of "RUV.DAT" in their order, one letter each: S specification,
/// R start of run, E end of set (report), C Chimp-mode lines, D program done.
std::string blockOrder(const std::string& file) {
  std::string order;
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = file.find('\n', start);
    const std::string line = file.substr(start, end - start);
    if (line.starts_with("  *** RUV") && line.find("Specifying") != std::string::npos) order += 'S';
    if (line.starts_with("  XXX Start of")) order += 'R';
    if (line.starts_with("  XXX End of set")) order += 'E';
    if (line.starts_with("  XXX Chimp mode") || line.starts_with("  XXX Auto option")) order += 'C';
    if (line.starts_with("         *** PROGRAM DONE")) order += 'D';
    start = end + 1;
  }
  return order;
}

TEST(AutoMode, RaisesTheSampleSizeUpToOneHundred) {
  Session session("2\n3\n10\n");
  runEngine(session, typeASet(80, 3, 5));
  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_EQ(blockOrder(file), "SRECSRECSRED");
  EXPECT_EQ(linesStartingWith(file, "  Maximum sample (steps) specified:"),
            "  Maximum sample (steps) specified:  80 \n"
            "  Maximum sample (steps) specified:  90 \n"
            "  Maximum sample (steps) specified:  100 \n");
  EXPECT_EQ(linesStartingWith(file, "  XXX Code is:"),
            "  XXX Code is: 3              Increment: 10 \n"
            "  XXX Code is: 3              Increment: 10 \n");
  EXPECT_EQ(linesStartingWith(session.screen(), "  XXX Code is:"),
            "  XXX Code is: 3               Increment: 10 \n"
            "  XXX Code is: 3               Increment: 10 \n");
  EXPECT_EQ(count(session.screen(), "  XXX Auto mode: Starting next set of simulations!\n"), 2);
  // From the second set on the block is shown and the set starts at once.
  EXPECT_EQ(count(session.screen(), "? ENTER to *START*"), 1);
  // The interim step follows the new size: 90 / 4 = 22.5 gives 22, 100 / 4 = 25.
  EXPECT_NE(file.find("  Step: 22   P: .05"), std::string::npos);
  EXPECT_NE(file.find("  Step: 75   P: .05"), std::string::npos);
}

TEST(AutoMode, RaisesThePValuesWhileNeitherIsAboveOneTenth) {
  Session session("2\n1\n.01\n");
  RuvmCase c = typeASet(20, 1, 5);
  c.spec.interimStep = 10;
  c.spec.schedule = simengine::LookSchedule::ofTwoPs(c.spec.schedule.interimP(), 0.08f);
  runEngine(session, c);
  const std::string file = fileText(session, "RUV.DAT");
  EXPECT_EQ(blockOrder(file), "SRECSRECSRED");
  // 0.08 + 0.01 + 0.01 is 0.09999999 in single precision, not above 0.1.
  EXPECT_EQ(linesStartingWith(file, "  *** Critical P's"),
            "  *** Critical P's (interim and final): .05              .08 \n"
            "  *** Critical P's (interim and final): .06              .09 \n"
            "  *** Critical P's (interim and final): .07              9.999999E-02 \n");
}

// Code 2 adds the increment to the shift as a sum goes on (the figures
// shown are the sum's), and each set runs with the shift as shown: .1 + .3 +
// .3 + ... reaches 1.5999999, shown as 1.6, and the set runs with 1.6, as a
// set started alone with the shift 1.6 typed.
TEST(AutoMode, TheRaisedShiftIsTheOneShown) {
  ruvm::MeasurementSimulator simulator;
  simulator.shift = 0.1f;
  float sum = 0.1f;
  bool drifted = false;
  for (int k = 0; k < 12; ++k) {
    ASSERT_TRUE(simulator.raiseCodeTwo(0.3f));
    sum = sum + 0.3f;
    EXPECT_EQ(console::formatNumber(simulator.shift), console::formatNumber(sum));
    EXPECT_EQ(simulator.shift, console::asShown(sum));
    drifted = drifted || simulator.shift != sum;
  }
  EXPECT_TRUE(drifted);
  EXPECT_EQ(simulator.shift, 3.7f);
}

// --until ends a run after the set whose raised value reaches the end
// given; sizes then go on past RUVM's ceiling of 100, up to the largest the
// dialogue takes. Without it, a run of sizes that starts above the ceiling
// runs one set and says why it ends.
TEST(AutoMode, UntilEndsTheRunWithTheSetThatReachesIt) {
  const std::string size = "  Maximum sample (steps) specified:";
  const std::string ceiling =
      "  XXX Auto sets end above a max. sample size of 100: --until sets the end.\n";
  const struct {
    const char* shows;
    std::string answers;
    std::optional<float> until;
    float maxSampleSize;
    std::string sizes;  ///< The sizes of the sets, as "RUV.DAT" gives them.
    bool ceilingLine;
  } cases[] = {
      {"from 160 by 10 until 200: five sets", "2\n3\n10\n", 200, 160,
       size + "  160 \n" + size + "  170 \n" + size + "  180 \n" + size + "  190 \n" + size +
           "  200 \n",
       false},
      {"an end between two sizes: the first past it is the last", "2\n3\n15\n", 40, 20,
       size + "  20 \n" + size + "  35 \n" + size + "  50 \n", false},
      {"downwards, to the end or below it", "2\n3\n-10\n", 135, 160,
       size + "  160 \n" + size + "  150 \n" + size + "  140 \n" + size + "  130 \n", false},
      {"up to the largest size the dialogue takes", "2\n3\n5\n", 20000, 9990,
       size + "  9990 \n" + size + "  9995 \n" + size + "  10000 \n", false},
      {"without it, from 160: one set and a line", "2\n3\n10\n", std::nullopt, 160,
       size + "  160 \n", true},
      {"without it, the ceiling holds", "2\n3\n10\n", std::nullopt, 90,
       size + "  90 \n" + size + "  100 \n", false},
  };
  for (const auto& c : cases) {
    Session session(c.answers);
    RuvmCase set = typeASet(c.maxSampleSize, 1, 2);
    set.options.until = c.until;
    runEngine(session, set);
    EXPECT_EQ(linesStartingWith(fileText(session, "RUV.DAT"), size), c.sizes) << c.shows;
    EXPECT_EQ(count(session.screen(), ceiling), c.ceilingLine ? 1 : 0) << c.shows;
    EXPECT_EQ(count(session.screen(), "  # The run ends with the first set whose value reaches"),
              c.until ? 1 : 0)
        << c.shows;
  }
}

TEST(AutoMode, UntilEndsARunOfPsOrShiftsAtTheFinalPOrTheShiftGiven) {
  {
    // .02 + .01 + .01 + .01 is .04999999 as summed, shown and run as .05.
    Session session("2\n1\n.01\n");
    RuvmCase c = typeASet(20, 1, 3);
    c.spec.schedule = simengine::LookSchedule::ofTwoPs(0.01f, 0.02f);
    c.options.until = 0.05f;
    runEngine(session, c);
    EXPECT_EQ(linesStartingWith(fileText(session, "RUV.DAT"), "  *** Critical P's"),
              "  *** Critical P's (interim and final): .01              .02 \n"
              "  *** Critical P's (interim and final): .02              .03 \n"
              "  *** Critical P's (interim and final): .03              .04 \n"
              "  *** Critical P's (interim and final): .04              .05 \n");
    EXPECT_NE(session.screen().find("  # The run ends with the first set whose value reaches .05 \n"
                                    "  ? ENTER code >"),
              std::string::npos)
        << session.screen();
  }
  {
    Session session("2\n2\n.25\n");
    RuvmCase c = typeASet(10, 0, 3);
    c.simulationType = "B";
    c.shift = 0.5f;
    c.options.until = 1;
    runEngine(session, c);
    EXPECT_EQ(linesStartingWith(fileText(session, "RUV.DAT"), "  Shift specified:"),
              "  Shift specified: .5 \n  Shift specified: .75 \n  Shift specified: 1 \n");
  }
}

TEST(AutoMode, ANegativeIncrementEndsBeforeASizeBelowTwoOrAPOfZero) {
  {
    // Sizes 3 and 2; a size of 1 would have no test at all.
    Session session("2\n3\n-1\n");
    runEngine(session, typeASet(3, 0, 3));
    const std::string file = fileText(session, "RUV.DAT");
    EXPECT_EQ(blockOrder(file), "SRECSRED");
    EXPECT_EQ(file.find("### No test!\n  *** Overall Power"), std::string::npos) << file;
  }
  {
    Session session("2\n1\n-.01\n");
    RuvmCase c = typeASet(10, 0, 3);
    c.spec.schedule = simengine::LookSchedule::ofTwoPs(0.02f, 0.02f);
    runEngine(session, c);
    EXPECT_EQ(blockOrder(fileText(session, "RUV.DAT")), "SRECSRED");
  }
}

TEST(Halt, NShowsAgainOnLowerCaseAndResumesWithNoEffectOnTheResults) {
  const RuvmCase c = typeASet(30, 2, 6);
  Session plain("1\n");
  runEngine(plain, c);
  Session halted("1\n" + std::string(kF9) + "n\nN\n");
  runEngine(halted, c);
  EXPECT_EQ(fileText(halted, "RUV.DAT"), fileText(plain, "RUV.DAT"));
  const std::string& screen = halted.screen();
  EXPECT_EQ(count(screen, "  XXX Simulations temporarily halted.\n"), 2);
  // Halted after the first experiment's progress block, before its time line.
  const std::string halt =
      "\f  XXX Simulations temporarily halted.\n"
      "  *** Simulation performed was number: 1 \n"
      "  Simulations left in set: 5   Per cent done: 16.66667 \n"
      "  Distribution:   Example 2: Bell-shaped distribution.\n"
      "  Theoretical mean value - S.D.:  4.5  -  1.449138 \n"
      "  Minimum - maximum: 1  -  8 \n"
      "  Type of simulation:A\n"
      "  Shift specified: 0 \n"
      "  Maximum sample size (steps) specified:  30 \n"
      "  Number of interim tests:  2 \n"
      "  Critical P's (interim - final): .05  -  .05 \n"
      "  Number of simulations in set specified: 6 \n"
      "  *** Result of last COMPLETED set of simulations:\n"
      "      Critical P's: 0  0   B-shift: 0   Max sample: 0 \n"
      "      Overall Power estimate:              0 \n"
      "  *** Status, CURRENT set of simulations:\n"
      "      Critical P's: .05  .05   B-shift: 0   Max sample: 30 \n"
      "  XXX Do you really want to terminate? Y/N >";
  EXPECT_NE(screen.find("  ### To halt simulations touch F9 ###\n" + halt + "n\n" + halt + "N\n"),
            std::string::npos)
      << screen;
}

TEST(SoundStatistics, TypeAWithOnlyTheFinalTestHoldsItsLevel) {
  // 20000 experiments: the realised level's Monte Carlo error is 0.154 %.
  Session session("1\n");
  runEngine(session, typeASet(20, 0, 20000));
  const double level = overallPower(fileText(session, "RUV.DAT"));
  EXPECT_NEAR(level, 5.0, 4 * 100 * std::sqrt(0.05 * 0.95 / 20000)) << level;
}

/// The distinct experiments among `count` of example 2 with maximum sample
/// size 50, each known by its observations' sum.
int distinctExperiments(int count) {
  int distinct = 0;
  Session session;
  session.run([&](console::Console& con) {
    MeasurementRun run(con);
    run.measurement.distribution = exampleTwo();
    run.spec = typeASet(50, 3, static_cast<float>(count)).spec;
    SetWork work;
    simengine::prepareSetWork(run, work);
    std::set<double> seen;
    simengine::KeyedStream stream;
    for (int e = 1; e <= count; ++e) {
      stream.start(con.entropySeed(), static_cast<std::uint64_t>(e));
      simengine::ExperimentOutcome outcome;
      simengine::runExperiment(work, stream, outcome, [] {});
      seen.insert(outcome.totals.a.sum + outcome.totals.b.sum);
    }
    distinct = static_cast<int>(seen.size());
  });
  return distinct;
}

TEST(SoundStatistics, NoTwoExperimentsOfASetAreAlike) {
  EXPECT_EQ(distinctExperiments(3000), 3000);
}

/// The share of `count` experiments of the set that became significant at
/// some test, each on its own stream of one seed.
double significantShare(const IntervalDistribution& d, const RuvmCase& c, int count) {
  double share = 0;
  Session session;
  session.run([&](console::Console& con) {
    MeasurementRun run(con);
    run.measurement.distribution = d;
    run.measurement.simulationType = c.simulationType;
    run.measurement.shift = c.shift;
    run.spec = c.spec;
    SetWork work;
    simengine::prepareSetWork(run, work);
    simengine::KeyedStream stream;
    std::int64_t significant = 0;
    for (int e = 1; e <= count; ++e) {
      stream.start(20261224, static_cast<std::uint64_t>(e));
      simengine::ExperimentOutcome outcome;
      simengine::runExperiment(work, stream, outcome, [] {});
      significant += outcome.rejectedAt > 0;
    }
    share = static_cast<double>(significant) / count;
  });
  return share;
}

/// Example 2, 100 per group, four interim tests and the final one, every
/// test at a nominal one-sided P of 0.025.
RuvmCase fiveEqualLooks(const char* type, float shift) {
  RuvmCase c = typeASet(100, 4, 1);
  c.simulationType = type;
  c.shift = shift;
  c.spec.schedule = simengine::LookSchedule::ofTwoPs(0.025f, 0.025f);
  return c;
}

TEST(SoundStatistics, FiveEqualLooksKeepTheirLevelAndPower) {
  // 200,000 experiments each; the bounds are 4.5 standard errors of the
  // estimate on either side of the figure (0.26 and 0.44 points).
  const int count = 200'000;
  struct Case {
    const char* name;
    RuvmCase set;
    double expected;  ///< Share of significant experiments.
  };
  const Case cases[] = {
      // Five looks at 0.025 each: the exact figure of normal theory.
      {"level, no shift", fiveEqualLooks("A", 0), 0.07086},
      {"power, shift 0.5", fiveEqualLooks("B", 0.5f), 0.7378},
  };
  for (const Case& c : cases) {
    const double share = significantShare(exampleTwo(), c.set, count);
    const double error = std::sqrt(c.expected * (1 - c.expected) / count);
    EXPECT_NEAR(share, c.expected, 4.5 * error) << c.name;
  }
}

TEST(SoundStatistics, AScaleFarFromZeroKeepsItsPower) {
  // Example 2 moved by 10,000, type B, shift 1, 50 per group, 4 interim
  // tests: single-precision sums would lose the spread in the squares.
  RuvmCase c = typeASet(50, 4, 1);
  c.simulationType = "B";
  c.shift = 1;
  IntervalDistribution moved = exampleTwo();
  for (int i = 1; i <= 11; ++i) moved.limits[i] += 10000;
  moved.minimum += 10000;
  moved.maximum += 10000;
  const int count = 4000;
  const double near = significantShare(exampleTwo(), c, count);
  const double far = significantShare(moved, c, count);
  EXPECT_GT(near, 0.95);
  // Two independent estimates of about 0.97: 4.5 standard errors of their
  // difference.
  EXPECT_NEAR(far, near, 4.5 * std::sqrt(2 * 0.97 * 0.03 / count));
}

TEST(SoundStatistics, TheControlBlockKeepsTheSpreadFarFromZero) {
  // Example 2 moved by 100,000, type B, shift 1: the deviations are those of
  // the scale where it was, not 0.
  RuvmCase c = typeASet(50, 4, 2000);
  c.simulationType = "B";
  c.shift = 1;
  for (int i = 1; i <= 11; ++i) c.distribution.limits[i] += 100000;
  c.distribution.minimum += 100000;
  c.distribution.maximum += 100000;
  Session session("1\n");
  runEngine(session, c);
  const std::string file = fileText(session, "RUV.DAT");
  auto figure = [&file](std::string_view label) {
    const std::string line = linesStartingWith(file, label);
    return line.empty() ? -1.0 : std::strtod(line.c_str() + label.size(), nullptr);
  };
  // 100,000 observations a group: the standard deviation of example 2 as
  // drawn, 1.4776, within 0.02; the averages' steps of 0.008 at 100,000
  // leave the observed shift within 0.02 of 1.
  EXPECT_NEAR(figure("  # Overall standard deviation, A:"), 1.4776, 0.02) << file;
  EXPECT_NEAR(figure("  # Overall standard deviation, B:"), 1.4776, 0.02);
  EXPECT_NEAR(figure("  # Observed Shift:"), 1, 0.02);
  EXPECT_GT(figure("  *** Overall Power of run (Pct.):"), 95);
}

TEST(LeftOpen, DegenerateSetsShowNoInfinityOrNaN) {
  struct Case {
    const char* name;
    RuvmCase set;
    std::string expect;
  };
  RuvmCase one = typeASet(1, 0, 20);
  RuvmCase fewer = typeASet(10, 0, 0.5f);
  RuvmCase negativeP = typeASet(10, 0, 20);
  negativeP.spec.schedule =
      simengine::LookSchedule::ofTwoPs(negativeP.spec.schedule.interimP(), -0.05f);
  RuvmCase negativeCount = typeASet(10, 0, -4);
  RuvmCase undrawable = typeASet(10, 0, 20);
  for (int i = 1; i <= 10; ++i) undrawable.distribution.proportions[i] = 0;
  const Case cases[] = {
      {"maximum sample size 1", one, "  Step: 1   ### No test!\n"},
      {"a table with nothing to draw", undrawable, "  *** Overall Power of run (Pct.): 0 \n"},
      {"fewer than one experiment", fewer, "  # Overall average of observations, A is: 0 \n"},
      {"a negative P", negativeP, "  Step: 10   P:-.05   T: none   *Power (Pct.): 0    0 \n"},
      {"a negative number of experiments", negativeCount, "      St. error of Power: 0 \n"},
  };
  for (const Case& c : cases) {
    Session session("1\n");
    session.tickSeconds(0.5);
    runEngine(session, c.set);
    const std::string file = fileText(session, "RUV.DAT");
    EXPECT_NE(file.find(c.expect), std::string::npos) << c.name << "\n" << file;
    for (const std::string& text : {file, session.screen(), session.file("RUVFAC.DAT")}) {
      EXPECT_EQ(text.find("nan"), std::string::npos) << c.name;
      EXPECT_EQ(text.find("inf"), std::string::npos) << c.name;
      EXPECT_EQ(text.find("%"), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace ruvm
