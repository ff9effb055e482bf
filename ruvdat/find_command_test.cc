// `ruvdat find` and `ruvdat replay` on files that the simulators write: the
// figures against normal theory, the refusals and the answers' file.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/session.h"
#include "ruvdat/design.h"
#include "ruvdat/normal_theory.h"
#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/tables.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

using console::testing::TempDir;
using testing::runRuvdat;
using testing::writeWithSimulators;

/// The fields of the second line of find's CSV.
std::vector<std::string> answerRow(const std::string& csv) {
  std::istringstream lines(csv.substr(csv.find('\n') + 1));
  std::string row;
  std::getline(lines, row);
  std::vector<std::string> fields;
  std::istringstream cells(row);
  for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
  return fields;
}

/// Pocock's constant nominal P for five looks at an overall one-sided level
/// of 2.5 %, under normal theory.
double pocockP() { return designBoundary(5, 0.025, {BoundaryKind::pocock, 0})[0].nominalP; }

std::string typed(double value) {
  std::ostringstream text;
  text.precision(4);
  text << value;
  return text.str();
}

TEST(FindCommand, LevelOfAScanOfNominalPsHoldsNormalTheorysP) {
  // Example 2, type A, 100 per group with 4 interim tests (tests at 20, 40,
  // 60, 80 and 100), the nominal P's lowered from .012 by .001 to .001,
  // 20000 experiments a set.
  TempDir dir;
  writeWithSimulators({{"ruvm", "1\n1\n2\n1\n1\n1\nA\n100\n4\n.012\n.012\n20000\n2\n1\n-.001\n"}},
                      dir.path(), true);
  const auto line = runRuvdat({"find", "--level", "2.5"}, dir.path());
  ASSERT_EQ(line.status, 0) << line.err;
  // One sentence, on lines that an 80-column terminal shows whole.
  std::string sentence = line.out;
  std::size_t lines = 0;
  for (std::size_t at = 0, end; (end = sentence.find('\n', at)) != std::string::npos;
       at = end + 1) {
    EXPECT_LE(end - at, 79u) << line.out;
    ++lines;
    if (end + 1 < sentence.size()) sentence[end] = ' ';
  }
  EXPECT_EQ(lines, 3u) << line.out;
  EXPECT_TRUE(sentence.starts_with("The nominal P for an overall level of 2.5 % is ")) << line.out;
  EXPECT_TRUE(sentence.ends_with(
      "from a monotone fit to 12 sets of 20000 experiments with nominal P 9.999984E-04 to .012.\n"))
      << line.out;
  const auto csv = runRuvdat({"find", "--level=2.5", "--csv"}, dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> row = answerRow(csv.out);
  ASSERT_EQ(row.size(), 11u) << csv.out;
  EXPECT_EQ(row[0] + "," + row[1] + "," + row[2], "level,2.5,p_final");
  const double value = std::stod(row[3]);
  const double lower = std::stod(row[4]);
  const double upper = std::stod(row[5]);
  // Normal theory's constant P (Pocock's, .00791) lies in the interval. The
  // t-tests at 38 to 198 degrees of freedom keep each test's level at its
  // nominal P under normal data; their joint level differs from the
  // z-tests' by far less than the interval's width (normal theory gives
  // 2.4 % to 2.6 % across it), so no allowance is needed here.
  const double p = pocockP();
  EXPECT_LE(lower, p) << csv.out;
  EXPECT_GE(upper, p) << csv.out;
  EXPECT_LT(lower, value);
  EXPECT_GT(upper, value);
  const std::vector<double> looks = {20, 40, 60, 80, 100};
  EXPECT_GT(groupSequentialPower(looks, std::vector<double>(5, lower), 0), 0.022) << lower;
  EXPECT_LT(groupSequentialPower(looks, std::vector<double>(5, upper), 0), 0.028) << upper;
}

TEST(FindCommand, PowerOfAScanOfSizesAgreesWithNormalTheorysSize) {
  // Example 2, type B with shift .9, 4 interim tests at Pocock's P for 2.5 %,
  // the maximum sample size raised from 40 by 5 up to 100, 4000 experiments
  // a set: every size a multiple of 5, so the looks fall at fifths of it.
  const std::string p = typed(pocockP());
  TempDir dir;
  const std::string file = writeWithSimulators(
      {{"ruvm", "1\n1\n2\n1\n1\n1\nB\n40\n4\n.9\n" + p + "\n" + p + "\n4000\n2\n3\n5\n"}},
      dir.path(), true);
  const auto csv = runRuvdat({"find", "--power", "80", "--csv"}, dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> row = answerRow(csv.out);
  ASSERT_EQ(row.size(), 11u) << csv.out;
  EXPECT_EQ(row[0] + "," + row[1] + "," + row[2] + "," + row[6], "power,80,max_sample_size,13");
  const double value = std::stod(row[3]);
  const double lower = std::stod(row[4]);
  const double upper = std::stod(row[5]);

  // Normal theory's size for the same boundary and standardized shift (the
  // shift over the standard deviation of the values drawn), with the
  // t-test's correction of a quarter of the critical z squared per group.
  const RuvContents contents = readRuvContents(file);
  ASSERT_EQ(contents.sets.size(), 13u);
  const auto theta = standardizedShift(contents.sets[0]);
  ASSERT_TRUE(theta);
  const double nominal = std::stod(p);
  auto power = [&](double n) {
    std::vector<double> looks;
    for (int k = 1; k <= 5; ++k) looks.push_back(n * k / 5);
    return groupSequentialPower(looks, std::vector<double>(5, nominal), *theta);
  };
  double low = 10;
  double high = 200;
  while (high - low > 1e-6) (power((low + high) / 2) < 0.8 ? low : high) = (low + high) / 2;
  const double critical = upperNormalPoint(nominal);
  const double corrected = low + critical * critical / 4;
  EXPECT_LE(lower - 1, corrected) << csv.out;
  EXPECT_GE(upper, corrected) << csv.out;
  EXPECT_NEAR(value, corrected, 2) << csv.out;
}

TEST(FindCommand, ACoarseScanIsSaidAndItsIntervalReachesTheScannedValues) {
  // Example 2, type A, 10 per group with 4 interim tests, the nominal P's
  // raised from .001 by .05: the level is 2.5 % near .007, far from where a
  // straight line between .41 % and 14 % puts it.
  TempDir dir;
  writeWithSimulators({{"ruvm", "1\n1\n2\n1\n1\n1\nA\n10\n4\n.001\n.001\n20000\n2\n1\n.05\n"}},
                      dir.path(), true);
  const auto text = runRuvdat({"find", "--level", "2.5"}, dir.path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.ends_with(
      "\nThe scan is coarse between .001 and .051: the interval is widened to them.\n"))
      << text.out;
  const auto csv = runRuvdat({"find", "--level", "2.5", "--csv"}, dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> row = answerRow(csv.out);
  ASSERT_EQ(row.size(), 11u) << csv.out;
  EXPECT_EQ(row[4] + " " + row[5] + " " + row[10], ".001 .051 true") << csv.out;
}

TEST(FindCommand, RefusalsAreOneLineAndFailure) {
  TempDir dir;
  writeWithSimulators({{"ruvm", "1\n1\n2\n1\n1\n1\nA\n20\n1\n10\n.02\n.02\n200\n2\n1\n.01\n"}},
                      dir.path(), true);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"find", "--power", "80"},
       1,
       "ruvdat: find --power needs sets that differ in the maximum sample size or the shift; this "
       "run raised the nominal P's\n"},
      {{"find", "--level", "50"}, 1, "ruvdat: an overall level of 50 % lies outside the scan: "},
      {{"find", "--level", "100"}, 2, "ruvdat: --level takes a per cent above 0 and below 100\n"},
      {{"find", "--level", "2x"}, 2, "ruvdat: --level takes a per cent above 0 and below 100\n"},
      {{"find"}, 2, ""},
      {{"find", "--level", "5", "--power", "80"}, 2, ""},
      {{"find", "--level", "5", "--set", "1"}, 2, ""},
      {{"sets", "--csv"}, 2, ""},
      {{"steps", "--sets", "1-2"}, 2, ""},
      {{"find", "--level", "5", "--sets", "3-1"},
       2,
       "ruvdat: --sets takes set numbers counted from 1, as 1-9 or 2,4,7-12\n"},
      {{"find", "--level", "5", "--sets", "1,,2"}, 2, "ruvdat: --sets takes set numbers"},
      {{"find", "--level", "5", "--sets", "0-2"}, 2, "ruvdat: --sets takes set numbers"},
      {{"find", "--level", "5", "--sets=2,x"}, 2, "ruvdat: --sets takes set numbers"},
      {{"find", "--level", "5", "--sets", "1-999"}, 1, "ruvdat: RUV.DAT holds "},
      {{"replay", "--set", "1"}, 2, ""},
      {{"replay", "--answers", "a.ans"}, 2, ""},
  };
  for (const Case& c : cases) {
    const auto o = runRuvdat(c.args, dir.path());
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(o.status, c.status) << shown << o.err;
    EXPECT_TRUE(o.out.empty()) << shown << o.out;
    EXPECT_TRUE(o.err.starts_with(c.err)) << shown << o.err;
    if (c.status == 1) {
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << shown << o.err;
    }
  }
}

TEST(FindCommand, SetsTypedOneByOneGiveTheAnswerOfTheSameSetsFromOneRun) {
  // An automatic run of sizes 40 to 100 by 20 (sets 1 to 4), then each of
  // its sets run again alone from the answers replay writes (sets 5 to 8).
  const std::string p = typed(pocockP());
  TempDir dir;
  writeWithSimulators(
      {{"ruvm", "1\n1\n2\n1\n1\n1\nB\n40\n4\n.9\n" + p + "\n" + p + "\n2000\n2\n3\n20\n"}},
      dir.path(), true);
  for (int set = 1; set <= 4; ++set) {
    const auto replay =
        runRuvdat({"replay", "--set", std::to_string(set), "--answers", "a.ans"}, dir.path());
    ASSERT_EQ(replay.status, 0) << replay.err;
    // "ruvm --seed N < a.ans"
    const std::string seed = replay.out.substr(12, replay.out.find(' ', 12) - 12);
    const auto again =
        console::testing::runCommand("ruvm", {"--seed", seed}, dir.file("a.ans"), dir.path());
    ASSERT_EQ(again.status, 0) << again.output;
  }
  const auto run = runRuvdat({"find", "--power", "80"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("from a monotone fit to 4 sets of 2000 experiments"), std::string::npos)
      << run.out;
  const auto typedSets = runRuvdat({"find", "--power", "80", "--sets", "5-8"}, dir.path());
  EXPECT_EQ(typedSets.status, 0) << typedSets.err;
  EXPECT_EQ(typedSets.out, run.out);
  const auto mixed = runRuvdat({"find", "--power", "80", "--sets", "1,6,3,8"}, dir.path());
  EXPECT_EQ(mixed.out, run.out) << mixed.err;
  // A set of another run among them is refused with what differs.
  writeWithSimulators({{"ruvm", "1\n1\n3\n1\n1\n1\nB\n50\n4\n.9\n.01\n.01\n100\n1\n"}}, dir.path(),
                      true);
  const auto other = runRuvdat({"find", "--power", "80", "--sets", "5-9"}, dir.path());
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err,
            "ruvdat: find needs sets that differ in one parameter only (the nominal P's, the shift "
            "or the maximum sample size): sets 5 and 6 differ in the maximum sample size; sets 5 "
            "and 9 differ in the distribution and the nominal P's\n");
}

TEST(ReplayCommand, WritesTheAnswersAndPrintsTheCommand) {
  TempDir dir;
  const std::string file = writeWithSimulators(
      {{"ruvb", "1\n1\n.1\n.3\nY\n60\n2\n.02\n.02\n100\n2\n3\n20\n"}}, dir.path(), true);
  const auto o = runRuvdat({"replay", "--set", "3", "--answers", "third set.ans"}, dir.path());
  ASSERT_EQ(o.status, 0) << o.err;
  const RuvContents contents = readRuvContents(file);
  ASSERT_GE(contents.sets.size(), 3u);
  EXPECT_EQ(o.out, "ruvb --seed " + contents.sets[2].seed + " < 'third set.ans'\n");
  EXPECT_EQ(dir.file("third set.ans"), "1\n1\n.1\n.3\nY\n100\n2\n.02\n.02\n100\n1\n");

  // No such set; an answers' file that cannot be written leaves nothing.
  const std::string past = std::to_string(contents.sets.size() + 1);
  const auto beyond = runRuvdat({"replay", "--set", past, "--answers", "a.ans"}, dir.path());
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.err, "ruvdat: RUV.DAT holds " + std::to_string(contents.sets.size()) +
                            " sets; there is no set " + past + "\n");
  const auto nowhere =
      runRuvdat({"replay", "--set", "1", "--answers", "no/such/dir/a.ans"}, dir.path());
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err, "ruvdat: cannot write no/such/dir/a.ans: No such file or directory\n");
  EXPECT_TRUE(nowhere.out.empty());
}

}  // namespace
}  // namespace ruvdat

namespace ruvdat {
namespace {

TEST(FindCommand, AScaledScheduleIsFoundByItsFinalPAndReplayed) {
  TempDir dir;
  const std::vector<double> first = {.001, .002, .003, .004, .006};
  std::vector<std::string> args = {"--seed", "7", "--nominal-p", ".001,.002,.003,.004,.006"};
  const auto run = console::testing::runCommand(
      "ruvm", args, "1\n1\n2\n1\n1\n1\nA\n100\n4\n200\n2\n1\n.002\n", dir.path());
  ASSERT_EQ(run.status, 0);
  // The raised value is the final P; the extra line gives the factor on set
  // 1's schedule and the schedule at the answer, whose last P is the answer.
  const auto csv = runRuvdat({"find", "--level", "2.5", "--csv"}, dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::string header =
      "target,percent,parameter,value,lower,upper,sets,experiments,scan_from,scan_to,coarse,"
      "factor,schedule\n";
  ASSERT_TRUE(csv.out.starts_with(header)) << csv.out;
  const std::string row = csv.out.substr(header.size());
  ASSERT_TRUE(row.starts_with("level,2.5,p_final,")) << row;
  const std::string value = row.substr(18, row.find(',', 18) - 18);
  const auto quote = row.find('"');
  ASSERT_NE(quote, std::string::npos) << row;
  const std::string schedule = row.substr(quote + 1, row.rfind('"') - quote - 1);
  const std::string beforeQuote = row.substr(0, quote - 1);
  const std::string factor = beforeQuote.substr(beforeQuote.rfind(',') + 1);
  std::vector<std::string> ps;
  std::istringstream in(schedule);
  for (std::string p; std::getline(in, p, ',');) ps.push_back(p);
  ASSERT_EQ(ps.size(), first.size()) << row;
  EXPECT_EQ(ps.back(), value) << row;
  for (std::size_t k = 0; k < ps.size(); ++k) {
    EXPECT_NEAR(std::stod(ps[k]), std::stod(factor) * first[k], 0.005 * std::stod(ps[k])) << row;
  }
  const auto text = runRuvdat({"find", "--level", "2.5"}, dir.path());
  ASSERT_EQ(text.status, 0) << text.err;
  std::string shownSchedule;
  for (const std::string& p : ps) shownSchedule += (shownSchedule.empty() ? "" : ", ") + p;
  const std::string last =
      "That is set 1's nominal P's times " + factor + ": " + shownSchedule + ".\n";
  EXPECT_TRUE(text.out.ends_with("\n" + last)) << text.out;
  EXPECT_NE(text.out.find("The final nominal P for an overall level of 2.5 % is " + value + " "),
            std::string::npos)
      << text.out;
  EXPECT_LE(last.size(), 80u);

  const auto replay = runRuvdat({"replay", "--set", "2", "--answers", "a.ans"}, dir.path());
  EXPECT_EQ(replay.status, 0) << replay.err;
  // The second set's schedule, scaled so that its final P is .008.
  EXPECT_TRUE(replay.out.starts_with("ruvm --seed ")) << replay.out;
  EXPECT_NE(replay.out.find(" --nominal-p "), std::string::npos) << replay.out;
  EXPECT_NE(replay.out.find(",.008 < a.ans\n"), std::string::npos) << replay.out;
  EXPECT_NE(dir.file("a.ans"), "");
}

}  // namespace
}  // namespace ruvdat
