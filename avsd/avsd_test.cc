/*
 * Drives runAvsd with typed answers through a Session and checks the screen text, spaces included.
 * kBanner and entry rebuild the screen of the entry phase, while reportOf cuts that phase away for
 * tests concerned with the results alone. The answers alternate a measurement and its
 * confirmation, and a confirmed negative number ends them unless the table fills first. The last
 * test runs the built program and holds its output against the same dialogue run in-process.
 */
#include "avsd/avsd.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/session.h"

namespace avsd {
namespace {

using console::testing::Session;

// The form feed stands for clearScreen. The text is compared exactly, so a change to showBanner,
// even to a trailing space, has to be made here too.
const std::string kBanner =
    "\f                    *** Program AVSD ***\n"
    "  The purpose of the present program is to calculate, for a\n"
    "  small set of measurements (numbers, observations), their\n"
    "  average and standard deviation. \n"
    "  The data are not stored, and must therefore be entered from\n"
    "  the keyboard for each 'run'. \n"
    " \n"
    "  ### Data must be positive numbers or zero.\n"
    "  ### Entering a negative number starts calculations.\n";

// The number has a space on either side because printNumber adds them, which is why the program's
// labels end at the colon. Only one confirmation is covered; a repeated one has to be appended by
// the caller.
std::string entry(int number, const std::string& typed, const std::string& confirm) {
  return "  You will now be asked for measurement number: " + std::to_string(number) +
         " \n  ? Enter measurement >" + typed + "\n  ? Data OK - Enter Y or N >" + confirm + "\n";
}

// Runs the answers and returns the report below the last entry.
std::string reportOf(const std::string& answers) {
  // Expects a normal end with status 0, so a run that overflows needs a Session of its own.
  // Without the heading the whole screen is returned, and a failed comparison then shows what did
  // appear.
  Session session(answers);
  EXPECT_EQ(session.run(runAvsd), 0);
  const std::string& screen = session.screen();
  const auto start = screen.find("  *** RESULT OF CALCULATIONS:\n");
  return start == std::string::npos ? screen : screen.substr(start);
}

// The banner comes back before every new number, the fourth included, although -1 is not counted
// and the report says 3.
TEST(Avsd, WholeScreenForTwoFourSix) {
  Session session("2\nY\n4\nY\n6\nY\n-1\nY\n");
  EXPECT_EQ(session.run(runAvsd), 0);
  EXPECT_EQ(session.screen(), kBanner + entry(1, "2", "Y") + kBanner + entry(2, "4", "Y") +
                                  kBanner + entry(3, "6", "Y") + kBanner + entry(4, "-1", "Y") +
                                  " \n"
                                  "  *** RESULT OF CALCULATIONS:\n"
                                  "            Number of observations entered: 3 \n"
                                  "            Average: 4 \n"
                                  "            Variance: 4 \n"
                                  "            Standard deviation: 2 \n"
                                  "            Minimum: 2 \n"
                                  "            Maximum: 6 \n"
                                  "            Range: 4 \n"
                                  "               *** Normal end of program ***\n");
}

// The stored values are 2 and 0: average 1, squared deviations 1 + 1 = 2, divided by 2 - 1 gives
// 2, and its root is 1.414214. A maximum of 22 would mean that the withdrawn entry had been kept.
TEST(Avsd, ConfirmationAnswers) {
  // "N" after a typo asks the same number again below, without clearing; "y"
  // asks the confirmation alone again; a negative number answered "N" does
  // not end the entry.
  Session session("22\nN\n2\ny\nY\n-1\nN\n0\nY\n-1\nY\n");
  EXPECT_EQ(session.run(runAvsd), 0);
  EXPECT_EQ(session.screen(),
            kBanner + entry(1, "22", "N") + entry(1, "2", "y") + "  ? Data OK - Enter Y or N >Y\n" +
                kBanner + entry(2, "-1", "N") + entry(2, "0", "Y") + kBanner + entry(3, "-1", "Y") +
                " \n"
                "  *** RESULT OF CALCULATIONS:\n"
                "            Number of observations entered: 2 \n"
                "            Average: 1 \n"
                "            Variance: 2 \n"
                "            Standard deviation: 1.414214 \n"
                "            Minimum: 0 \n"
                "            Maximum: 2 \n"
                "            Range: 2 \n"
                "               *** Normal end of program ***\n");
}

// No measurements would make the average 0 / 0, and a single one would make the variance 0 / 0;
// both are replaced by a line of text.
TEST(Avsd, SmallSetsNeverShowUndefinedNumbers) {
  EXPECT_EQ(reportOf("-1\nY\n"),
            "  *** RESULT OF CALCULATIONS:\n"
            "            Number of observations entered: 0 \n"
            "            ### No measurements: nothing to calculate.\n"
            "               *** Normal end of program ***\n");
  EXPECT_EQ(reportOf("5\nY\n-1\nY\n"),
            "  *** RESULT OF CALCULATIONS:\n"
            "            Number of observations entered: 1 \n"
            "            Average: 5 \n"
            "            Variance: (needs two or more measurements)\n"
            "            Standard deviation: (needs two or more measurements)\n"
            "            Minimum: 5 \n"
            "            Maximum: 5 \n"
            "            Range: 0 \n"
            "               *** Normal end of program ***\n");
}

// Without the special case for the first place, the minimum would stay at its initial 0. The
// deviations are 500000 either way, so the variance is 2 * 2.5E+11 / 1 = 5E+11.
TEST(Avsd, LargeMeasurementsAreTheirOwnMinimum) {
  EXPECT_EQ(reportOf("2000000\nY\n3000000\nY\n-1\nY\n"),
            "  *** RESULT OF CALCULATIONS:\n"
            "            Number of observations entered: 2 \n"
            "            Average: 2500000 \n"
            "            Variance: 5E+11 \n"
            "            Standard deviation: 707106.8 \n"
            "            Minimum: 2000000 \n"
            "            Maximum: 3000000 \n"
            "            Range: 1000000 \n"
            "               *** Normal end of program ***\n");
}

// The match is on a plain 0, so even a tiny remainder from rounding in the average or the
// deviations would fail it.
TEST(Avsd, EqualMeasurementsGiveAVarianceOfZero) {
  std::string answers;
  for (int i = 0; i < 7; ++i) answers += "1234.567\nY\n";
  const std::string report = reportOf(answers + "-1\nY\n");
  EXPECT_NE(report.find("            Variance: 0 \n"), std::string::npos) << report;
  EXPECT_NE(report.find("            Standard deviation: 0 \n"), std::string::npos) << report;
}

// The average is 1.5E+19 and each squared deviation 2.25E+38, so the variance is 4.5E+38, above
// the largest float of about 3.4E+38.
TEST(Avsd, ResultsBeyondTheNumberRangeEndWithOverflow) {
  Session session("0\nY\n3E+19\nY\n-1\nY\n");
  EXPECT_EQ(session.run(runAvsd), 1);
  const std::string& screen = session.screen();
  // Overflow must follow the count directly: the results are tested before the first of them is
  // printed.
  EXPECT_NE(screen.find("            Number of observations entered: 2 \nOverflow\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("3.402823E+38"), std::string::npos);
}

// No negative number is given, so the entry has to stop by itself after place 100, the last one in
// the array.
TEST(Avsd, TheEntryEndsWhenTheTableIsFull) {
  std::string answers;
  for (int i = 0; i < 100; ++i) answers += "1\nY\n";
  const std::string report = reportOf(answers);
  EXPECT_NE(report.find("Number of observations entered: 100 \n"), std::string::npos) << report;
}

TEST(AvsdProgram, RunsFromAFileOfAnswers) {
  console::testing::TempDir dir;
  const auto result =
      console::testing::runExecutable("avsd", "2\nY\n4\nY\n6\nY\n-1\nY\n", dir.path());
  EXPECT_EQ(result.status, 0);
  Session session("2\nY\n4\nY\n6\nY\n-1\nY\n");
  // Serves as the expected output, so the full text need not be written out again.
  session.run(runAvsd);
  EXPECT_EQ(result.output, session.screen());
  // Comparing the two runs shows only that they agree; this line also pins down a result.
  EXPECT_NE(result.output.find("            Standard deviation: 2 \n"), std::string::npos);
}

}  // namespace
}  // namespace avsd
