/*
 * Plays scripted answers through RUVM's details dialogue and checks the screen, the values kept
 * and the RUV.DAT left behind. runDetails starts a run in a Session, presets a shift and a
 * transformation, calls simulationDetails and copies the results out. The tests then build the
 * expected screen from the texts below and ask(), prompt by prompt, so a line shown once too often
 * or in another order fails them. Zero answers, which end the program inside the dialogue, are
 * told apart by the completed flag.
 */
#include "ruvm/details.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/session.h"
#include "ruvm/screens.h"
#include "ruvm/testing/transcript.h"
#include "simengine/data_files.h"
#include "simengine/details_dialogue.h"
#include "simengine/simulator_run.h"

namespace ruvm {
namespace {

using console::testing::Session;
using namespace ruvm::testing;

// The step is the maximum divided by the interim tests plus one: 100 with 4 gives 100 / 5 = 20.
// Halves go to the even neighbour, so 50 / 4 = 12.5 becomes 12 while 30 / 4 = 7.5 becomes 8. With
// 100 tests in 100 observations 100 / 101 rounds to 1.
TEST(TestSpacing, MaximumOverOneMoreThanTheInterimTestsRoundedHalfToEven) {
  const struct {
    float maxSampleSize, interimTests, step;
  } cases[] = {
      {100, 4, 20},  {50, 3, 12},  // 12.5
      {30, 3, 8},                  // 7.5
      {100, 0, 100}, {100, 100, 1}, {2, 2, 1}, {500, 3, 125},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(simengine::testSpacing(c.maxSampleSize, c.interimTests), c.step)
        << c.maxSampleSize << " / " << c.interimTests;
  }
}

// The texts are spelled out again here, not shared with the dialogue, so that a change of wording
// there is noticed. The form feed at the start is the cleared screen.
const std::string kTypeScreen =
    "\f" + lines({" ", "  ### NOW PLEASE SPECIFY DETAILS REGARDING THE SIMULATION...", " ",
                  "  ### Below, please select TYPE OF SIMULATION...",
                  "  'A': 'Intervention not effektive', Hypothesis A true, Shift = 0,",
                  "  Output: *Power = realised level of significance.",
                  "  'B': 'Intervention effective', Hypothesis B true, Shift = set value,",
                  "  Output: *Power = realised power to detect difference."});
const std::string kTypePrompt = "  ? ENTER Code A or B >";
const std::string kTestsHead =
    "\f" + lines({"  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
// Kept apart from kTestsHead because it comes again before each new try at the maximum, while the
// heading is shown once.
const std::string kMaxLine = lines({"  ### Below: Maximum sample size must be < = 10000  - !"});
const std::string kMaxPrompt = "  ? ENTER maximum sample size >";
const std::string kInterimLines =
    lines({"  ### Below, enter NUMBER OF INTERIM TESTS...",
           "  If number of interim tests is set = maximum sample size,",
           "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
const std::string kInterimPrompt = "  ? ENTER number >";
const std::string kOneInterimLine = lines({"  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST."});
const std::string kOneInterimPrompt = "  ? ENTER sample size for interim test >";
const std::string kShiftLines =
    lines({"  ### Below: To describe situation B, a SHIFT must be entered...",
           "  ### The shift is amount to be added to hypothetic mean value",
           "  ### when treatment is supposed to be effective (Hypothesis B)."});
const std::string kShiftPrompt = "  ? ENTER Shift (must be > 0) to describe hypothesis B >";
// Repeated before each try at the interim P, but not before the final P.
const std::string kPLine = lines({"  ### Below: Nominal P must be <= 0.1 - !"});
const std::string kInterimPPrompt = "  ? Critical P of each INTERIM test(s) >";
const std::string kFinalPPrompt = "  ? Critical P of FINAL test >";
const std::string kExperimentsPrompt = "  ? ENTER number of EXPERIMENTS TO BE SIMULATED in set >";

struct DetailsOutcome {
  int status = -1;
  // Set only when simulationDetails returns. The status cannot show this, as it is 0 also when an
  // answer ends the program.
  bool completed = false;
  std::string screen;
  simengine::SetDescription spec;
  std::string simulationType;  // and the shift and transformation RUVM keeps
  float shift = 0;
  float transformation = 0;
  std::string results;  // "RUV.DAT"
};

// The details alone, with the shift and the transformation preset to show
// what is kept.
DetailsOutcome runDetails(const std::string& answers) {
  DetailsOutcome outcome;
  Session session(answers);
  outcome.status = session.run([&](console::Console& con) {
    MeasurementRun run(con);
    simengine::startUp(run);
    // A shift of 7 that is still there afterwards shows that the question was not asked.
    run.measurement.shift = 7;
    run.measurement.transformation = TransformationCode::of(2);
    simulationDetails(run);
    // Copied out here because run ends with this function.
    outcome.spec = run.spec;
    outcome.simulationType = run.measurement.simulationType;
    outcome.shift = run.measurement.shift;
    outcome.transformation = run.measurement.transformation.typed;
    // Must come before endProgram, which stops the session.
    outcome.completed = true;
    con.endProgram();
  });
  outcome.screen = session.screen();
  outcome.results = session.file("RUV.DAT");
  return outcome;
}

// Gives each question its bad answers before a good one. 10001, 1 and 50.5 are refused as maximum,
// -1, 2.5 and 0.5 as number of interim tests, and 0.11 and -0.05 as interim P. No 0 is among the
// numbers, since for most of these questions it would end the program.
TEST(SimulationDetails, TypeAWithEveryRefusal) {
  const DetailsOutcome d = runDetails(
      "a\n0\n\nA\n10001\n1\n50.5\n10000\n-1\n2.5\n0.5\n3\n0.11\n-0.05\n0.1\n0.2\n-0.01\n0.05\n-5\n"
      "2.5\n100\n");
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.screen, kTypeScreen + ask(kTypePrompt, "a") + ask(kTypePrompt, "0") +
                          ask(kTypePrompt, "") + ask(kTypePrompt, "A") + kTestsHead + kMaxLine +
                          ask(kMaxPrompt, "10001") + kMaxLine + ask(kMaxPrompt, "1") + kMaxLine +
                          ask(kMaxPrompt, "50.5") + kMaxLine + ask(kMaxPrompt, "10000") +
                          kInterimLines + ask(kInterimPrompt, "-1") + ask(kInterimPrompt, "2.5") +
                          ask(kInterimPrompt, "0.5") + ask(kInterimPrompt, "3") + kPLine +
                          ask(kInterimPPrompt, "0.11") + kPLine + ask(kInterimPPrompt, "-0.05") +
                          kPLine + ask(kInterimPPrompt, "0.1") + ask(kFinalPPrompt, "0.2") +
                          ask(kFinalPPrompt, "-0.01") + ask(kFinalPPrompt, "0.05") +
                          ask(kExperimentsPrompt, "-5") + ask(kExperimentsPrompt, "2.5") +
                          ask(kExperimentsPrompt, "100"));
  EXPECT_EQ(d.simulationType, "A");
  EXPECT_EQ(d.spec.maxSampleSize, 10000);
  EXPECT_EQ(d.spec.interimTests, 3);
  // 10000 / (3 + 1).
  EXPECT_EQ(d.spec.interimStep, 2500);
  EXPECT_EQ(d.shift, 7);  // not asked for type A
  // The limit of 0.1 itself is accepted.
  EXPECT_EQ(d.spec.schedule.interimP(), 0.1f);
  EXPECT_EQ(d.spec.schedule.finalP(), 0.05f);
  EXPECT_EQ(d.spec.experiments, 100);
  EXPECT_EQ(d.transformation, 2);
  // The dialogue itself writes nothing to RUV.DAT.
  EXPECT_EQ(d.results, "");
}

TEST(SimulationDetails, OneInterimTestAtATypedSizeRoundedHalfToEven) {
  const struct {
    const char* size;
    float step;
  } cases[] = {{"40.5", 40}, {"41.5", 42}, {"100", 100}, {"0.6", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // 0.5 rounds to 0 and 101 lies behind the last step: both asked again.
    const DetailsOutcome d = runDetails("B\n100\n1\n0.5\n101\n" + std::string(c.size) +
                                        "\n0\n-2\n1.5\n0.05\n0.01\n10\n");
    ASSERT_TRUE(d.completed);
    // The shift comes after the size of the interim test and before the P's. Its refusals repeat
    // the prompt alone, not the three lines above it.
    EXPECT_EQ(d.screen, kTypeScreen + ask(kTypePrompt, "B") + kTestsHead + kMaxLine +
                            ask(kMaxPrompt, "100") + kInterimLines + ask(kInterimPrompt, "1") +
                            kOneInterimLine + ask(kOneInterimPrompt, "0.5") +
                            ask(kOneInterimPrompt, "101") + ask(kOneInterimPrompt, c.size) +
                            kShiftLines + ask(kShiftPrompt, "0") + ask(kShiftPrompt, "-2") +
                            ask(kShiftPrompt, "1.5") + kPLine + ask(kInterimPPrompt, "0.05") +
                            ask(kFinalPPrompt, "0.01") + ask(kExperimentsPrompt, "10"));
    EXPECT_EQ(d.simulationType, "B");
    EXPECT_EQ(d.spec.interimTests, 1);
    EXPECT_EQ(d.spec.interimStep, c.step);
    EXPECT_EQ(d.shift, 1.5f);
    EXPECT_EQ(d.spec.schedule.interimP(), 0.05f);
    EXPECT_EQ(d.spec.schedule.finalP(), 0.01f);
  }
}

// 101 interim tests do not fit into 100 observations, so the dialogue starts over. The first
// answer B is dropped with the rest: the second round takes A, and the shift is never reached.
TEST(SimulationDetails, MoreInterimTestsThanObservationsStartAgainAtTheType) {
  const DetailsOutcome d = runDetails("B\n100\n101\nA\n30\n3\n0.05\n0.05\n50\n");
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.screen, kTypeScreen + ask(kTypePrompt, "B") + kTestsHead + kMaxLine +
                          ask(kMaxPrompt, "100") + kInterimLines + ask(kInterimPrompt, "101") +
                          kTypeScreen + ask(kTypePrompt, "A") + kTestsHead + kMaxLine +
                          ask(kMaxPrompt, "30") + kInterimLines + ask(kInterimPrompt, "3") +
                          kPLine + ask(kInterimPPrompt, "0.05") + ask(kFinalPPrompt, "0.05") +
                          ask(kExperimentsPrompt, "50"));
  EXPECT_EQ(d.simulationType, "A");
  EXPECT_EQ(d.spec.maxSampleSize, 30);
  EXPECT_EQ(d.spec.interimStep, 8);  // 7.5
  EXPECT_EQ(d.shift, 7);
}

TEST(SimulationDetails, NoInterimTestsAndACleanSequentialExperiment) {
  DetailsOutcome d = runDetails("A\n100\n0\n0.05\n0.05\n10\n");
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.spec.interimTests, 0);
  // With no interim test the step is the whole sample, 100 / 1.
  EXPECT_EQ(d.spec.interimStep, 100);
  EXPECT_TRUE(contains(d.screen, kInterimPPrompt));  // asked all the same
  d = runDetails("A\n100\n100\n0.05\n0.05\n10\n");
  ASSERT_TRUE(d.completed);
  // As many interim tests as observations give a step of 1, a test after each observation.
  EXPECT_EQ(d.spec.interimStep, 1);
}

// An empty answer counts like 0 here, and a maximum of 0.5 ends the program too, whereas 1 is only
// asked again. The number of interim tests is not in the table because 0 is a valid answer there.
TEST(SimulationDetails, ZeroAnswersEndTheProgram) {
  const struct {
    const char* name;
    const char* answers;
    // The last prompt with the echo of the answer that ended the program.
    const char* lastPrompt;
  } cases[] = {
      {"maximum 0", "A\n0\n", "  ? ENTER maximum sample size >0\n"},
      {"maximum empty", "A\n\n", "  ? ENTER maximum sample size >\n"},
      {"maximum 0.5", "A\n0.5\n", "  ? ENTER maximum sample size >0.5\n"},
      {"interim P 0", "B\n50\n3\n1\n0\n", "  ? Critical P of each INTERIM test(s) >0\n"},
      {"final P 0", "A\n50\n3\n0.05\n0\n", "  ? Critical P of FINAL test >0\n"},
      {"experiments 0", "A\n50\n3\n0.05\n0.05\n0\n",
       "  ? ENTER number of EXPERIMENTS TO BE SIMULATED in set >0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DetailsOutcome d = runDetails(c.answers);
    EXPECT_EQ(d.status, 0);
    EXPECT_FALSE(d.completed);
    const std::string tail = c.lastPrompt + kEndLines;
    // Stops the test on a shorter screen, where the unsigned subtraction below would wrap around
    // and substr would throw.
    ASSERT_GE(d.screen.size(), tail.size());
    EXPECT_EQ(d.screen.substr(d.screen.size() - tail.size()), tail);
    // The file holds the closing line and nothing else, as no set was simulated.
    EXPECT_EQ(d.results, kEndFileLine);
  }
}

}  // namespace
}  // namespace ruvm
