/*
 * Checks the conversion by itself, then the dialogue inside a Session, then the zolt program
 * through runExecutable. The dialogue tests feed in typed lines and look at the returned status
 * and the screen text, in which each answer follows its prompt. The fixed opening and closing
 * texts are constants, so that the whole-screen comparisons spell out only the prompts, answers
 * and results between them.
 */
#include "zolt/zolt.h"

#include <gtest/gtest.h>

#include <string>

#include "console/number_format.h"
#include "console/testing/session.h"

namespace zolt {
namespace {

using console::testing::Session;

// The leading form feed is what clearScreen leaves in the captured text. Two tests compare the
// whole screen for equality, so any change to the banner in runZolt, even to the space that ends
// its first line, must be made here too.
const std::string kBanner =
    "\f                      *** Program 'ZOLT' *** \n"
    "  The present program may be of assistance when designing medical\n"
    "  trials of the fixed-size type as well as of the R.S.T. (Repeated\n"
    "  Significance Tests) type.\n"
    "  The programme assists in converting an plan using two samples\n"
    "  of equal size into a plan using two groups of unequal size.\n"
    "  ### The user must define a factor 'k' (> 1) expressing the relation\n"
    "  between sample sizes. (When the relation is as 1 to 3, then k = 3.)\n"
    "  ### Comparison of one sample to a population: Make larger\n"
    "  sample very large (e.g. k = 1000).\n";

const std::string kReference =
    "  Reference: 'Quick and simple approximation of sample sizes for comparing\n"
    "  two independent binomial distributions: Different-sample-size case.'\n"
    "  Biometrics 40, 239 - 241, March 1984.\n"
    "                  *** Normal end of program 'ZOLT' ***\n";

TEST(ConvertGroupSizes, Examples) {
  struct Case {
    float n, k;
    const char* smaller;
    const char* larger;
    const char* total;
  };
  // Each row holds n, k and the three printed sizes. For n = 1 and k = 1000 the smaller size is
  // 1001 / 2000 = 0.5005, shown as 0.5, and the larger is 500.5. In the last row the sizes need
  // seven digits before the point where the template has six, so the formatter puts a % in front
  // and widens the text.
  const Case cases[] = {
      {100, 3, "    66.7", "   200.0", "   266.7"},
      {50, 2, "    37.5", "    75.0", "   112.5"},
      {100, 1, "   100.0", "   100.0", "   200.0"},
      {1, 1000, "     0.5", "   500.5", "   501.0"},
      {1e6f, 1, "%1000000.0", "%1000000.0", "%2000000.0"},
  };
  for (const Case& c : cases) {
    const GroupSizes sizes = convertGroupSizes(c.n, c.k);
    // The streamed n and k tell which row failed, since all rows share these checks.
    EXPECT_EQ(console::formatTemplate("######.#", sizes.smallerSize), c.smaller)
        << c.n << " " << c.k;
    EXPECT_EQ(console::formatTemplate("######.#", sizes.largerSize), c.larger) << c.n << " " << c.k;
    EXPECT_EQ(console::formatTemplate("######.#", sizes.totalSize), c.total) << c.n << " " << c.k;
  }
}

TEST(Zolt, WholeScreenWithRefusedAnswers) {
  // The first four lines all fail at the prompt for n: 0, 0.5 and the empty line just bring the
  // prompt back, while abc first draws the console's own "Redo from start". Then 100 is taken as
  // n, 0.99 is refused as k and 3 is taken.
  Session session("0\n0.5\n\nabc\n100\n0.99\n3\n");
  EXPECT_EQ(session.run(runZolt), 0);
  EXPECT_EQ(session.screen(), kBanner +
                                  "  ? ENTER sample size of two-equal-groups design >0\n"
                                  "  ? ENTER sample size of two-equal-groups design >0.5\n"
                                  "  ? ENTER sample size of two-equal-groups design >\n"
                                  "  ? ENTER sample size of two-equal-groups design >abc\n"
                                  "Redo from start\n"
                                  "  ? ENTER sample size of two-equal-groups design >100\n"
                                  "  ? ENTER k >0.99\n"
                                  "  ? ENTER k >3\n"
                                  "  *** RECOMMENDATIONS:\n"
                                  "        Size of smaller sample:    66.7\n"
                                  "        Size of larger sample:   200.0\n"
                                  "        Total size of study:   266.7\n" +
                                  kReference);
}

TEST(Zolt, OneIsAcceptedForBoth) {
  // The lower limit itself is valid: 2 / 2 * 1 = 1 for each group, so the total is 2.0.
  Session session("1\n1\n");
  EXPECT_EQ(session.run(runZolt), 0);
  EXPECT_NE(session.screen().find("        Total size of study:     2.0\n"), std::string::npos);
}

TEST(Zolt, SizesBeyondSinglePrecisionAreAskedAgain) {
  // 3e38 fits a float and passes its own prompt; only the total, 6e38, is beyond the range. The
  // refusal therefore comes after k, and the input must supply a new n as well as a new k.
  Session session("3e38\n1\n100\n3\n");
  EXPECT_EQ(session.run(runZolt), 0);
  const std::string& screen = session.screen();
  EXPECT_NE(screen.find("  ? ENTER k >1\n  ### Sizes too large - please ENTER smaller values.\n"
                        "  ? ENTER sample size of two-equal-groups design >100\n"),
            std::string::npos);
  EXPECT_NE(screen.find("        Total size of study:   266.7\n"), std::string::npos);
  // Shows that the refused sizes never reached the printed results.
  EXPECT_EQ(screen.find("inf"), std::string::npos);
}

TEST(Zolt, EndOfInputEndsWithoutResult) {
  // The input ends after n, so the prompt for k finds no answer and the run returns 1 instead of
  // 0.
  Session session("100\n");
  EXPECT_EQ(session.run(runZolt), 1);
  EXPECT_NE(session.screen().find("  ? ENTER k >\nInput past end of file\n"), std::string::npos);
}

TEST(ZoltProgram, RunsFromAFileOfAnswers) {
  console::testing::TempDir dir;
  // The answers end in carriage return and line feed here, yet the expected screen shows plain
  // line ends and the numbers are read as usual: 3 / 4 * 50 = 37.5, and twice that is 75.0.
  const auto result = console::testing::runExecutable("zolt", "50\r\n2\r\n", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kBanner +
                               "  ? ENTER sample size of two-equal-groups design >50\n"
                               "  ? ENTER k >2\n"
                               "  *** RECOMMENDATIONS:\n"
                               "        Size of smaller sample:    37.5\n"
                               "        Size of larger sample:    75.0\n"
                               "        Total size of study:   112.5\n" +
                               kReference);
}

TEST(ZoltProgram, EndOfInputExitsNonZero) {
  console::testing::TempDir dir;
  // With no input at all the first prompt already fails, and the status 1 must come out through
  // main as the program's exit status.
  const auto result = console::testing::runExecutable("zolt", "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("Input past end of file\n"), std::string::npos);
}

}  // namespace
}  // namespace zolt
