#include "ruvb/ruvb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>

#include "console/number_format.h"
#include "console/testing/session.h"
#include "simengine/run_state.h"

namespace ruvb {
namespace {

using console::testing::Session;

std::string lines(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (std::string_view text : texts) {
    out.append(text);
    out.push_back('\n');
  }
  return out;
}

// A prompt with the answer echoed behind it.
std::string ask(std::string_view prompt, std::string_view answer) {
  return std::string(prompt) + std::string(answer) + "\n";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The renderings of an infinity or not-a-number, or the words for them.
bool hasNoNumber(const std::string& text) {
  return contains(text, "nan") || contains(text, "inf ") || contains(text, " ? ") ||
         contains(text, "E+38");
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const std::string kCodePrompt = "  ? PLEASE ENTER CODE >";
const std::string kCodesLine = "  ### Codes: To continue: 1, to exit: 0 (zero/blank).";

const std::string kWelcome =
    "\f" + lines({" ", "      SIMULATION OF SEQUENTIAL EXPERIMENTS - BINOMINAL DATA",
                  "                   PROGRAM 'RUVB' - V.1.0",
                  "                              #                            ",
                  "  Welcome to a program that I hope you will like.  To profit from",
                  "  the program, you must have elementary knowledge about sequential",
                  "  experiments.",
                  "  The program will assist you in planning a sequential experiment",
                  "  which is tailored to the data expected to emerge.",
                  "  Note: The program RUVB simulates binomial experiments only.",
                  "  For experiments based on measurement data, use the program 'RUVM'.",
                  "                              #",
                  "  Please note codelists. Codes 0 (zero/blank) or X often exits program.",
                  kCodesLine});

const std::string kIntroduction =
    "\f" + lines({" ", "                      INTRODUCTION", "                           #",
                  "  The present program is an aid to designing group sequential",
                  "  (also termed Repeated Significance Tests - R.S.T.) experiments.",
                  "  The program will establish two binomial populations according",
                  "  to your specifications. The program will then perform sets of",
                  "  simulated experiments. Interim and final t-tests are done according",
                  "  to your specifications. In this way, Power and Level of",
                  "  Significance may be studied and sample sizes determined. ",
                  "  - For practical reasons, instead of the chi square tests ",
                  "  conventionally used for binominal data, t-tests are used here.",
                  "  The results from these two types of test in the present situation",
                  "  are identical.",
                  "  For further information see files DOKRUV1.DOC and DOKRUV2.DOC",
                  "  ### Results of the simulations are written on the file RUV.DAT", " ",
                  kCodesLine});

const std::string kWarning =
    lines({"  ### This proportion must NOT be LARGER in Group A than in Group B...",
           "  If 'PA' is set = 'PB', resulting *Power = realised Level of significance!"});

const std::string kPopulations =
    "\f" + lines({"     *** Program RUVB is ready to simulate enumeration data ***", " ",
                  "  Imagine a 2 x 2 table, containing proportions. Like this:", " ",
                  "                                Factor",
                  "                         ..present  ..absent      Sum",
                  "                         __________ __________",
                  "                        |          |          |",
                  "         Population A   |    PA    |  1 - PA  |  1.00",
                  "                        |----------|----------|",
                  "         Population B   |    PB    |  1 - PB  |  1.00",
                  "                        |__________|_________ |", " ",
                  "  ### Now please ENTER proportions with factor PRESENT...:"}) +
    kWarning;

const std::string kPAPrompt =
    "  ? ENTER 'PA': Proportion with Factor present, Population A (0.nn) >";
const std::string kPBPrompt =
    "  ? ENTER 'PB': Proportion with Factor present, Population B (0.nn) >";
const std::string kInOrder = "  Are these proportions in order? Yes / No / eXit...\n";
const std::string kYNXPrompt = "  ? ENTER CODE - Y/N/X >";

// PA and PB typed, then the Y/N/X answer.
std::string proportions(std::string_view PA, std::string_view PB, std::string_view code) {
  return ask(kPAPrompt, PA) + ask(kPBPrompt, PB) + kInOrder + ask(kYNXPrompt, code);
}

const std::string kEndScreen = lines({"            *** PROGRAM DONE, OR STOPPED BY USER ***",
                                      " NOTE: All 'normal' use of this program has been thoroughly tested.",
                                      "    However, there may still be situations where it can go awry.",
                                      "    Please report irregularities, so that they can be corrected.",
                                      "    ### See file RUV.DAT for possible data from this run! ### ",
                                      "                                #"});
const std::string kEndFileLine = "         *** PROGRAM DONE, OR STOPPED BY USER ***\r\n";

// The information screen, its standardized shift lines given whole.
std::string information(std::string_view a, std::string_view b, std::string_view shift,
                        std::string_view standardizedA, std::string_view standardizedB) {
  return "\f" + lines({" ", "  *** INFORMATION CONCERNING THE ENTERED DISTRIBUTIONS ***", " ",
                       "  The distributions are binomial, with observations 0(zero) or 1(one)."}) +
         "  Distribution A, Average and S.Dev.:" + std::string(a) + "\n" +
         "  Distribution B, Average and S.Dev.:" + std::string(b) + "\n" +
         "  Difference betw. means - 'Shift'=" + std::string(shift) + "\n" +
         "  Shift/S.D.(A) - 'Standardized shift, A':" + std::string(standardizedA) + "\n" +
         "  Shift/S.D.(B) - 'Standardized shift, B':" + std::string(standardizedB) + "\n" +
         "                           ***\n";
}

const std::string kInformation02_04 =
    information(" .2  .4 ", " .4  .489898 ", " .2 ", " .5 ", " .4082483 ");

const std::string kDetailsHead =
    lines({" ", "  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
const std::string kMaxLine = "  ### Below: Maximum sample size MUST be <= 500.- !\n";
const std::string kMaxPrompt = "  ? ENTER maximum sample size >";
const std::string kInterimLines =
    lines({"  ### Below, enter NUMBER OF INTERIM TESTS...",
           "  If number of interim tests is set = maximum sample size,",
           "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
const std::string kInterimPrompt = "  ? ENTER number >";
const std::string kOneInterimLine = "  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.\n";
const std::string kOneInterimPrompt = "  ? ENTER sample size for interim test >";
const std::string kPLine = "  ### Below: Nominal P must be <= 0.1 - !\n";
const std::string kInterimPPrompt = "  ? Nominal P of each INTERIM test(s) >";
const std::string kFinalPPrompt = "  ? Nominal P of FINAL test >";
const std::string kExperimentsPrompt = "  ? Number of experiments to be simulated in set >";

// Answers that lead to the populations screen.
const std::string kToPopulations = "1\n1\n";
const std::string kStartScreens = kWelcome + ask(kCodePrompt, "1") + kIntroduction +
                                  ask(kCodePrompt, "1") + kPopulations;

std::string screenOf(const std::string& answers) {
  Session session(answers);
  EXPECT_EQ(session.run(runRuvb), 0);
  return session.screen();
}

// --- start-up, welcome and introduction -----------------------------------

TEST(RuvbStart, ExitAtWelcomeCreatesBothFiles) {
  Session session("2\n\n");
  EXPECT_EQ(session.run(runRuvb), 0);
  EXPECT_EQ(session.screen(),
            kWelcome + ask(kCodePrompt, "2") + ask(kCodePrompt, "") + kEndScreen);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 1 \r\n");
  EXPECT_EQ(session.file("RUV.DAT"), kEndFileLine);
}

TEST(RuvbStart, ExitAtIntroductionAfterAWrongCode) {
  Session session("1\n2\n0\n");
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  session.writeFile("RUV.DAT", "earlier\r\n");
  EXPECT_EQ(session.run(runRuvb), 0);
  EXPECT_EQ(session.screen(), kWelcome + ask(kCodePrompt, "1") + kIntroduction +
                                  ask(kCodePrompt, "2") + " \n" + kCodesLine + "\n" +
                                  ask(kCodePrompt, "0") + kEndScreen);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n 1 \r\n");
  EXPECT_EQ(session.file("RUV.DAT"), "earlier\r\n" + kEndFileLine);
}

// --- populations screen ----------------------------------------------------

TEST(RuvbPopulations, RefusalsAndAnswers) {
  // Out of 0..1: the whole screen again; PA above PB: the two warning lines
  // below, no clearing; "y" and "N": the whole screen again; "X": the end.
  const std::string screen =
      screenOf(kToPopulations + "-0.1\n0.5\n1.2\n0.5\n0.2\n1.01\n0.5\n0.3\n0.2\n0.4\ny\n"
               "0.2\n0.4\nN\n0.2\n0.4\nX\n");
  EXPECT_EQ(screen, kStartScreens + ask(kPAPrompt, "-0.1") + ask(kPBPrompt, "0.5") +
                        kPopulations + ask(kPAPrompt, "1.2") + ask(kPBPrompt, "0.5") +
                        kPopulations + ask(kPAPrompt, "0.2") + ask(kPBPrompt, "1.01") +
                        kPopulations + ask(kPAPrompt, "0.5") + ask(kPBPrompt, "0.3") + kWarning +
                        proportions("0.2", "0.4", "y") + kPopulations +
                        proportions("0.2", "0.4", "N") + kPopulations +
                        proportions("0.2", "0.4", "X") + kEndScreen);
}

TEST(RuvbPopulations, InformationForPointTwoAndPointFour) {
  const std::string screen = screenOf(kToPopulations + "0.2\n0.4\nY\n0\n");
  EXPECT_EQ(screen, kStartScreens + proportions("0.2", "0.4", "Y") + kInformation02_04 +
                        kDetailsHead + kMaxLine + ask(kMaxPrompt, "0") + kEndScreen);
}

TEST(RuvbPopulations, BoundsAndEqualProportionsAreAccepted) {
  struct Case {
    const char* PA;
    const char* PB;
    std::string information;
  };
  const std::string none = " none (S.D. = 0)";
  const Case cases[] = {
      // Empty answers are 0: both populations without spread.
      {"", "", information(" 0  0 ", " 0  0 ", " 0 ", none, none)},
      {"0.3", "0.3", information(" .3  .4582576 ", " .3  .4582576 ", " 0 ", " 0 ", " 0 ")},
      {"0", "0.5", information(" 0  0 ", " .5  .5 ", " .5 ", none, " 1 ")},
      {"0.5", "1", information(" .5  .5 ", " 1  0 ", " .5 ", " 1 ", none)},
      {"0", "1", information(" 0  0 ", " 1  0 ", " 1 ", none, none)},
      {"1", "1", information(" 1  0 ", " 1  0 ", " 0 ", none, none)},
  };
  for (const Case& c : cases) {
    const std::string screen =
        screenOf(kToPopulations + c.PA + "\n" + c.PB + "\nY\n0\n");
    EXPECT_EQ(screen, kStartScreens + proportions(c.PA, c.PB, "Y") + c.information +
                          kDetailsHead + kMaxLine + ask(kMaxPrompt, "0") + kEndScreen)
        << c.PA << " " << c.PB;
    const std::size_t from = screen.find("INFORMATION CONCERNING");
    EXPECT_FALSE(hasNoNumber(screen.substr(from, screen.find("  ### NOW SPECIFY") - from)))
        << c.PA << " " << c.PB;
  }
}

// --- test details ----------------------------------------------------------

// What the test details left in the spec, and what the screen showed.
struct DetailsOutcome {
  std::string screen;
  simengine::SimulationSpec spec;
  bool completed = false;
  std::string file;  // "RUV.DAT"
};

// Runs the test details alone below whatever stands on the screen, with the
// interim P preset to show whether it is kept.
DetailsOutcome runDetails(const std::string& answers, float presetPInterim = 0) {
  DetailsOutcome outcome;
  Session session(answers);
  EXPECT_EQ(session.run([&](console::Console& con) {
    simengine::SimulatorRun run(con);
    simengine::startUp(run);
    run.spec.criticalPInterim = presetPInterim;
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
  // 501 repeats the maximum's line; 0.11 as interim P repeats the P line, as
  // final P the prompt alone; a negative number of experiments is taken.
  const DetailsOutcome d = runDetails("501\n500\n3\n0.11\n0.1\n0.11\n0.05\n-5\n");
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.screen, kDetailsHead + kMaxLine + ask(kMaxPrompt, "501") + kMaxLine +
                          ask(kMaxPrompt, "500") + kInterimLines + ask(kInterimPrompt, "3") +
                          kPLine + ask(kInterimPPrompt, "0.11") + kPLine +
                          ask(kInterimPPrompt, "0.1") + ask(kFinalPPrompt, "0.11") +
                          ask(kFinalPPrompt, "0.05") + ask(kExperimentsPrompt, "-5"));
  EXPECT_EQ(d.spec.maxSampleSize, 500);
  EXPECT_EQ(d.spec.interimTests, 3);
  EXPECT_EQ(d.spec.interimStep, 125);
  EXPECT_EQ(d.spec.criticalPInterim, 0.1f);
  EXPECT_EQ(d.spec.criticalPFinal, 0.05f);
  EXPECT_EQ(d.spec.experiments, -5);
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
  EXPECT_EQ(d.spec.criticalPInterim, 0.05f);
  EXPECT_EQ(d.spec.criticalPFinal, 0.01f);
}

TEST(RuvbTestDetails, NoInterimTestsSkipTheInterimPButShowItsLine) {
  const DetailsOutcome d = runDetails("100\n0\n0.05\n1000\n", 0.07f);
  ASSERT_TRUE(d.completed);
  EXPECT_EQ(d.screen, kDetailsHead + kMaxLine + ask(kMaxPrompt, "100") + kInterimLines +
                          ask(kInterimPrompt, "0") + kPLine + ask(kFinalPPrompt, "0.05") +
                          ask(kExperimentsPrompt, "1000"));
  EXPECT_EQ(d.spec.interimStep, 100);
  EXPECT_EQ(d.spec.criticalPInterim, 0.07f);  // kept from before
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
      {"70\n0.5\n7\n.05\n.05\n1\n", 7, true},   // below 1 and not 0: one interim test
      {"70\n-2\n9\n.05\n.05\n1\n", 9, true},
      {"70\n2.5\n.05\n.05\n1\n", 20, false},  // 70 / 3.5
      {"1\n1\n1\n.05\n.05\n1\n", 1, true},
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
      "0\n", "\n", "0.5\n", "-3\n",         // maximum sample size below 1
      "50\n2\n0\n",                          // interim P
      "50\n2\n.05\n\n",                      // final P
      "50\n0\n.05\n0\n",                     // number of experiments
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
