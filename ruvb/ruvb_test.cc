#include "ruvb/ruvb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ruvb/testing/transcript.h"

namespace ruvb {
namespace {

// The screens, and the console's helpers of the transcripts.
using namespace ruvb::testing;

// --- whole sets through the engine -------------------------------------------

// The answers from the start to the end of the test details.
std::string toSet(std::string_view PA, std::string_view PB, std::string_view details) {
  return kToPopulations + std::string(PA) + "\n" + std::string(PB) + "\nY\n" + std::string(details);
}

const std::string kStartQuestion =
    lines({"  # Below: 'Auto': When a set of simulations is complete,",
           "    the program starts another set without user intervention."});
const std::string kStartPrompt = "  ? ENTER to *START* - One set: 1, Auto: 2, Redo: 3 >";

// The table of the two populations as the engine's screens show it.
std::string populationTable(std::string_view PA, std::string_view absentA, std::string_view PB,
                            std::string_view absentB) {
  return lines({"                         Factor", "                  ..present  ..absent      Sum",
                "                  __________ __________",
                "                 |          |          |"}) +
         "  Population A   |   " + std::string(PA) + "   |   " + std::string(absentA) +
         "   |  1.00\n" + "                 |----------|----------|\n" + "  Population B   |   " +
         std::string(PB) + "   |   " + std::string(absentB) + "   |  1.00\n" +
         "                 |__________|_________ |\n";
}

// A whole set of two experiments of at most 4 observations, one interim
// test at 2, with PA 0 and PB 1: every observation of A is 0, of B 1, so
// each experiment is significant at its first test, and the final test is
// never reached. The clock stands still, so the set takes no measurable
// time and the Performance Index stays 1.
TEST(RuvbSets, WholeSetWithoutSpreadByteForByte) {
  Session session(toSet("0", "1", "4\n1\n2\n.05\n.05\n2\n1\n"));
  ASSERT_EQ(session.run(runRuvb), 0);
  const std::string details = kDetailsHead + kMaxLine + ask(kMaxPrompt, "4") + kInterimLines +
                              ask(kInterimPrompt, "1") + kOneInterimLine +
                              ask(kOneInterimPrompt, "2") + kPLine + ask(kInterimPPrompt, ".05") +
                              ask(kFinalPPrompt, ".05") + ask(kExperimentsPrompt, "2");
  const std::string table = populationTable(" 0 ", " 1 ", " 1 ", " 0 ");
  const std::string progress =
      "  " + std::string(69, 'X') + "\n" + "  Program RUVB - simulation running...\n";
  const std::string timeLeft =
      "  14:25:36  »»» Est'd time left, in hours:   0.00  »»» In minutes:   0.00\n";
  const std::string none = " none (S.D. = 0)";
  EXPECT_EQ(
      session.screen(),
      kStartScreens + proportions("0", "1", "Y") +
          information(" 0  0 ", " 1  0 ", " 1 ", none, none) + details + "\f" +
          lines({" ", "  *** RUVB - Specifying a set of simulations at: 14:25:36", " ",
                 "  Distributions:",
                 "  Binomial, with observations '1' or '0' - 'factor present / absent.", " "}) +
          table +
          lines({" ", "  Maximum sample size (steps) specified:  4 ",
                 "  Number of interim tests:  1 ",
                 "  Critical P's (interim and final): .05    .05 ",
                 "  Number of simulations specified in set: 2 ",
                 "  Seed of the random numbers: 227781351331448",
                 "  »»» Est'd HOURS needed to run specified set:   0.00",
                 "  »»» Est'd MINUTES needed to run specified set:   0.00", " "}) +
          kStartQuestion + ask(kStartPrompt, "1") +
          lines({"  XXX Start of a set of simulations: 14:25:36", "  ...SIMULATION RUNNING..."}) +
          progress +
          lines({"  *** Simulation performed was number: 1 ",
                 "      Simulations left in set: 1   Per cent done: 50 ",
                 "  ### To halt simulations touch F9 ###"}) +
          timeLeft + " \n" + progress +
          lines({"  *** Simulation performed was number: 2 ",
                 "      Simulations left in set: 0   Per cent done: 100 ",
                 "  ### To halt simulations touch F9 ###"}) +
          timeLeft + " \n" + timeLeft + "\f" +
          lines({"  XXX End of set at: 14:25:36  Performance Index of set:   1.0",
                 "                    *** Result of simulation ***",
                 "  Number of simulations in set: 2 ", "  *** Overall Power of run (Pct.): 100 ",
                 "      St. error of Power: 0 ", "      Number of interim tests:  1 ",
                 "      Critical P's (interim and final): .05              .05 ",
                 "      Observed Shift: 1 ",
                 "  ### See file 'RUV.DAT' for more details of this simulation.",
                 "  Normal end of run."}) +
          kEndScreen);

  std::string file = " \r\n  " + std::string(69, '#') + "\r\n" +
                     "  *** RUVB - Specifying a set of simulations at: 14:25:36\r\n \r\n"
                     "  Distributions:\r\n"
                     "  Binomial, with observations '1' or '0' - 'factor present / absent.\r\n"
                     "  Distribution A, Average and S.Dev.: 0  0 \r\n"
                     "  Distribution B, Average and S.Dev.: 1  0 \r\n"
                     "  Difference betw. means - 'Shift'= 1 \r\n"
                     "  Shift/S.D.(A) - 'Standardized shift, A': none (S.D. = 0)\r\n"
                     "  Shift/S.D.(B) - 'Standardized shift, B': none (S.D. = 0)\r\n"
                     "  Maximum sample (steps) specified:  4 \r\n"
                     "  Number of interim tests:  1 \r\n"
                     "  Critical P's (interim and final): .05    .05 \r\n"
                     "  Number of simulations specified in set: 2 \r\n \r\n" +
                     fileLines(table) +
                     " \r\n"
                     "  Seed of the random numbers: 227781351331448\r\n"
                     "  Date of the set: 2026-12-22\r\n"
                     " \r\n"
                     "  XXX Start of a set of simulations: 14:25:36\r\n"
                     "  XXX End of set at:14:25:36  Performance Index of set:   1.0\r\n"
                     "  \xAF\xAF\xAF HOURS used to run set:   0.00\r\n"
                     "  \xAF\xAF\xAF MINUTES used to run set:   0.00\r\n"
                     " \r\n                    *** Result of simulation ***\r\n \r\n"
                     "  Step: 1   ### No test!\r\n"
                     "  Step: 2   P: .05   T: 2.919874   *Power (Pct.): 100    100 \r\n"
                     "  Step: 3   ### No test!\r\n"
                     "  Step: 4   ### No test!\r\n"
                     "  *** Overall Power of run (Pct.): 100 \r\n"
                     "      St. error of Power: 0 \r\n"
                     "  *** Critical P's (interim and final): .05              .05 \r\n"
                     "  CONTROL OF METHOD \r\n"
                     "  # Overall average of observations, A is: 0 \r\n"
                     "  # Overall average of observations, B is: 1 \r\n"
                     "  # Observed Shift: 1 \r\n"
                     "  # Max. and min. observation, A: 0     0 \r\n"
                     "  # Max. and min. observation, B: 1     1 \r\n"
                     "  # Overall standard deviation, A: 0 \r\n"
                     "  # Overall standard deviation, B: 0 \r\n"
                     "  Normal end of run.\r\n" +
                     kEndFileLine;
  // Standardized shifts that have no value read as such in the file too.
  const std::string written = session.file("RUV.DAT");
  EXPECT_EQ(written, file);
  EXPECT_FALSE(hasNoNumber(written));
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 1 \r\n");
}

// The number behind a text in a file's or screen's line.
float numberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  EXPECT_NE(at, std::string::npos) << label;
  if (at == std::string::npos) return NAN;
  return std::stof(text.substr(at + label.size()));
}

TEST(RuvbSets, EstimateForTwoBillionExperimentsOfFiftyOnOneThread) {
  // Two counts of 0/1 data (one stretch up to the final test) at 11 ns,
  // 1 us the experiment and its block: 1.022 us each at index 1, 2044 s.
  Session session(toSet("0.2", "0.4", "50\n0\n.05\n2000000000\n0\n"));
  ASSERT_EQ(session.run(runRuvbOnOneThread), 0);
  const std::string& screen = session.screen();
  const std::string hours = "  »»» Est'd HOURS needed to run specified set:   0.57\n";
  const std::string minutes = "  »»» Est'd MINUTES needed to run specified set:  34.07\n";
  EXPECT_TRUE(contains(screen, "  Seed of the random numbers: 227781351331448\n" + hours + minutes +
                                   " \n" + kStartQuestion + ask(kStartPrompt, "0") + kEndScreen))
      << screen;
  EXPECT_EQ(count(screen, "Est'd HOURS"), 1);
  EXPECT_EQ(count(screen, "Est'd MINUTES"), 1);
}

TEST(RuvbSets, TheIndexOfTheDataFileSetsTheEstimate) {
  Session session(toSet("0.2", "0.4", "50\n0\n.05\n2000000000\n0\n"));
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  ASSERT_EQ(session.run(runRuvbOnOneThread), 0);
  EXPECT_TRUE(contains(session.screen(),
                       "  »»» Est'd HOURS needed to run specified set:   0.23\n"
                       "  »»» Est'd MINUTES needed to run specified set:  13.63\n"));
}

TEST(RuvbSets, RedoComesBackToTheTestDetailsWithoutClearing) {
  const std::string screen =
      screenOf(toSet("0.2", "0.4", "50\n0\n.05\n1000\n3\n60\n0\n.05\n10\n0\n"));
  EXPECT_TRUE(
      contains(screen, ask(kStartPrompt, "3") + kDetailsHead + kMaxLine + ask(kMaxPrompt, "60")));
  EXPECT_TRUE(contains(screen, "  Maximum sample size (steps) specified:  60 \n"));
  EXPECT_TRUE(contains(screen, "  Number of simulations specified in set: 10 \n"));
  // The populations are not asked again.
  EXPECT_EQ(count(screen, kPAPrompt), 1);
}

// Proportions of 0 or 1 give groups of all 0 or all 1, without spread:
// all 0 against all 1 is significant at the first test, equal groups never
// are.
TEST(RuvbSets, ProportionsOfZeroOrOneDecideByTheAverages) {
  struct Case {
    const char* PA;
    const char* PB;
    const char* averages;  // the two average lines of the control block
    const char* power;     // the overall power line
    const char* steps;     // the step lines' figures
    int stepLines;         // how many steps show them
  };
  const Case cases[] = {
      {"0", "0", "A is: 0 \r\n  # Overall average of observations, B is: 0 ", "0 ", "0    0 ", 29},
      {"0", "1", "A is: 0 \r\n  # Overall average of observations, B is: 1 ", "100 ", "100    100 ",
       1},
      {"1", "1", "A is: 1 \r\n  # Overall average of observations, B is: 1 ", "0 ", "0    0 ", 29},
  };
  for (const Case& c : cases) {
    Session session(toSet(c.PA, c.PB, "30\n29\n.1\n.1\n20\n1\n"));
    ASSERT_EQ(session.run(runRuvb), 0) << c.PA << " " << c.PB;
    const std::string file = session.file("RUV.DAT");
    EXPECT_TRUE(
        contains(file, std::string("  *** Overall Power of run (Pct.): ") + c.power + "\r\n"))
        << c.PA << " " << c.PB;
    EXPECT_TRUE(contains(file, std::string("  # Overall average of observations, ") + c.averages))
        << c.PA << " " << c.PB;
    // Tests at every step from 2 on, as far as an experiment came.
    EXPECT_EQ(count(file, std::string("*Power (Pct.): ") + c.steps + "\r\n"), c.stepLines)
        << c.PA << " " << c.PB;
    EXPECT_EQ(count(file, "*Power (Pct.): "), c.stepLines) << c.PA << " " << c.PB;
    EXPECT_FALSE(hasNoNumber(file)) << c.PA << " " << c.PB;
    EXPECT_FALSE(hasNoNumber(session.screen())) << c.PA << " " << c.PB;
  }
}

// Answers that make no sense for a set are asked again through the whole
// program: the set runs with the details that followed them.
TEST(RuvbSets, DetailsThatMakeNoSenseAreAskedAgain) {
  Session session(toSet("0.2", "0.4", "1\n20.5\n10\n-1\n0.5\n0\n-.05\n.05\n-5\n0.5\n5\n1\n"));
  ASSERT_EQ(session.run(runRuvb), 0);
  const std::string file = session.file("RUV.DAT");
  EXPECT_EQ(count(file, "  Maximum sample (steps) specified:  10 \r\n"), 1) << file;
  EXPECT_EQ(count(file, "  Number of simulations specified in set: 5 \r\n"), 1) << file;
  EXPECT_TRUE(contains(file, "  Normal end of run.\r\n"));
  EXPECT_FALSE(hasNoNumber(file));
  EXPECT_FALSE(hasNoNumber(session.screen()));
}

// The exact level of the final test alone for two groups of n from one
// binomial population with proportion p: the chance that T > c with the
// rule of 0/1 data (groups without spread: B's average above A's).
double exactLevel(int n, double p, double c) {
  std::vector<double> chance(n + 1);
  for (int k = 0; k <= n; ++k) {
    chance[k] = std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                         k * std::log(p) + (n - k) * std::log(1 - p));
  }
  double level = 0;
  for (int x = 0; x <= n; ++x) {
    for (int y = 0; y <= n; ++y) {
      const double d = static_cast<double>(y - x) / n;
      const double v =
          (x - static_cast<double>(x) * x / n + y - static_cast<double>(y) * y / n) / (2.0 * n - 2);
      const bool significant = v > 0 ? d / std::sqrt(2 * v / n) > c : d > 0;
      if (significant) level += chance[x] * chance[y];
    }
  }
  return level;
}

// With PA = PB the overall figure is the realised level of significance: a
// set of 4000 experiments lies within four standard errors of the exact
// level of the test on these data, itself close to the nominal 5 per cent.
TEST(RuvbSets, EqualProportionsGiveTheRealisedLevel) {
  Session session(toSet("0.3", "0.3", "50\n0\n.05\n4000\n1\n"));
  ASSERT_EQ(session.run(runRuvb), 0);
  const std::string file = session.file("RUV.DAT");
  const float observed = numberAfter(file, "  *** Overall Power of run (Pct.):");
  const double exact = 100 * exactLevel(50, 0.3, simengine::searchCriticalT(0.05f, 98).value);
  const double standardError = std::sqrt(exact * (100 - exact) / 4000);
  EXPECT_NEAR(exact, 5, 0.5);
  EXPECT_NEAR(observed, exact, 4 * standardError);
  // The standard error the report gives is that of the observed level.
  EXPECT_NEAR(numberAfter(file, "      St. error of Power:"),
              std::sqrt(observed * (100 - observed) / 4000), 1e-4);
}

// Automatic code 2 raises PB by the increment before every further set and
// ends when PB would pass 1.
TEST(RuvbSets, AutomaticSetsRaisePB) {
  Session session(toSet("0", "0.5", "4\n0\n.05\n2\n2\n2\n0.25\n"));
  ASSERT_EQ(session.run(runRuvb), 0);
  const std::string& screen = session.screen();
  EXPECT_TRUE(contains(screen, "  Population B   |    .5    |    .5    |  1.00\n"));
  EXPECT_TRUE(contains(screen, "  Population B   |    .75    |    .25    |  1.00\n"));
  EXPECT_TRUE(contains(screen, "  Population B   |    1    |    0    |  1.00\n"));
  EXPECT_EQ(count(screen, "*** RUVB - Specifying a set of simulations at:"), 3);
  EXPECT_EQ(count(screen, "  XXX Auto option: Starting next set of simulations!\n"), 2);
  EXPECT_EQ(count(screen, "  ? ENTER to *START*"), 1);
  const std::string file = session.file("RUV.DAT");
  EXPECT_EQ(count(file, "  XXX Auto option: Starting next set of simulations!\r\n"), 2);
  EXPECT_EQ(count(file, "  Normal end of run.\r\n"), 3);
  EXPECT_TRUE(file.ends_with("  Normal end of run.\r\n" + kEndFileLine));
  EXPECT_FALSE(hasNoNumber(file));
}

// RUVB's automatic options: its code lines, and an increment that must be
// above 0 (a negative one is asked again with its two lines, 0 ends).
TEST(RuvbSets, AutomaticOptions) {
  const std::string screen = screenOf(toSet("0.2", "0.4", "4\n0\n.05\n2\n2\n4\n2\n-1\n0\n"));
  const std::string increment =
      lines({"  # Increment is amount to add to variable at each new start.",
             "  # Note that the simulations start after next input!"});
  EXPECT_TRUE(screen.ends_with(
      ask(kStartPrompt, "2") + "\f" +
      lines({" ", "  # You have selected the 'Auto' option. Then, at each new start, an",
             "  # increment may be added to one out of the three main parameters.",
             "  # Below, codes: To increase at each new start...", "  #           P value: 1",
             "  #           Proportion 'present' in group B: 2",
             "  #           Max Sample Size: 3"}) +
      ask("  ? ENTER code >", "4") + ask("  ? ENTER code >", "2") + increment +
      ask("  ? ENTER Increment >", "-1") + increment + ask("  ? ENTER Increment >", "0") +
      kEndScreen))
      << screen;
}

// A press of F9 noticed in the test details (the key is armed once a set
// has run) is discarded at the hand-over: the next set's start question
// comes without the halt screen. Start code 2.5 starts automatic sets that
// ask the start question again, where 3 leads back to the test details.
TEST(RuvbSets, PressOfF9InTheTestDetailsDoesNotHaltTheNextSet) {
  const std::string answers = toSet("0.2", "0.4", "4\n0\n.05\n2\n2.5\n1\n0.01\n3\n") +
                              std::string(console::testing::kF9) + "\n5\n0\n.05\n2\n0\n";
  Session session(answers);
  ASSERT_EQ(session.run(runRuvb), 0);
  const std::string& screen = session.screen();
  EXPECT_EQ(count(screen, "  ? ENTER to *START*"), 3);
  EXPECT_FALSE(contains(screen, "temporarily halted"));
  EXPECT_TRUE(contains(screen, "  Maximum sample size (steps) specified:  5 \n"));
  EXPECT_TRUE(screen.ends_with(ask(kStartPrompt, "0") + kEndScreen));
}

// F9 during a set brings RUVB's halt screen at the next check point; "N"
// goes on to the end of the set, "Y" ends the program with no report.
TEST(RuvbSets, HaltScreen) {
  const std::string haltScreen =
      "\f" +
      lines({"  XXX Simulation temporarily halted.", "  Distributions:",
             "  Binomial, with observations '1' or '0' - 'factor present / absent.", " "}) +
      populationTable(" .2 ", " .8 ", " .4 ", " .6 ") +
      lines({" ", "  Maximum sample size  -  interim tests:  4              0 ",
             "  *** Result of last COMPLETED set of simulations:",
             "      Critical P's: 0  0   B-shift: 0   Max sample: 0 ",
             "      Overall Power estimate (Per cent):   0 ",
             "  *** Status, CURRENT set of simulations:",
             "      Critical P's: 0  .05   B-shift: .2   Max sample: 4 "}) +
      "  XXX Do you really want to terminate? Y/N >";
  const std::string toHalt =
      toSet("0.2", "0.4", "4\n0\n.05\n3\n1\n") + std::string(console::testing::kF9) + "\n";
  {
    Session session(toHalt + "n\nN\n");
    ASSERT_EQ(session.run(runRuvb), 0);
    const std::string& screen = session.screen();
    EXPECT_TRUE(contains(screen, haltScreen + "n\n" + haltScreen + "N\n")) << screen;
    EXPECT_TRUE(contains(screen, "  *** Simulation performed was number: 3 \n"));
    EXPECT_TRUE(contains(session.file("RUV.DAT"), "  Normal end of run.\r\n"));
  }
  {
    Session session(toHalt + "Y\n");
    ASSERT_EQ(session.run(runRuvb), 0);
    EXPECT_TRUE(session.screen().ends_with(haltScreen + "Y\n" + kEndScreen));
    const std::string file = session.file("RUV.DAT");
    EXPECT_TRUE(file.ends_with(":36\r\n" + kEndFileLine)) << file;
    EXPECT_FALSE(contains(file, "Result of simulation"));
  }
}

// --- the real program ---------------------------------------------------------

// The clock's readings and the seed from the entropy source, which differ
// from run to run.
std::string maskTimes(std::string text) {
  auto isTime = [&text](std::size_t at) {
    constexpr std::string_view kForm = "00:00:00";
    if (at + kForm.size() > text.size()) return false;
    for (std::size_t i = 0; i < kForm.size(); ++i) {
      const char c = text[at + i];
      if (kForm[i] == ':' ? c != ':' : (c < '0' || c > '9')) return false;
    }
    return true;
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (isTime(at)) text.replace(at, 8, "hh:mm:ss");
  }
  // The set's seed, from the system's entropy source, as "N".
  constexpr std::string_view kSeed = "  Seed of the random numbers: ";
  for (std::size_t at = text.find(kSeed); at != std::string::npos; at = text.find(kSeed, at + 1)) {
    const std::size_t digits = at + kSeed.size();
    const std::size_t end = text.find('\n', digits);
    text.replace(digits, end - digits, "N");
  }
  for (std::string_view label : {"in hours:", "In minutes:", "used to run set:", "Index of set:"}) {
    text = maskNumberAfter(text, label);
  }
  return text;
}

TEST(RuvbProgram, InformationAndEstimateThroughTheProgram) {
  console::testing::TempDir dir;
  const auto result = console::testing::runExecutable(
      "ruvb", toSet("0.2", "0.4", "50\n0\n.05\n1000\n0\n"), dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      maskTimes(result.output),
      kStartScreens + proportions("0.2", "0.4", "Y") + kInformation02_04 + kDetailsHead + kMaxLine +
          ask(kMaxPrompt, "50") + kInterimLines + ask(kInterimPrompt, "0") + kPLine +
          ask(kFinalPPrompt, ".05") + ask(kExperimentsPrompt, "1000") + "\f" +
          lines({" ", "  *** RUVB - Specifying a set of simulations at: hh:mm:ss", " ",
                 "  Distributions:",
                 "  Binomial, with observations '1' or '0' - 'factor present / absent.", " "}) +
          populationTable(" .2 ", " .8 ", " .4 ", " .6 ") +
          lines(
              {" ", "  Maximum sample size (steps) specified:  50 ",
               "  Number of interim tests:  0 ", "  Critical P's (interim and final): 0      .05 ",
               "  Number of simulations specified in set: 1000 ", "  Seed of the random numbers: N",
               "  »»» Est'd HOURS needed to run specified set:   0.00",
               "  »»» Est'd MINUTES needed to run specified set:   0.00", " "}) +
          kStartQuestion + ask(kStartPrompt, "0") + kEndScreen);
  EXPECT_EQ(dir.file("RUVFAC.DAT"), " 1 \r\n");
}

TEST(RuvbProgram, WholeSetThroughTheProgram) {
  console::testing::TempDir dir;
  const auto result = console::testing::runExecutable(
      "ruvb", toSet("0.2", "0.4", "20\n3\n.02\n.04\n50\n1\n"), dir.path());
  EXPECT_EQ(result.status, 0);
  const std::string screen = maskTimes(result.output);
  EXPECT_TRUE(contains(screen,
                       "  *** Simulation performed was number: 50 \n"
                       "      Simulations left in set: 0   Per cent done: 100 \n"));
  EXPECT_TRUE(contains(screen,
                       "\f  XXX End of set at: hh:mm:ss  Performance Index of set: #\n"
                       "                    *** Result of simulation ***\n"
                       "  Number of simulations in set: 50 \n"
                       "  *** Overall Power of run (Pct.):"));
  EXPECT_TRUE(
      screen.ends_with("  ### See file 'RUV.DAT' for more details of this simulation.\n"
                       "  Normal end of run.\n" +
                       kEndScreen));
  EXPECT_FALSE(hasNoNumber(screen));
  // The index learnt from the set replaces every line of the speed file.
  const std::string index = dir.file("RUVFAC.DAT");
  EXPECT_EQ(count(index, "\r\n"), 1) << index;
  EXPECT_GT(std::stof(index), 0) << index;
  const std::string file = maskTimes(dir.file("RUV.DAT"));
  EXPECT_TRUE(contains(file, "  Step: 5   P: .02   T:")) << file;
  EXPECT_TRUE(contains(file, "  Step: 20   P: .04   T:")) << file;
  EXPECT_TRUE(file.ends_with("  Normal end of run.\r\n" + kEndFileLine));
  EXPECT_FALSE(hasNoNumber(file));
}

// RUVM and RUVB run one after the other in one directory keep one
// "RUVFAC.DAT": each reads the index the other wrote last, and each
// completed set rewrites the file as a single line. (On the real clock a
// pilot measures a large set, so its estimate shows the machine rather
// than the index; that the index divides the model's estimate is
// RuvbSets.TheIndexOfTheDataFileSetsTheEstimate.)
TEST(RuvbProgram, SharesTheSpeedFileWithRuvm) {
  console::testing::TempDir dir;
  const std::string ruvmStart = "1\n1\n2\n1\n1\n1\nA\n";  // example 2: 10 intervals
  auto run = [&dir](const char* program, const std::string& answers) {
    const auto result =
        console::testing::runCommand(program, {"--threads", "1"}, answers, dir.path());
    EXPECT_EQ(result.status, 0) << program;
    return result.output;
  };
  auto index = [&dir] {
    const std::string text = dir.file("RUVFAC.DAT");
    EXPECT_EQ(count(text, "\r\n"), 1) << text;
    return std::stof(text);
  };

  run("ruvm", ruvmStart + "20\n0\n.05\n.05\n20\n1\n");
  const float byRuvm = index();
  // RUVB reads RUVM's index first and keeps it first.
  run("ruvb", toSet("0.2", "0.4", "500\n0\n.05\n100000000\n0\n"));
  EXPECT_EQ(dir.file("RUVFAC.DAT"), console::formatNumber(byRuvm) + "\r\n 1 \r\n");

  run("ruvb", toSet("0.2", "0.4", "20\n0\n.05\n20\n1\n"));
  const float byRuvb = index();
  EXPECT_NE(byRuvb, byRuvm);
  run("ruvm", ruvmStart + "500\n0\n.05\n.05\n100000000\n0\n");
  EXPECT_EQ(dir.file("RUVFAC.DAT"), console::formatNumber(byRuvb) + "\r\n 1 \r\n");
}

}  // namespace
}  // namespace ruvb
