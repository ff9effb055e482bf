// RUVB's test details dialogue.
#include "ruvb/details.h"

#include <gtest/gtest.h>

#include "ruvb/testing/transcript.h"

namespace ruvb {
namespace {

// The screens, and the console's helpers of the transcripts.
using namespace ruvb::testing;

// --- test details ----------------------------------------------------------

// What the test details left in the spec, and what the screen showed.
struct DetailsOutcome {
  std::string screen;
  simengine::SetDescription spec;
  bool completed = false;
  std::string file;  // "RUV.DAT"
};

// Runs the test details alone below whatever stands on the screen, with the
// interim P preset to show whether it is kept.
DetailsOutcome runDetails(const std::string& answers, float presetPInterim = 0) {
  DetailsOutcome outcome;
  Session session(answers);
  EXPECT_EQ(session.run([&](console::Console& con) {
    BinomialRun run(con);
    simengine::startUp(run);
    run.spec.schedule = simengine::LookSchedule::ofTwoPs(presetPInterim, 0);
    testDetails(run);
    outcome.spec = run.spec;
    outcome.completed = true;
    con.endProgram();
  }),
            0);
  outcome.screen = session.screen();
  outcome.file = session.file("RUV.DAT");
  return outcome;
}

TEST(RuvbTestDetails, RefusedAnswersAndTheirLines) {
  // 10001, 1 (no degree of freedom) and 20.5 (never reached by a step) repeat
  // the maximum's line; a negative or fractional number of interim tests
  // asks again with the prompt alone; 0.11 and a negative P as interim P
  // repeat the P line, as final P the prompt alone; a negative or
  // fractional number of experiments asks again with the prompt alone.
  const DetailsOutcome d = runDetails(
      "10001\n1\n20.5\n10000\n-1\n2.5\n3\n0.11\n-0.05\n0.1\n0.11\n-0.05\n0.05\n-5\n2.5\n10\n");
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.screen, kDetailsHead + kMaxLine + ask(kMaxPrompt, "10001") + kMaxLine +
                          ask(kMaxPrompt, "1") + kMaxLine + ask(kMaxPrompt, "20.5") + kMaxLine +
                          ask(kMaxPrompt, "10000") + kInterimLines + ask(kInterimPrompt, "-1") +
                          ask(kInterimPrompt, "2.5") + ask(kInterimPrompt, "3") + kPLine +
                          ask(kInterimPPrompt, "0.11") + kPLine + ask(kInterimPPrompt, "-0.05") +
                          kPLine + ask(kInterimPPrompt, "0.1") + ask(kFinalPPrompt, "0.11") +
                          ask(kFinalPPrompt, "-0.05") + ask(kFinalPPrompt, "0.05") +
                          ask(kExperimentsPrompt, "-5") + ask(kExperimentsPrompt, "2.5") +
                          ask(kExperimentsPrompt, "10"));
  EXPECT_EQ(d.spec.maxSampleSize, 10000);
  EXPECT_EQ(d.spec.interimTests, 3);
  EXPECT_EQ(d.spec.interimStep, 2500);
  EXPECT_EQ(d.spec.schedule.interimP(), 0.1f);
  EXPECT_EQ(d.spec.schedule.finalP(), 0.05f);
  EXPECT_EQ(d.spec.experiments, 10);
}

TEST(RuvbTestDetails, TooManyInterimTestsStartAgainFromTheBlankLine) {
  const DetailsOutcome d = runDetails("50\n100\n50\n3\n0.05\n0.01\n10\n");
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.screen, kDetailsHead + kMaxLine + ask(kMaxPrompt, "50") + kInterimLines +
                          ask(kInterimPrompt, "100") + kDetailsHead + kMaxLine +
                          ask(kMaxPrompt, "50") + kInterimLines + ask(kInterimPrompt, "3") +
                          kPLine + ask(kInterimPPrompt, "0.05") + ask(kFinalPPrompt, "0.01") +
                          ask(kExperimentsPrompt, "10"));
  EXPECT_EQ(d.spec.interimStep, 12);  // 12.5, the half to the even neighbour
  EXPECT_EQ(d.spec.schedule.interimP(), 0.05f);
  EXPECT_EQ(d.spec.schedule.finalP(), 0.01f);
}

TEST(RuvbTestDetails, NoInterimTestsSkipTheInterimPButShowItsLine) {
  const DetailsOutcome d = runDetails("100\n0\n0.05\n1000\n", 0.07f);
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.screen, kDetailsHead + kMaxLine + ask(kMaxPrompt, "100") + kInterimLines +
                          ask(kInterimPrompt, "0") + kPLine + ask(kFinalPPrompt, "0.05") +
                          ask(kExperimentsPrompt, "1000"));
  EXPECT_EQ(d.spec.interimStep, 100);
  EXPECT_EQ(d.spec.schedule.interimP(), 0.07f);  // kept from before
}

TEST(RuvbTestDetails, InterimSteps) {
  struct Case {
    const char* answers;
    float interimStep;
    bool asksSize;
  };
  const Case cases[] = {
      {"100\n3\n.05\n.05\n1\n", 25, false},
      {"70\n3\n.05\n.05\n1\n", 18, false},  // 17.5 to the even neighbour
      {"70\n1\n20.5\n.05\n.05\n1\n", 20, true},
      {"70\n1\n21.5\n.05\n.05\n1\n", 22, true},
      {"2\n1\n1\n.05\n.05\n1\n", 1, true},
      // A size that no step reaches is asked again: 0 (0.4 rounds to it),
      // beyond the maximum, negative.
      {"70\n1\n0.4\n71\n-3\n40000\n70\n.05\n.05\n1\n", 70, true},
  };
  for (const Case& c : cases) {
    const DetailsOutcome d = runDetails(c.answers);
    ASSERT_TRUE(d.completed) << c.answers;
    EXPECT_EQ(d.spec.interimStep, c.interimStep) << c.answers;
    EXPECT_EQ(contains(d.screen, kOneInterimLine + kOneInterimPrompt), c.asksSize) << c.answers;
  }
}

TEST(RuvbTestDetails, ZeroAnswersEndTheProgram) {
  const char* const cases[] = {
      "0\n",
      "\n",
      "0.5\n",
      "-3\n",             // maximum sample size below 1
      "50\n2\n0\n",       // interim P
      "50\n2\n.05\n\n",   // final P
      "50\n0\n.05\n0\n",  // number of experiments
  };
  for (const char* answers : cases) {
    const DetailsOutcome d = runDetails(answers);
    EXPECT_FALSE(d.completed) << answers;
    EXPECT_TRUE(d.screen.ends_with(kEndScreen)) << answers;
    EXPECT_EQ(d.file, kEndFileLine) << answers;
  }
}

}  // namespace
}  // namespace ruvb
