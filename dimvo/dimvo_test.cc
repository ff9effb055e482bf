/*
 * Checks the study size dialogue by its exact screen text, blanks and form feeds included. The
 * constants and small builders at the top hold the expected screens, and the tests join them in
 * the order in which a list of typed answers leads through the dialogue. Answers run in-process
 * through a Session, through the separate program, or through both, in which case the two screens
 * must be equal. An answer list has to reach a 0 at a code prompt, because running out of input is
 * a failure with its own tests. Later tests print reports from a prepared state to reach rounding
 * bounds, and give command line options that leave screens out or turn the question round.
 */
#include "dimvo/dimvo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/number_format.h"
#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"

namespace dimvo {
namespace {

using console::testing::Session;

using console::testing::ask;
using console::testing::contains;
using console::testing::lines;

// The blanks before the sign are part of the expected text, since screens are compared character
// by character.
const std::string kSeparator = "                            #";

// Form feeds open the screens in the expected text, so a test sees whether the dialogue started a
// new screen or went on below the old one. Prompts are kept apart from their screens because a
// refused code normally repeats the prompt alone.
const std::string kWelcome =
    "\f" + lines({"   ", "         STUDY SIZE DETERMINATION - PROGRAM 'DIMVO'", kSeparator,
                  "  Welcome to a program which I hope you will like.",
                  "  To profit from it, you should be familiar with concepts",
                  "  like: Error of type I and II, alpha, beta, power.",
                  "  A summary of this theory, a brief guide to the program",
                  "  as well as references are found in the file DIMVO.DOC .", kSeparator,
                  "  *** Please read codelists carefully. Code 0 (zero) stops program.", " "});
const std::string kWelcomePrompt = "  ? ENTER CODE - TO CONTINUE: 1/ EXIT: 0 >";

const std::string kIntroduction =
    "\f" + lines({" ", "                      INTRODUCTION ", kSeparator,
                  "  The program DIMVO computes the study size necessary to attain a set",
                  "  power and level of significance. Three simple designs are covered:",
                  "  1) Two independent samples, collecting measurement data and",
                  "     analysing e.g. averages. Example: Clinical trials.",
                  "  2) Two independent samples, collecting enumeration data and ",
                  "     analysing proportions: Survival studies, case-control studies.",
                  "  3) 'Paired data' design - two observations per unit: Observation",
                  "     at time 1 and time 2, or of a case and its control.", kSeparator,
                  "  Statistical tests based on the t distributions are assumed,",
                  "  where a null hypothesis of no difference is tested",
                  "  against the hypothesis specified by user input data.",
                  "  - For 1) and 3), the result is applicable to rank tests.",
                  "  - 1) is applicable to correlation coefficients etc.", kSeparator});
const std::string kIntroductionPrompt = "  ? ENTER CODE - TO START PROGRAM: 1/ EXIT: 0 >";

// The way into the design menu that whole-session tests share: code 1 at the welcome and code 1 at
// the introduction. In the answers it is the leading "1\n1\n".
const std::string kStart =
    kWelcome + ask(kWelcomePrompt, "1") + kIntroduction + ask(kIntroductionPrompt, "1");

const std::string kDesignMenu =
    "\f" + lines({" ",
                  "             *** CHOICE OF DESIGN *** ",
                  " ",
                  "  WHICH IS YOUR DESIGN? PLEASE NOTE CODES:",
                  " ",
                  "  *** TWO-GROUP DESIGN - comparing..",
                  "   ..AVERAGES (t- and Wilcoxon's two-group test): 1",
                  "   ..PROPORTIONS (Chi2-test, *NO* Yates's corr.): 2",
                  "         ..CORRELATION COEFFICIENTS (r and rank): 3",
                  "                ..CORRELATION COEFFICIENT 'TAU' : 4",
                  "                          .. STANDARD DEVIATIONS: 5",
                  "   ..PROPORTIONS (Chi2-test, *USING* Yates's corr.,",
                  "                        and Fisher's exact test): 6",
                  "  *** PAIRED DESIGN - observing..",
                  "       ..DIFFERENCES (t- and matched-pairs test): 7",
                  "                 .. ENUMERATION (McNEMAR's TEST): 8",
                  "                      .. ENUMERATION (Sign test): 9",
                  "  *** SEQUENTIAL DESIGN: See file DOKRUV2.DOC",
                  " ",
                  "  Note: The designs related to the DOKRUV programs are",
                  "  the first two on this list - Two-group design, comparing",
                  "  averages / proportions, codes 1 and 2.",
                  " "});
const std::string kDesignPrompt = "  ? ENTER DESIGN CODE  >";

const std::string kParameters =
    "\f" + lines({" ", "                  *** CHOICE OF PARAMETERS ***", " ",
                  "  ### Choosing 'ordinary start', you will set program parameters.",
                  "  ### If 'STANDARD' is chosen, the following parameters are used:",
                  "  P = alpha = 0.05 (one-sided test), beta = 0.1 (Power=90%).", " "});
const std::string kParametersPrompt =
    "  ? ENTER - ORDINARY START: 1/ STANDARD 'P' & beta: 9/ EXIT: 0 >";

// The codes leave gaps: 2, 4, 6, 8 and 11 lie between listed ones and have to be refused, not
// moved to a neighbour.
const std::string kBeta =
    "\f" + lines({" ", "          *** SELECTION OF BETA (POWER) *** ", " ",
                  "  Beta is the risk of making an error of type II - failing to ",
                  "  reject a null hypothesis which should have been rejected.",
                  "  Power is the 'inverse' - the chance of avoiding such an error,",
                  "  hence, of accepting an alternative hypothesis which is true.",
                  "  E.g. Beta = 0.1 means Power = 90 %", " ", "                 0.01: 12",
                  "                 0.05: 10", "                 0.1 :  9",
                  "                 0.2 :  7", "                 0.3 :  5",
                  "                 0.4 :  3", "                 0.5 :  1", " "});
const std::string kBetaPrompt = "  ? ENTER BETA CODE >";

const std::string kSidedness =
    "\f" + lines({" ", "               *** ONE OR TWO-SIDED TEST? ***", " ",
                  "  ### Now please select: one- or two-sided test...",
                  "  NOTE: ONE-SIDED TEST is used if CHANGE IN ONE DIRECTION only",
                  "  of measurement or enumeration variable is of interest.", " ",
                  "  * CODES - ONE-SIDED TEST: 1", "            TWO-SIDED TEST: 2", " "});
const std::string kSidednessPrompt = "  ? ENTER CODE >";

const std::string kTwoSidedP =
    "\f" + lines({" ", "        *** CHOICE OF LEVEL OF SIGNIFICANCE (CONFIDENCE) ***", " ",
                  " Level of significance, P, is the risk of making an Error of type I, i.e.",
                  " of rejecting a null hypothesis which should have been accepted.",
                  " 'Confidence' is the inverse, namely the chance of accepting a correct",
                  " null hypothesis.", " E.g. P = 0.05 corresponds to Confidence = 95 per cent",
                  " ", "  P VALUE: WHAT IS YOUR P(= 2*ALPHA)...", "                0.01: 13",
                  "                0.05: 11", "                0.10: 10", " "});

// Kept apart from the codes below, because a refused one-sided P code prints the code list again
// but not this head. The two-sided screen is one constant, as its refusals repeat the prompt and
// nothing else.
const std::string kOneSidedHead =
    "\f" +
    lines({" ", "        *** CHOICE OF LEVEL OF SIGNIFICANCE (CONFIDENCE) ***", " ",
           "  Significance level, P, is the risk of making an Error of type I, i.e.",
           "  of rejecting a null hypothesis which should have been accepted.",
           "  'Confidence' is the inverse, namely the chance of accepting a correct",
           "  null hypothesis.", "  E.g. P = 0.05 corresponds to Confidence = 95 per cent", " "});
const std::string kOneSidedCodes =
    lines({"  P VALUE: WHAT IS YOUR P(= 1*ALPHA)...", "                0.01: 12",
           "                0.05: 10", "                0.10:  9", " "});
const std::string kPPrompt = "  ? ENTER P-VALUE CODE >";

// Printed behind the statistics head for design 8. It is a constant of its own so that a test can
// show it stays away when a refused pair is asked again.
const std::string kMcNemarNote =
    lines({"  Study size calculation for McNemar's test is a bit difficult, as",
           "  only cases with factor present/absent or absent/present (at time 1/at",
           "  time 2) are used for performing the test proper. - Hence, for ",
           "  this study size calculation IGNORE the number of cases expected",
           "  to have factor present/present. Then set proportion 'with factor'",
           "  at time 1 and at time 2, respectively, to obtain the two statistics",
           "  needed for the calculation.",
           "  - For a realistic result, the expected number of present/present ",
           "  cases MUST BE ADDED to suggested study size on paper afterwards. ", " "});

std::string statisticsHead(std::string_view designText, bool mcNemar = false) {
  // The design texts bring two leading blanks of their own, so three blanks stand between the
  // colon and the text. This head is expected once per entry to the statistics; a refused pair
  // goes back to the prompts without it.
  return "\f \n  DESIGN CHOSEN: " + std::string(designText) + "\n" +
         lines({" ", "      *** ENTERING DATA TO SPECIFY ALTERNATIVE HYPOTHESIS ***", " ",
                "  ### You may now specify theoretical values for two statistical numbers",
                "  (statistics). - If these are realistic, the size of study",
                "  recommended by the present program will lead to a chance = power",
                "  that their observed values will be significantly different.", " ",
                "  Values inconsistent with design or algorithm will be rejected.",
                "  Negative values will be rejected.", " "}) +
         (mcNemar ? kMcNemarNote : "");
}

const std::string kAverages =
    "  Two-group design, comparison of averages (two-sample t- and Wilcoxon's test).";
const std::string kProportions =
    "  Two-group design, comparison of proportions, *NO* Yates's correction.";
const std::string kCorrelations =
    "  Two-group design, comparison of correlation coefficients (r and rank).";
const std::string kPairedDifferences =
    "  Paired design, testing differences (t, matched-pairs, sign test).";
const std::string kMcNemar = "  Paired design, enumeration (McNEMAR's test).";

std::string pair(std::string_view S1, std::string_view S2) {
  // The line with a single blank follows the second answer whether the pair is accepted or
  // refused. Two calls in a row therefore describe a refused pair and its repetition with nothing
  // in between.
  return ask("  ? ENTER SMALLER STATISTIC (n.n) or (0.n) >", S1) +
         ask("  ? ENTER LARGER STATISTIC (n.n) or (0.n) >", S2) + " \n";
}

// Advice and prompt are separate because a refused standard deviation repeats the prompt without
// the advice.
const std::string kStandardDeviationAdvice =
    lines({"  ### Below, enter a 'best guess' of the St. Deviation.",
           "  It is critical that the value entered is realistic.",
           "  * If unknown, use expected range / 4, OR run pilot study.",
           "  * For S.D of DIFFERENCES: The value MUST be based on ",
           "    experience, e.g. from a small pilot study. "});
const std::string kSDPrompt = "  ? ENTER BEST GUESS OF S.D (IN PAIRED CASE, S.D OF DIFFERENCES) >";

std::string standardDeviation(std::string_view SD) {
  return kStandardDeviationAdvice + ask(kSDPrompt, SD);
}

const std::string kMeasurementComments =
    lines({"  - Measurement data, averages: The recommendation is conservative",
           "  for t-test as well as for rank test, chosen according to convention.",
           "  Use of log transformation, or rank test in preference of t-test, may",
           "  be needed to ensure power when distributions are positively skewed."});

// The report from its heading to its prompt (without the answer). `middle`
// holds the lines from the P line to the standard deviation line, `comments`
// the lines behind the comment block's first two.
std::string report(std::string_view title, std::string_view alphaClass, std::string_view middle,
                   std::string_view n, std::string_view total, std::string_view comment,
                   std::string_view comments) {
  // Both sizes come in as finished text with their padding, so a caller checks the field width
  // too: "      72" is two blanks and a field of six. A form feed opens the report, and the prompt
  // after it is left to the caller, who knows the answer.
  return "\f" +
         lines({"    *** REPORT - STUDY SIZE - TWO SAMPLES OF THE SAME SIZE ***",
                "                        Program DIMVO"}) +
         "  *** " + std::string(title) + "\n  TEST 'ALPHA CLASS': " + std::string(alphaClass) +
         "\n" + std::string(middle) + "  *** RECOMMENDATIONS:\n" +
         "        MINIMUM SAMPLE SIZE (OR N. OF PAIRS) - n - SHOULD BE:" + std::string(n) + "\n" +
         "        TOTAL STUDY SIZE - 2n - SHOULD BE AT LEAST:" + std::string(total) + "\n" +
         "  COMMENTS: " + std::string(comment) + "\n" +
         "  The approximation may be rough for extreme parameters or study sizes.\n" +
         std::string(comments) +
         lines({"                    *** END OF REPORT ***",
                "  - To print this report use 'Print Screen' key.-"});
}
const std::string kReportPrompt = "  ? ENTER CODE: TO CONTINUE - 1/ EXIT - 0 >";

// Numbers print with a blank in the place of the sign, a blank behind them and no zero before the
// point. That is why two blanks precede .05 and one stands between it and the comma.
const std::string kStandardLine = "  P-VALUE WAS:  .05 , BETA WAS:  .1  AND POWER:  90 %\n";
const std::string kAveragesTitle = "TWO-GROUP DESIGN: MEASUREMENTS - AVERAGES";
const std::string kRobust = "Method is robust to non-normality, but 'S.D.sensitive'.";

// Design 1 with 10, 12 and SD 4 under the standard set.
const std::string kStandardReport =
    report(kAveragesTitle, "ONE-SIDED",
           kStandardLine + "  STATISTICS ENTERED WERE:  10  AND  12 \n" +
               "  STANDARD DEVIATION ENTERED WAS:  4 \n",
           "      72", "     144", kRobust, kMeasurementComments);

// No form feed here: the first showing has "\f \n" before it, added by the tests, while a refused
// continuation code prints this block again on the same screen.
const std::string kContinuationBlock =
    lines({"  *** You may now continue in several ways... ", " ",
           "  CONTINUATION CODES:", "  - Repeat run of program, only entering statistics anew - 1",
           "  - Repeat, with parameters and statistics entered anew. - 2",
           "  - Choose another design............................... - 3",
           "  - Exit ................................................- 0",
           "  ### Conversion to UNEQUAL sample sizes: Please run program ZOLT.",
           "  ### Comparison of one sample to a population: Use the program ZOLT,",
           "  ### making the larger sample very large.", " "});
const std::string kContinuationPrompt = "  ? ENTER CONTINUATION CODE >";

// This screen computes no study size. It turns PB into SB = sqrt(PB * (1 - PB)) and sends the user
// back to the menu with both values for design 7.
const std::string kSignTest =
    "\f" + lines({" ", "  *** DESIGN: PAIRED DESIGN - ENUMERATION - SIGN TEST.", " ",
                  "  The sign test assumes a null hypothesis with known probability",
                  "  of success (PA) equal to 0.5.",
                  "  You must specify an alternative hypotesis with probability of",
                  "  success PB, such that 0.5 < PB < 1.0.",
                  "  Calculate: SB = Square root of PB * (1.0 - PB)...",
                  "  The program will do this for you now."});
const std::string kPBPrompt = "  ? ENTER PB (as 0.nn) >";
const std::string kSignTestAdvice =
    lines({"  You may now go back to the design menu. Select design number 7,",
           "  with a one-sided test. Select alpha and beta as usual.",
           "  Then ENTER for 'SMALLER STATISTIC': 0.5, for 'LARGER STATISTIC': PB,",
           "  for 'S.D. OF DIFFERENCES': SB.",
           "  Then, the resulting 'NUMBER OF PAIRS' is the sought sample size.", " "});
const std::string kSignTestPrompt = "  ? ENTER Code - Go to menu: 1, Exit: 0 >";

// Expected after a 0 at any of the code prompts, and as the very last text on the screen.
const std::string kEnd = lines(
    {"                *** PROGRAM STOPPED BY USER ***",
     " NOTE: All 'normal' use of this program has been thoroughly tested.",
     "    However, there may still be situations where it can go awry.",
     "    Please report irregularities, so that they can be corrected.",
     "                               #", "                  *** NORMAL END OF PROGRAM ***", " "});

// Runs the answers in-process and through the real program, expects the
// same screen and a normal end from both, and returns the screen.
std::string screenOf(const std::string& answers) {
  // The answers must bring the dialogue to its normal end. If they run out first, the status is 1
  // and the first expectation fails, before any screen is compared.
  Session session(answers);
  EXPECT_EQ(session.run(runDimvo), 0) << answers;
  // The separate program runs in a temporary directory made for this call, so one run finds no
  // files left by another.
  console::testing::TempDir dir;
  const auto program = console::testing::runExecutable("dimvo", answers, dir.path());
  EXPECT_EQ(program.status, 0) << answers;
  // Comparing the two screens here lets the callers check the in-process text alone and still
  // cover the separate program.
  EXPECT_EQ(program.output, session.screen()) << answers;
  return session.screen();
}

// --- whole sessions through the real program -------------------------------

std::string runProgram(const std::string& answers) {
  // Runs the separate program alone; the callers compare its output with a complete expected
  // session, so no in-process run is needed beside it.
  console::testing::TempDir dir;
  const auto result = console::testing::runExecutable("dimvo", answers, dir.path());
  EXPECT_EQ(result.status, 0);
  return result.output;
}

TEST(DimvoProgram, StandardSetWithContinuationCodesFiveAndOne) {
  // Code 5 prints the block again below; code 1 asks the statistics again
  // with the same design and parameters, here first with a refused pair.
  const std::string screen = runProgram("1\n1\n1\n9\n10\n12\n4\n1\n5\n1\n12\n10\n10\n12\n4\n0\n");
  // The answers up to the first report are 1, 1 for the opening screens, 1 for the design, 9 for
  // the standard set, then 10, 12 and 4. The second report must equal the first, which shows that
  // neither the refused pair 12 and 10 nor the repeated run left anything behind in the kept
  // state.
  EXPECT_EQ(screen, kStart + kDesignMenu + ask(kDesignPrompt, "1") + kParameters +
                        ask(kParametersPrompt, "9") + statisticsHead(kAverages) + pair("10", "12") +
                        standardDeviation("4") + kStandardReport + ask(kReportPrompt, "1") +
                        "\f \n" + kContinuationBlock + ask(kContinuationPrompt, "5") +
                        kContinuationBlock + ask(kContinuationPrompt, "1") +
                        statisticsHead(kAverages) + pair("12", "10") + pair("10", "12") +
                        standardDeviation("4") + kStandardReport + ask(kReportPrompt, "0") + kEnd);
}

TEST(DimvoProgram, OrdinaryStartTwoSidedThenAnotherDesign) {
  // Continuation code 2 keeps design 1 and asks the parameters; code 3 goes
  // to the design menu, and the correlation design's report has no standard
  // deviation line.
  const std::string screen =
      runProgram("1\n1\n1\n9\n10\n12\n4\n1\n2\n1\n12\n2\n11\n10\n12\n4\n1\n3\n3\n9\n0.3\n0.5\n0\n");
  // With P 0.05 two-sided and beta 0.01 the normal quantiles are 1.960 and 2.326. Their sum
  // squared is 18.37, times 2 * 4^2 / 2^2 = 8 gives 147.0, and the 3 units this design adds make
  // 150.
  const std::string twoSidedReport =
      report(kAveragesTitle, "TWO-SIDED",
             "  P-VALUE WAS:  .05 , BETA WAS:  .01  AND POWER:  99 %\n"
             "  STATISTICS ENTERED WERE:  10  AND  12 \n"
             "  STANDARD DEVIATION ENTERED WAS:  4 \n",
             "     150", "     300", kRobust, kMeasurementComments);
  // This report follows two runs of design 1 in the same session. A standard deviation of 4 is
  // still left from them, yet no such line may appear, because this design does not ask for one.
  const std::string correlationReport =
      report("TWO-GROUP DESIGN: MEASUREMENTS - CORRELATION COEFFICIENTS", "ONE-SIDED",
             kStandardLine + "  STATISTICS ENTERED WERE:  .3  AND  .5 \n", "     304", "     608",
             "The method is NOT robust against non-normality.",
             lines({"  If data are non-Gaussian, add 10 to 20 % to recommended study size,",
                    "  and use rank correlation coefficient."}));
  // The parameter screens differ between the runs: continuation code 2 meets an ordinary start
  // with all its screens, while the run after code 3 takes 9 and goes straight to the statistics.
  // The standard set must then replace the two-sided 0.05 and beta 0.01 of the run before.
  EXPECT_EQ(screen, kStart + kDesignMenu + ask(kDesignPrompt, "1") + kParameters +
                        ask(kParametersPrompt, "9") + statisticsHead(kAverages) + pair("10", "12") +
                        standardDeviation("4") + kStandardReport + ask(kReportPrompt, "1") +
                        "\f \n" + kContinuationBlock + ask(kContinuationPrompt, "2") + kParameters +
                        ask(kParametersPrompt, "1") + kBeta + ask(kBetaPrompt, "12") + kSidedness +
                        ask(kSidednessPrompt, "2") + kTwoSidedP + ask(kPPrompt, "11") +
                        statisticsHead(kAverages) + pair("10", "12") + standardDeviation("4") +
                        twoSidedReport + ask(kReportPrompt, "1") + "\f \n" + kContinuationBlock +
                        ask(kContinuationPrompt, "3") + kDesignMenu + ask(kDesignPrompt, "3") +
                        kParameters + ask(kParametersPrompt, "9") + statisticsHead(kCorrelations) +
                        pair("0.3", "0.5") + correlationReport + ask(kReportPrompt, "0") + kEnd);
}

TEST(DimvoProgram, SignTestThenPairedDesign) {
  const std::string screen = runProgram("1\n1\n9\n0.75\n1\n7\n9\n0.5\n0.75\n0.4330127\n1\n0\n");
  // For PB 0.75 the screen gives SB = sqrt(0.75 * 0.25) = 0.4330127. Entered in design 7 with 0.5
  // and 0.75, the squared ratio of deviation to difference is 0.1875 / 0.0625 = 3, so the formula
  // gives 3 * 8.56 = 25.7 pairs before the design's added units bring it to 29. The total is still
  // printed as twice that, 58.
  EXPECT_EQ(
      screen,
      kStart + kDesignMenu + ask(kDesignPrompt, "9") + kSignTest + ask(kPBPrompt, "0.75") +
          "  Result: SB = .4330127 \n" + kSignTestAdvice + ask(kSignTestPrompt, "1") + kDesignMenu +
          ask(kDesignPrompt, "7") + kParameters + ask(kParametersPrompt, "9") +
          statisticsHead(kPairedDifferences) + pair("0.5", "0.75") +
          standardDeviation("0.4330127") +
          report("PAIRED DESIGN: MEASUREMENTS - AVERAGES & ENUMERATION - SIGN TEST", "ONE-SIDED",
                 kStandardLine + "  STATISTICS ENTERED WERE:  .5  AND  .75 \n" +
                     "  STANDARD DEVIATION ENTERED WAS:  .4330127 \n",
                 "      29", "      58", kRobust, kMeasurementComments) +
          ask(kReportPrompt, "1") + "\f \n" + kContinuationBlock + ask(kContinuationPrompt, "0") +
          kEnd);
}

TEST(DimvoProgram, McNemarNoteShownOnce) {
  // A refused pair asks both statistics again without repeating the note.
  const std::string screen = runProgram("1\n1\n8\n9\n0.005\n0.4\n0.2\n0.4\n0\n");
  // The first pair is refused for its 0.005, which lies too close to 0 for this design; 0.2 and
  // 0.4 are then taken. No standard deviation is asked, so the report comes straight after the
  // second pair.
  EXPECT_EQ(screen,
            kStart + kDesignMenu + ask(kDesignPrompt, "8") + kParameters +
                ask(kParametersPrompt, "9") + statisticsHead(kMcNemar, true) +
                pair("0.005", "0.4") + pair("0.2", "0.4") +
                report("PAIRED DESIGN: ENUMERATION - 'McNEMAR's TEST'", "ONE-SIDED",
                       kStandardLine + "  STATISTICS ENTERED WERE:  .2  AND  .4 \n", "     135",
                       "     270",
                       "  Yates's correction *ASSUMED*. Sample size (and test) is conservative.",
                       "  Remember to add 'present/present' cases.\n") +
                ask(kReportPrompt, "0") + kEnd);
}

TEST(DimvoProgram, EndOfInputEndsWithAFailure) {
  console::testing::TempDir dir;
  // The input stops after the smaller statistic, in the middle of a pair, so the read that fails
  // is not at a code prompt.
  const auto result = console::testing::runExecutable("dimvo", "1\n1\n1\n9\n10\n", dir.path());
  EXPECT_NE(result.status, 0);
  // The message starts on a line of its own: a line end closes the open prompt first.
  EXPECT_TRUE(contains(result.output,
                       "  ? ENTER LARGER STATISTIC (n.n) or (0.n) >\n"
                       "Input past end of file\n"));
}

// --- in-process dialogue -----------------------------------------------------

const std::string kToDesign = "1\n1\n";
// Leads to the report of the standard case and stops just before the answer to its prompt, so a
// test can append what it wants to type there.
const std::string kStandardDesignOne = "1\n1\n1\n9\n10\n12\n4\n";

// An empty answer counts as zero, so pressing Enter at a code prompt leaves the program just as 0
// does.
TEST(Dimvo, ZeroOrEmptyAnswerAtEveryCodePromptEnds) {
  struct Case {
    const char* where;
    std::string before;  // answers that lead to the prompt
    std::string prompt;
  };
  // The answers in front of a prompt must all be accepted, or the tested answer would land at an
  // earlier prompt. The sign test needs PB 0.75 first, because its own first question takes a
  // probability and not a code.
  const Case cases[] = {
      {"welcome", "", kWelcomePrompt},
      {"introduction", "1\n", kIntroductionPrompt},
      {"design", kToDesign, kDesignPrompt},
      {"parameters", kToDesign + "1\n", kParametersPrompt},
      {"beta", kToDesign + "1\n1\n", kBetaPrompt},
      {"sidedness", kToDesign + "1\n1\n9\n", kSidednessPrompt},
      {"two-sided P", kToDesign + "1\n1\n9\n2\n", kPPrompt},
      {"one-sided P", kToDesign + "1\n1\n9\n1\n", kPPrompt},
      {"report", kStandardDesignOne, kReportPrompt},
      {"continuation", kStandardDesignOne + "1\n", kContinuationPrompt},
      {"sign test", kToDesign + "9\n0.75\n", kSignTestPrompt},
  };
  for (const Case& c : cases) {
    // The third form shows that zero is recognised by its value and not by its spelling: blanks
    // around it and a decimal part make no difference.
    for (const char* answer : {"0", "", " 0.0 "}) {
      const std::string screen = screenOf(c.before + answer + "\n");
      EXPECT_TRUE(contains(screen, ask(c.prompt, answer) + kEnd))
          << c.where << " '" << answer << "'";
      // The distance from the last showing of the end text to the end of the screen equals its own
      // length only if nothing is printed after it.
      EXPECT_EQ(screen.size() - screen.rfind(kEnd), kEnd.size()) << c.where;
    }
  }
}

// The one-sided P screen is the exception in this table: there the code list comes back with the
// prompt.
TEST(Dimvo, OtherAnswersAskAgainWithThePromptAlone) {
  struct Case {
    const char* where;
    std::string answers;
    std::string expected;
  };
  // The refused codes are chosen next to valid ones. For beta they are gaps in the list and 13,
  // just above its highest code; for the two P screens they include codes that are valid on the
  // other list. Text that is not one number, such as abc or 1,5, gets "Redo from start" before the
  // prompt, which an unlisted number does not.
  const Case cases[] = {
      {"welcome", "2\n-1\n0\n",
       ask(kWelcomePrompt, "2") + ask(kWelcomePrompt, "-1") + ask(kWelcomePrompt, "0")},
      {"introduction", "1\n5\n0\n", ask(kIntroductionPrompt, "5") + ask(kIntroductionPrompt, "0")},
      {"design 10 and -1", kToDesign + "10\n-1\n0\n",
       ask(kDesignPrompt, "10") + ask(kDesignPrompt, "-1") + ask(kDesignPrompt, "0")},
      {"parameters", kToDesign + "1\n2\n0\n",
       ask(kParametersPrompt, "2") + ask(kParametersPrompt, "0")},
      {"beta", kToDesign + "1\n1\n2\n4\n6\n8\n11\n13\n-1\n0\n",
       ask(kBetaPrompt, "2") + ask(kBetaPrompt, "4") + ask(kBetaPrompt, "6") +
           ask(kBetaPrompt, "8") + ask(kBetaPrompt, "11") + ask(kBetaPrompt, "13") +
           ask(kBetaPrompt, "-1") + ask(kBetaPrompt, "0")},
      {"sidedness", kToDesign + "1\n1\n9\n3\n-1\n0\n",
       ask(kSidednessPrompt, "3") + ask(kSidednessPrompt, "-1") + ask(kSidednessPrompt, "0")},
      {"two-sided P 12 and 9", kToDesign + "1\n1\n9\n2\n12\n9\n14\n0\n",
       ask(kPPrompt, "12") + ask(kPPrompt, "9") + ask(kPPrompt, "14") + ask(kPPrompt, "0")},
      {"one-sided P 8 and 11", kToDesign + "1\n1\n9\n1\n8\n11\n0\n",
       kOneSidedHead + kOneSidedCodes + ask(kPPrompt, "8") + kOneSidedCodes + ask(kPPrompt, "11") +
           kOneSidedCodes + ask(kPPrompt, "0")},
      {"report", kStandardDesignOne + "2\n0\n", ask(kReportPrompt, "2") + ask(kReportPrompt, "0")},
      {"sign test", kToDesign + "9\n0.75\n3\n0\n",
       ask(kSignTestPrompt, "3") + ask(kSignTestPrompt, "0")},
      {"not a number", kToDesign + "abc\n1,5\n0\n",
       ask(kDesignPrompt, "abc") + "Redo from start\n" + ask(kDesignPrompt, "1,5") +
           "Redo from start\n" + ask(kDesignPrompt, "0")},
  };
  for (const Case& c : cases) {
    // The end text directly behind the expected prompts shows that the refused answers had no
    // later effect: the closing 0 still ends the program at that same prompt.
    EXPECT_TRUE(contains(screenOf(c.answers), c.expected + kEnd)) << c.where;
  }
}

// The report of a standard-set run of design 1 after the given parameter answers.
std::string reportAfter(const std::string& parameterAnswers) {
  // The given answers start at the choice of parameters and must lead to the statistics. The rest
  // is fixed: 10, 12 and a standard deviation of 4, then 0 at the report.
  const std::string screen = screenOf(kToDesign + "1\n" + parameterAnswers + "10\n12\n4\n0\n");
  const auto start = screen.find("    *** REPORT");
  // Without a report the whole screen is returned, so the failure message of the caller shows
  // where the dialogue went instead.
  return start == std::string::npos ? screen : screen.substr(start);
}

TEST(Dimvo, CodesTakeTheirRows) {
  struct Case {
    const char* what;
    std::string answers;
    std::string lines;
  };
  // The first case is an ordinary start with beta code 1, the lowest on its list, then one-sided
  // with P code 10, giving beta 0.5 and P 0.05. The second takes beta code 9 and the one-sided P
  // code 12, which is 0.01. Power is the rest to 100: beta 0.5 prints as 50 %.
  const Case cases[] = {
      {"beta 1", "1\n1\n1\n10\n", "  P-VALUE WAS:  .05 , BETA WAS:  .5  AND POWER:  50 %\n"},
      {"one-sided 12", "1\n9\n1\n12\n",
       "  TEST 'ALPHA CLASS': ONE-SIDED\n  P-VALUE WAS:  .01 , BETA WAS:  .1  AND POWER:  90 %\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(contains(reportAfter(c.answers), c.lines)) << c.what << "\n"
                                                           << reportAfter(c.answers);
  }
}

// A code with a fraction names no entry of its list: it is asked again as a
// code out of range is, never taken as a neighbouring row (1.5 at the
// sidedness prompt once opened the two-sided P screen and reported
// "ONE-SIDED"; 7.5 at the design menu computed two groups).
TEST(Dimvo, CodesWithAFractionAreAskedAgain) {
  struct Case {
    const char* where;
    std::string answers;
    std::string expected;
  };
  // 0.3 and 0.5 also guard the exit: they must not be cut or rounded to 0, which would end the
  // program. The others lie between two codes, such as 9.4 between 9 and 10, or 11.5 just above a
  // listed one. At the one-sided P prompt the code list comes back, as for other refused codes.
  const Case cases[] = {
      {"design", kToDesign + "1.5\n7.5\n0\n",
       ask(kDesignPrompt, "1.5") + ask(kDesignPrompt, "7.5") + ask(kDesignPrompt, "0")},
      {"beta", kToDesign + "1\n1\n9.4\n0.3\n0\n",
       ask(kBetaPrompt, "9.4") + ask(kBetaPrompt, "0.3") + ask(kBetaPrompt, "0")},
      {"sidedness", kToDesign + "1\n1\n9\n1.5\n0.5\n0\n",
       ask(kSidednessPrompt, "1.5") + ask(kSidednessPrompt, "0.5") + ask(kSidednessPrompt, "0")},
      {"two-sided P", kToDesign + "1\n1\n9\n2\n11.5\n0\n",
       ask(kPPrompt, "11.5") + ask(kPPrompt, "0")},
      {"one-sided P", kToDesign + "1\n1\n9\n1\n9.5\n0\n",
       kOneSidedCodes + ask(kPPrompt, "9.5") + kOneSidedCodes + ask(kPPrompt, "0")},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(contains(screenOf(c.answers), c.expected + kEnd)) << c.where;
  }
}

// The cases cover rules shared by the designs, such as the order of the two values, and ranges
// that belong to single designs.
TEST(Dimvo, RefusedStatisticsAreAskedAgain) {
  // A refused pair gets both prompts again, with nothing in between.
  struct Case {
    // `accepted` holds the answers from the second try up to the report. Design 1 needs three of
    // them, since it also asks for the standard deviation; the other designs in the table need
    // two.
    const char* what;
    std::string design;
    std::string S1, S2;  // the refused pair
    std::string accepted;
  };
  // Equal values are refused because their difference of 0 would be the divisor. Two empty answers
  // read as 0 and 0 and fall under the same rule. For McNemar's test the sum counts as well: 0.5 +
  // 0.8 = 1.3 is refused although both lie within range, while 0.2 + 0.4 = 0.6 passes.
  const Case cases[] = {
      {"equal", "1", "10", "10", "10\n12\n4\n"},
      {"reversed", "1", "12", "10", "10\n12\n4\n"},
      {"negative", "5", "-1", "5", "4\n5\n"},
      {"both empty", "5", "", "", "4\n5\n"},
      {"proportion above 1", "2", "0.3", "1.2", "0.3\n0.5\n"},
      {"tau above 1", "4", "0.3", "1.2", "0.3\n0.5\n"},
      {"proportion above 1, Yates", "6", "0.3", "1.2", "0.3\n0.5\n"},
      {"correlation 0.995", "3", "0.3", "0.995", "0.3\n0.5\n"},
      {"McNemar 0.005", "8", "0.005", "0.5", "0.2\n0.4\n"},
      {"McNemar 0.995", "8", "0.5", "0.995", "0.2\n0.4\n"},
      {"McNemar proportions summing above 1", "8", "0.5", "0.8", "0.2\n0.4\n"},
      {"proportions 0 and 1", "2", "0", "1", "0.3\n0.5\n"},
      {"proportions 0 and 1, Yates", "6", "0", "1", "0.3\n0.5\n"},
  };
  for (const Case& c : cases) {
    const std::string screen =
        screenOf(kToDesign + c.design + "\n9\n" + c.S1 + "\n" + c.S2 + "\n" + c.accepted + "0\n");
    // The first accepted answer is cut out to build the prompt that must follow the refused pair
    // at once, with no message or new head between them.
    const std::size_t next = c.accepted.find('\n');
    const std::string secondS1 = c.accepted.substr(0, next);
    EXPECT_TRUE(contains(
        screen, pair(c.S1, c.S2) + ask("  ? ENTER SMALLER STATISTIC (n.n) or (0.n) >", secondS1)))
        << c.what;
    // Shows that the second try was taken and led to a report, so the refusal does not merely
    // repeat the question.
    EXPECT_TRUE(contains(screen, "*** END OF REPORT ***")) << c.what;
  }
  // Proportions 0 and 1 are refused at P 0.01 too, where the corrections
  // would not divide by the first n of 0.
  const std::string strict = screenOf(kToDesign + "2\n1\n9\n2\n13\n0\n1\n0.3\n0.5\n0\n");
  // The form feed directly after the accepted pair is the start of the report: a design for
  // proportions asks for no standard deviation.
  EXPECT_TRUE(contains(strict, pair("0", "1") + pair("0.3", "0.5") + "\f"));
  // The same pair needs 104 units under the standard set. The stricter two-sided P of 0.01 at the
  // same beta of 0.1 raises that to 182, so the number also shows that the chosen level was used.
  EXPECT_TRUE(contains(strict, "SHOULD BE:     182\n"));
}

TEST(Dimvo, StandardDeviationMustBeAboveZero) {
  // Three answers are refused in turn: -1, 0 and the empty one, which reads as 0. After them 4 is
  // taken and the usual 72 units result.
  const std::string screen = screenOf(kToDesign + "1\n9\n10\n12\n-1\n0\n\n4\n0\n");
  // The advice stands once in front of four prompts, and the form feed after the last one starts
  // the report.
  EXPECT_TRUE(contains(screen, kStandardDeviationAdvice + ask(kSDPrompt, "-1") +
                                   ask(kSDPrompt, "0") + ask(kSDPrompt, "") + ask(kSDPrompt, "4") +
                                   "\f"));
  EXPECT_TRUE(contains(screen, "SHOULD BE:      72\n"));
  // A small standard deviation that the calculation took is reported too.
  const std::string small = screenOf(kToDesign + "7\n9\n0.001\n0.002\n0.0005\n0\n");
  // Values this small must keep their digits in the report and not print as 0, and the line for
  // the standard deviation must not be dropped because its value is close to zero.
  EXPECT_TRUE(contains(small,
                       "  STATISTICS ENTERED WERE:  .001  AND  .002 \n"
                       "  STANDARD DEVIATION ENTERED WAS:  .0005 \n"
                       "  *** RECOMMENDATIONS:\n"));
}

TEST(Dimvo, EffectTooSmallForSinglePrecisionAsksTheStatisticsAgain) {
  // 1e30 passes as a standard deviation, since it is above zero and fits a float. Its square,
  // 1e60, is far beyond the largest float of about 3.4e38, so the study size cannot be formed.
  const std::string screen = screenOf(kToDesign + "1\n9\n1\n2\n1e30\n10\n12\n4\n0\n");
  // The dialogue goes back to the pair and not just to the standard deviation, because a change in
  // any of the three can cure the case. The advice comes again with it.
  EXPECT_TRUE(contains(screen, pair("1", "2") + standardDeviation("1e30") + pair("10", "12") +
                                   standardDeviation("4") + "\f"));
  // Neither infinity nor an undefined number may reach the screen on the way to the second try.
  EXPECT_FALSE(contains(screen, "inf"));
  EXPECT_FALSE(contains(screen, "nan"));
}

TEST(Dimvo, SignTestProbabilityOutsideZeroToOneIsAskedAgain) {
  const std::string screen = screenOf(kToDesign + "9\n1.5\n-0.2\n\n0\n");
  // 1.5 and -0.2 would put a negative number under the root, so they are asked again. The empty
  // answer reads as 0, which is within the range and gives sqrt(0 * 1) = 0.
  EXPECT_TRUE(contains(screen, ask(kPBPrompt, "1.5") + ask(kPBPrompt, "-0.2") + ask(kPBPrompt, "") +
                                   "  Result: SB = 0 \n" + kSignTestAdvice));
  const std::string edge = screenOf(kToDesign + "9\n1\n0\n");
  // The upper bound belongs to the range too: sqrt(1 * 0) = 0 as well.
  EXPECT_TRUE(contains(edge, ask(kPBPrompt, "1") + "  Result: SB = 0 \n"));
}

TEST(Dimvo, WarningsForSmallStudiesOfProportions) {
  const std::string kSmall = "  ### SMALL STUDY (sample sizes less than 70 units) - ! \n";
  const std::string kHighRisk = "  ### HIGH RISK of SMALL SUB-GROUPS (< 5 units) - ! \n";
  const std::string kFisher =
      lines({"  If significance conservatism is important, use of Fisher's exact",
             "  test is indicated when numbers are 'small'. Sample sizes should then",
             "  be calculated as for chi2-test USING Yates's correction."});
  // Fixed lines in front of the warnings; together with the advice on Fisher's exact test behind
  // them they frame the place where a warning may stand. With no warning the two must touch.
  const std::string kGeneral =
      "  COMMENTS: Actual P may be aberrant when numbers are 'small'.\n"
      "  The approximation may be rough for extreme parameters or study sizes.\n";
  struct Case {
    const char* what;
    std::string design, S1, S2;
    std::string n;
    std::string warnings;
  };
  // With 40 units at 0.05 about 2 are expected to have the factor. With 23 units at 0.9 only about
  // 2.3 are expected to be without it, so a proportion near 1 is as risky as one near 0. With 104
  // units the smallest group is 104 * 0.3 = 31.2, and neither warning appears.
  const Case cases[] = {
      {"first count below 7", "2", "0.05", "0.3", "      40", kSmall + kHighRisk},
      {"second count below 7", "2", "0.5", "0.9", "      23", kSmall + kHighRisk},
      {"neither", "2", "0.3", "0.5", "     104", ""},
  };
  for (const Case& c : cases) {
    const std::string screen =
        screenOf(kToDesign + c.design + "\n9\n" + c.S1 + "\n" + c.S2 + "\n0\n");
    EXPECT_TRUE(contains(screen, "SHOULD BE:" + c.n + "\n")) << c.what;
    // Joining the three parts checks their order and also that the third case has nothing between
    // the fixed lines, which a search for the warnings alone would miss.
    EXPECT_TRUE(contains(screen, kGeneral + c.warnings + kFisher)) << c.what;
  }
  // Design 6 never warns, however small its study.
  const std::string yates = screenOf(kToDesign + "6\n9\n0.05\n0.9\n0\n");
  EXPECT_TRUE(contains(yates,
                       "  COMMENTS:   Fisher's exact test is used increasingly instead of "
                       "Yates's correction.\n"
                       "  The approximation may be rough for extreme parameters or study "
                       "sizes.\n"
                       "                    *** END OF REPORT ***\n"));
}

// The report of a crafted calculation, for the rounding and the bounds.
std::string reportOf(float designCode, DesignInputs inputs, float n) {
  // The state is filled by hand in the order the dialogue would fill it, since the report reads
  // all of it: the design for title and comments, the parameters, the inputs and the result.
  DimvoState state;
  state.designCode = designCode;
  state.testParameters = standardSet();
  state.designInputs = inputs;
  // The result is dereferenced at once, so the inputs must be ones the design can calculate. A
  // true calculation fills the result, and the next line replaces just n, which allows sizes that
  // would be hard to hit exactly through typed statistics.
  state.studySizeResult = *computeStudySize(designCode, state.testParameters, inputs);
  state.studySizeResult.n = n;
  Session session;
  // The session has no answers because the report itself asks nothing; its prompt belongs to the
  // dialogue. The program is ended by hand after it.
  session.run([&](console::Console& con) {
    printReport(con, state);
    con.endProgram();
  });
  return session.screen();
}

TEST(Dimvo, ReportRoundsHalvesToEven) {
  struct Case {
    float n;
    const char* size;
    const char* total;
  };
  // The size is rounded first and the total is twice the rounded size: 72.5 gives 72 and 144, not
  // 145, and 109619.46 gives 219238, although twice the unrounded value would round to 219239.
  // Halves go to the even neighbour, so 72.5 falls and 73.5 rises. A number wider than the six
  // places of the field is printed in full behind a percent sign.
  const Case cases[] = {
      {72.5f, "      72", "     144"},
      {73.5f, "      74", "     148"},
      {71.51f, "      72", "     144"},
      {109619.46f, "  109619", "  219238"},        // beyond a 16-bit whole number
      {2.5e9f, "  %2500000000", "  %5000000000"},  // wider than the field
  };
  for (const Case& c : cases) {
    const std::string screen = reportOf(1, {10, 12, 4}, c.n);
    EXPECT_TRUE(contains(
        screen, std::string("        MINIMUM SAMPLE SIZE (OR N. OF PAIRS) - n - SHOULD BE:") +
                    c.size + "\n        TOTAL STUDY SIZE - 2n - SHOULD BE AT LEAST:" + c.total +
                    "\n"))
        << c.n << "\n"
        << screen;
  }
  // Far beyond the field the template's exponent form is used, never a
  // wrapped or negative number.
  const std::string screen = reportOf(1, {10, 12, 4}, 2.5e10f);
  // The expected text comes from the same formatter, so this checks which values reach it, the
  // size and its double, and not how the exponent form looks. The last expectation pins down the
  // percent sign that marks a number too wide for its field.
  EXPECT_TRUE(contains(screen, "SHOULD BE:" + console::formatTemplate("  ######", 2.5e10f) + "\n"));
  EXPECT_TRUE(contains(screen, "AT LEAST:" + console::formatTemplate("  ######", 5e10f) + "\n"));
  EXPECT_TRUE(contains(screen, "SHOULD BE:  %")) << screen;
}

TEST(Dimvo, SmallStudyBoundIsSeventyUnits) {
  // Large proportions keep the high-risk line out of the way.
  const std::string kSmall = "  ### SMALL STUDY (sample sizes less than 70 units) - ! \n";
  // The bound is applied to the rounded size, so the text and the printed number agree: 69.4
  // prints as 69 and warns.
  EXPECT_TRUE(contains(reportOf(2, {0.3f, 0.5f, -1}, 69.4f), kSmall));
  EXPECT_FALSE(contains(reportOf(2, {0.3f, 0.5f, -1}, 69.5f), kSmall));  // rounds to 70
  EXPECT_FALSE(contains(reportOf(2, {0.3f, 0.5f, -1}, 70), kSmall));
  // Design 8 shares the warning with design 2, while design 6 stays silent even at 20 units.
  EXPECT_TRUE(contains(reportOf(8, {0.2f, 0.4f, -1}, 60), kSmall));
  EXPECT_FALSE(contains(reportOf(6, {0.3f, 0.5f, -1}, 20), kSmall));
}

TEST(Dimvo, LargeResultThroughTheWholeDialogue) {
  // The difference of 0.05 makes the factor 2 * (4 / 0.05)^2 = 12800, and times 8.56 that is
  // nearly 110000 units. A float holds 10.05 as slightly more, which takes almost one unit off the
  // exact result, so the expected number depends on single precision.
  const std::string screen = screenOf(kToDesign + "1\n9\n10\n10.05\n4\n0\n");
  EXPECT_TRUE(contains(screen, "SHOULD BE:  109619\n"));
  EXPECT_TRUE(contains(screen, "AT LEAST:  219238\n"));
}

TEST(Dimvo, EndOfInputEndsWithoutSpinning) {
  // The inputs stop at different kinds of question: the very first prompt, the standard deviation,
  // PB, the continuation codes, and the P code after a refused 8. Each of these asks again on a
  // bad answer, so a missing answer must end the loop and not count as one more bad answer.
  for (const std::string& answers : {std::string(), kToDesign + "1\n9\n10\n12\n", kToDesign + "9\n",
                                     kStandardDesignOne + "1\n", kToDesign + "1\n1\n9\n1\n8\n"}) {
    Session session(answers);
    // The status is 1, apart from the 0 of a normal end and the 2 of a refused command line.
    EXPECT_EQ(session.run(runDimvo), 1) << answers;
    // Part of the prompt is in the expected text to show that the message comes straight after the
    // question left open.
    EXPECT_TRUE(contains(session.screen(), ">\nInput past end of file\n")) << answers;
    console::testing::TempDir dir;
    const auto program = console::testing::runExecutable("dimvo", answers, dir.path());
    EXPECT_NE(program.status, 0) << answers;
    EXPECT_EQ(program.output, session.screen()) << answers;
  }
}

// --- the command line's settings and questions ---------------------------

// Runs the answers in-process with the options and through the real
// program with the same command line; expects the same screen and a normal
// end from both, and returns the screen.
std::string screenWith(const std::vector<std::string>& arguments, const std::string& answers) {
  std::vector<console::OptionValue> values;
  // The arguments are taken as pairs of name and value in separate elements. A joined form such as
  // "--power=85" would shift the pairing, so the callers must not use it here; a last name without
  // a value would be left out.
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    values.push_back({arguments[i], arguments[i + 1]});
  }
  // The options are read from the same list that the separate program gets as its command line, so
  // both runs have equal settings. An empty complaint means that the values were accepted.
  const OptionsReading reading = readDimvoOptions(values);
  EXPECT_EQ(reading.complaint, "");
  Session session(answers);
  EXPECT_EQ(session.run([&](console::Console& con) { runDimvoWithOptions(con, reading.options); }),
            0)
      << answers;
  console::testing::TempDir dir;
  const auto program = console::testing::runCommand("dimvo", arguments, answers, dir.path());
  EXPECT_EQ(program.status, 0) << answers;
  // Accepted options leave the error output empty; what the program has to say about them appears
  // on the screen.
  EXPECT_EQ(program.errors, "");
  EXPECT_EQ(program.output, session.screen()) << answers;
  return session.screen();
}

// The report's head down to its statistics, under the averages' title.
std::string averagesHead(std::string_view alphaClass, std::string_view parameterLine) {
  // The line with P, beta and power is passed in, because it changes with the question: if the
  // power is what the report answers, the line ends after P.
  return "\f" +
         lines({"    *** REPORT - STUDY SIZE - TWO SAMPLES OF THE SAME SIZE ***",
                "                        Program DIMVO"}) +
         "  *** " + kAveragesTitle + "\n  TEST 'ALPHA CLASS': " + std::string(alphaClass) + "\n" +
         std::string(parameterLine);
}

TEST(DimvoOptions, EverySettingGivenLeavesTheParameterScreensOut) {
  // Straight from the design to the statistics; the report states the
  // settings as it states the coded ones.
  const std::string screen = screenWith({"--level", "0.025", "--sided", "1", "--power", "85"},
                                        kToDesign + "1\n10\n12\n4\n0\n");
  // The choice of parameters is gone as well, since with all three settings given it has nothing
  // left to decide. The quantiles 1.960 and 1.036 add up to 2.996, squared 8.98, times 8 gives
  // 71.8, and the design's 3 units bring it to 74.8, printed as 75.
  EXPECT_EQ(screen, kStart + kDesignMenu + ask(kDesignPrompt, "1") + statisticsHead(kAverages) +
                        pair("10", "12") + standardDeviation("4") +
                        report(kAveragesTitle, "ONE-SIDED",
                               "  P-VALUE WAS:  .025 , BETA WAS:  .15  AND POWER:  85 %\n"
                               "  STATISTICS ENTERED WERE:  10  AND  12 \n"
                               "  STANDARD DEVIATION ENTERED WAS:  4 \n",
                               "      75", "     150", kRobust, kMeasurementComments) +
                        ask(kReportPrompt, "0") + kEnd);
}

TEST(DimvoOptions, SettingsNotGivenAreAskedAsWithoutOptions) {
  // `answers` begins at the choice of parameters, and `screens` lists what must then appear up to
  // the statistics head. A screen that is wrongly shown or left out breaks the joined text.
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string answers;  // from the choice of parameters to the report
    std::string screens;  // expected from the choice of parameters on
    std::string reportLine;
  };
  // Code 9 fills in the values the command line leaves open and does not replace given ones: with
  // "--sided 2 --power 80" the P of 0.05 remains but counts as two-sided. In the last case the
  // level must stay below a power of 5 %. That refuses code 9 with its 0.05, then the P codes for
  // 0.10 and 0.05, until 0.01 is taken.
  const Case cases[] = {
      {"a power: no beta screen",
       {"--power", "85"},
       "1\n1\n10\n",
       kParameters + ask(kParametersPrompt, "1") + kSidedness + ask(kSidednessPrompt, "1") +
           kOneSidedHead + kOneSidedCodes + ask(kPPrompt, "10") + statisticsHead(kAverages),
       "  P-VALUE WAS:  .05 , BETA WAS:  .15  AND POWER:  85 %\n"},
      {"a level: no P screen",
       {"--level", "0.025"},
       "1\n9\n2\n",
       kParameters + ask(kParametersPrompt, "1") + kBeta + ask(kBetaPrompt, "9") + kSidedness +
           ask(kSidednessPrompt, "2") + statisticsHead(kAverages),
       "  TEST 'ALPHA CLASS': TWO-SIDED\n  P-VALUE WAS:  .025 , BETA WAS:  .1  AND POWER:  90 %\n"},
      {"the sidedness: no sidedness screen",
       {"--sided", "2"},
       "1\n9\n11\n",
       kParameters + ask(kParametersPrompt, "1") + kBeta + ask(kBetaPrompt, "9") + kTwoSidedP +
           ask(kPPrompt, "11") + statisticsHead(kAverages),
       "  TEST 'ALPHA CLASS': TWO-SIDED\n  P-VALUE WAS:  .05 , BETA WAS:  .1  AND POWER:  90 %\n"},
      {"the options hold over the standard set",
       {"--sided", "2", "--power", "80"},
       "9\n",
       kParameters + ask(kParametersPrompt, "9") + statisticsHead(kAverages),
       "  TEST 'ALPHA CLASS': TWO-SIDED\n  P-VALUE WAS:  .05 , BETA WAS:  .2  AND POWER:  80 %\n"},
      {"a level at or above the power is asked again",
       {"--power", "5"},
       "9\n1\n1\n9\n10\n12\n",
       kParameters + ask(kParametersPrompt, "9") + ask(kParametersPrompt, "1") + kSidedness +
           ask(kSidednessPrompt, "1") + kOneSidedHead + kOneSidedCodes + ask(kPPrompt, "9") +
           kOneSidedCodes + ask(kPPrompt, "10") + kOneSidedCodes + ask(kPPrompt, "12") +
           statisticsHead(kAverages),
       "  P-VALUE WAS:  .01 , BETA WAS:  .95  AND POWER:  5 %\n"},
  };
  for (const Case& c : cases) {
    const std::string screen =
        screenWith(c.arguments, kToDesign + "1\n" + c.answers + "10\n12\n4\n0\n");
    // The pair directly after the expected screens shows that the dialogue reached the statistics
    // with no further question about parameters.
    EXPECT_TRUE(contains(screen, ask(kDesignPrompt, "1") + c.screens + pair("10", "12")))
        << c.what << "\n"
        << screen;
    EXPECT_TRUE(contains(screen, c.reportLine)) << c.what << "\n" << screen;
  }
}

TEST(DimvoOptions, ASizeGivesThePowerItReaches) {
  // Design 1 with 10, 12 and SD 4 at one-sided 0.05: 72 units, the study
  // size of the standard set, reach 90.2 % (the formula's 71.5 units reach
  // 90 %).
  const std::string screen = screenWith({"--size", "72"}, kToDesign + "1\n9\n10\n12\n4\n0\n");
  // The formula is run backwards: (72 - 3) / 8 = 8.625, its root is 2.937, and less the 1.645 of
  // the level that leaves 1.292, which the normal distribution turns into 90.2 %. The parameter
  // line stops after P, as the standard set's beta plays no part, and no total is printed.
  EXPECT_TRUE(contains(screen, averagesHead("ONE-SIDED", "  P-VALUE WAS:  .05 \n") +
                                   "  STATISTICS ENTERED WERE:  10  AND  12 \n"
                                   "  STANDARD DEVIATION ENTERED WAS:  4 \n"
                                   "  *** RECOMMENDATIONS:\n"
                                   "        POWER REACHED WITH n = 72 :   90.2 %\n"
                                   "  COMMENTS: " +
                                   kRobust + "\n"))
      << screen;
  // The power is asked for nowhere: the ordinary start goes from the
  // choice of parameters to the sidedness.
  const std::string ordinary =
      screenWith({"--size", "72"}, kToDesign + "1\n1\n2\n11\n10\n12\n4\n0\n");
  EXPECT_TRUE(contains(ordinary, ask(kParametersPrompt, "1") + kSidedness));
  // The two-sided 0.05 takes 1.960 from the same root of 2.937. The remaining 0.977 gives 83.6 %,
  // so the sidedness chosen in the dialogue enters the answer.
  EXPECT_TRUE(contains(ordinary, "        POWER REACHED WITH n = 72 :   83.6 %\n")) << ordinary;
}

TEST(DimvoOptions, ASizeAndAPowerGiveTheLargerStatisticFound) {
  const std::string screen =
      screenWith({"--size", "72", "--power", "90"}, kToDesign + "1\n9\n10\n4\n0\n");
  // The larger statistic is now the unknown, so its prompt is missing. The blank line still
  // follows the single answer, and the standard deviation is asked as usual.
  EXPECT_TRUE(contains(screen, statisticsHead(kAverages) +
                                   ask("  ? ENTER SMALLER STATISTIC (n.n) or (0.n) >", "10") +
                                   " \n" + standardDeviation("4") + "\f"))
      << screen;
  // The difference found is sqrt(2 * 4^2 * 8.564 / (72 - 3)) = 1.9929, added to the smaller value
  // of 10. The report names the smaller statistic alone as entered, and the found one stands under
  // the recommendations.
  EXPECT_TRUE(contains(screen, averagesHead("ONE-SIDED", kStandardLine) +
                                   "  SMALLER STATISTIC ENTERED WAS:  10 \n"
                                   "  STANDARD DEVIATION ENTERED WAS:  4 \n"
                                   "  *** RECOMMENDATIONS:\n"
                                   "        LARGER STATISTIC FOUND WITH n = 72 : 11.9929 \n"
                                   "  COMMENTS: " +
                                   kRobust + "\n"))
      << screen;
}

TEST(DimvoOptions, TheAnswersAsShownGiveTheSizeBack) {
  // The figures the two reports print, typed again, give 72 units.
  const std::string fromPower = screenWith({"--power", "90.2"}, kToDesign + "1\n9\n10\n12\n4\n0\n");
  // Power 90.2 % gives a quantile of 1.293; with 1.645 that is 2.938, squared 8.63, times 8 plus 3
  // makes 72.05. The one printed decimal is therefore enough to come back to 72.
  EXPECT_TRUE(contains(fromPower, "SHOULD BE:      72\n")) << fromPower;
  const std::string fromStatistic = screenWith({}, kToDesign + "1\n9\n10\n11.9929\n4\n0\n");
  // A difference of 1.9929 gives 32 * 8.564 / 3.972 = 69.0, and the added 3 units lead back to 72.
  // No options are given, so this is the ordinary calculation.
  EXPECT_TRUE(contains(fromStatistic, "SHOULD BE:      72\n")) << fromStatistic;
}

TEST(DimvoOptions, WhatASizeCannotAnswerIsRefusedInOneLine) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string answers;
    std::string expected;
  };
  // The three refusals come as early as the facts allow. A size of 3 leaves nothing once design 1
  // has added its 3 units, so it is refused at the menu, before any parameters, while design 4
  // takes it. For design 6 the added amount depends on the proportions, so the pair is needed
  // first. From 0.9 with 20 units the larger proportion would have to pass 1, and a smaller start
  // of 0.3 leaves room.
  const Case cases[] = {
      {"a size at the units a design adds",
       {"--size", "3"},
       kToDesign + "1\n4\n0\n",
       ask(kDesignPrompt, "1") +
           "  ### n = 3 IS TOO SMALL: THIS DESIGN ADDS 3 UNITS TO ITS FORMULA.\n" +
           ask(kDesignPrompt, "4") + kParameters},
      {"a size below Yates's correction for these proportions",
       {"--size", "8"},
       kToDesign + "6\n9\n0.3\n0.5\n0.1\n0.9\n0\n",
       pair("0.3", "0.5") +
           "  ### n = 8 IS TOO SMALL FOR THESE STATISTICS: THE DESIGN ADDS MORE.\n" +
           pair("0.1", "0.9") + "\f"},
      {"no larger proportion within 1",
       {"--size", "20", "--power", "90"},
       kToDesign + "2\n9\n0.9\n0.3\n0\n",
       ask("  ? ENTER SMALLER STATISTIC (n.n) or (0.n) >", "0.9") + " \n" +
           "  ### n = 20 FINDS NO LARGER STATISTIC IN THE DESIGN'S RANGE.\n" +
           ask("  ? ENTER SMALLER STATISTIC (n.n) or (0.n) >", "0.3") + " \n\f"},
  };
  for (const Case& c : cases) {
    const std::string screen = screenWith(c.arguments, c.answers);
    // The refusal line is followed by the question that can change the outcome, the design or the
    // statistics, so the program stays usable with the size it was started with.
    EXPECT_TRUE(contains(screen, c.expected)) << c.what << "\n" << screen;
  }
}

TEST(DimvoOptions, ValuesOutsideTheirRangeAreRefusedWithStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // The bounds themselves are refused for level and power: 0, 0.5 and 100 are outside. 1e8 is read
  // as a number and fails for its size, as it is above 9999999. The last two cases compare
  // settings that are valid alone: the level of 0.05 is 5 per cent, and a power of 5 is not above
  // it. The complaint names the power whichever option comes first.
  const Case cases[] = {
      {{"--level", "0"}, "'--level' takes a level of significance above 0 and below 0.5, not '0'"},
      {{"--level", "0.5"},
       "'--level' takes a level of significance above 0 and below 0.5, not '0.5'"},
      {{"--level", "5%"},
       "'--level' takes a level of significance above 0 and below 0.5, not '5%'"},
      {{"--sided", "3"}, "'--sided' takes 1 (one-sided) or 2 (two-sided), not '3'"},
      {{"--sided", "1.5"}, "'--sided' takes 1 (one-sided) or 2 (two-sided), not '1.5'"},
      {{"--power", "100"}, "'--power' takes a power in per cent above 0 and below 100, not '100'"},
      {{"--power", "0"}, "'--power' takes a power in per cent above 0 and below 100, not '0'"},
      {{"--power=", ""}, "'--power' takes a power in per cent above 0 and below 100, not ''"},
      {{"--size", "1"}, "'--size' takes a whole number of units from 2 to 9999999, not '1'"},
      {{"--size", "20.5"}, "'--size' takes a whole number of units from 2 to 9999999, not '20.5'"},
      {{"--size", "1e8"}, "'--size' takes a whole number of units from 2 to 9999999, not '1e8'"},
      {{"--power", "5", "--level", "0.05"},
       "'--power' takes a power above the level of '--level', 5 per cent, not '5'"},
      {{"--level", "0.1", "--power", "8"},
       "'--power' takes a power above the level of '--level', 10 per cent, not '8'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // An empty value is given in the joined form, so the whole argument is "--power=". The second
    // element of that case is just a filler and must not reach the command line as an argument.
    if (arguments.front() == "--power=") arguments = {"--power="};
    console::testing::TempDir dir;
    const auto result = console::testing::runCommand("dimvo", arguments, "1\n", dir.path());
    // The refusal comes before the dialogue starts: although an answer is waiting, the screen
    // stays empty and the complaint goes to the error output.
    EXPECT_EQ(result.status, 2) << c.line;
    EXPECT_EQ(result.output, "") << c.line;
    // The first line alone is compared, so further lines may follow the complaint without breaking
    // this test.
    EXPECT_EQ(result.errors.substr(0, result.errors.find('\n')), "dimvo: " + c.line);
  }
}

}  // namespace
}  // namespace dimvo
