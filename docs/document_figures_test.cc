// The figures that the documents state, worked out anew: the tables of
// overall levels and nominal P values against exact normal theory, DIMVO's
// sizes against the exact power of the t-tests and of the sign test, and
// the figures the documents take from the programs' own rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/rounding.h"
#include "dimvo/study_size.h"
#include "docs/testing/exact_figures.h"
#include "ruvdat/normal_theory.h"
#include "ruvm/details.h"
#include "ruvm/examples.h"
#include "ruvm/information.h"
#include "simengine/details_dialogue.h"
#include "simengine/report.h"
#include "simengine/step_schedule.h"
#include "simengine/t_statistic.h"

namespace {

using namespace docs_figures;

std::vector<std::string> documentLines(const std::string& name) {
  // SUITE_SOURCE_DIR has to be defined by the build as a string; the documents are read from the
  // source tree, so an edited document is checked without being copied anywhere.
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/docs/" + name);
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
  // missing document is recorded as a failure and gives no lines, and the caller goes on with an
  // empty list.
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The document's text with every run of blanks and line ends made one blank,
// so that a phrase is found wherever the lines break.
std::string documentText(const std::string& name) {
  std::string text;
  for (const std::string& line : documentLines(name)) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      // The blank goes before each word but the first, so the text neither starts nor ends with
      // one. Phrases searched for must use single blanks too, even where the document aligns
      // columns.
      if (!text.empty()) text += ' ';
      text += word;
    }
  }
  return text;
}

std::string fixed(double value, int decimals) {
  char buffer[64];
  // Rounds the binary value, so a decimal tie goes whichever way the stored double lies. The
  // figures compared as text must be printed with the same number of decimals as the document
  // shows.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::vector<std::string> words(const std::string& line) {
  // A line of blanks gives an empty list, which is how the end of a table is recognised.
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The lines of a table: those after the first line that starts with `head`
// (blanks at the start ignored) up to the first empty line.
std::vector<std::vector<std::string>> tableRows(const std::vector<std::string>& lines,
                                                const std::string& head, int skip = 0) {
  std::vector<std::vector<std::string>> rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find(head) == std::string::npos) ++i;
  // Without a match i equals the number of lines, the loop below does not run and the result is
  // empty. Callers that loop over the rows need a check of their own on the row count, or they
  // would pass having compared nothing.
  EXPECT_LT(i, lines.size()) << "no table headed " << head;
  // Steps over the head itself and then over `skip` further lines, for tables whose heading takes
  // more than one line.
  for (i += 1 + skip; i < lines.size() && !words(lines[i]).empty(); ++i) {
    rows.push_back(words(lines[i]));
  }
  return rows;
}

std::vector<double> evenLooks(int K) {
  std::vector<double> looks(K);
  // Looks at 10, 20, ... up to 10 * K. With no true difference only the ratios of the sizes matter
  // to the overall level, so the step of 10 has no influence.
  for (int k = 0; k < K; ++k) looks[k] = 10.0 * (k + 1);
  return looks;
}

double oneSidedLevel(int K, double nominalP) {
  // A shift of 0 turns power into the level: the probability that at least one of K tests at the
  // same nominal P rejects when there is no difference.
  return ruvdat::groupSequentialPower(evenLooks(K), std::vector<double>(K, nominalP), 0);
}

// ------------------------------------------------------------- DOKRUV2

TEST(RepeatedTestingFigures, OverallLevelsAtTheNominalP005AreTheExactOnes) {
  const auto rows = tableRows(documentLines("DOKRUV2.DOC"), "nominal P = 0.05          nominal");
  std::vector<int> counts;
  for (const auto& row : rows) {
    // The three columns are the number of tests, the two-sided level and the one-sided level.
    ASSERT_EQ(row.size(), 3u) << row[0];
    const int K = std::stoi(row[0]);
    counts.push_back(K);
    EXPECT_EQ(row[1], fixed(overallLevel(K, 0.05, true), 3)) << K << " tests, two-sided";
    EXPECT_EQ(row[2], fixed(oneSidedLevel(K, 0.05), 3)) << K << " tests, one-sided";
  }
  // Pins which rows the table has. It also catches a table that was not found, for which the loop
  // above would have compared nothing.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 10, 20, 50, 100}));
  // The two-sided column rests on this file's integration: it gives the
  // one-sided figures of the independent computation as well.
  for (int K : {2, 5, 20}) EXPECT_NEAR(overallLevel(K, 0.05, false), oneSidedLevel(K, 0.05), 1e-5);
  const std::string text = documentText("DOKRUV2.DOC");
  // 0.95^5 is 0.7738, so the figure is 0.23. It is the level for five independent tests, whereas
  // repeated tests on growing data are correlated and have a lower one.
  EXPECT_NE(text.find("(1 - 0.95^5 = " + fixed(1 - std::pow(0.95, 5), 2) + " for five)"),
            std::string::npos);
  EXPECT_NE(text.find("close to the " + fixed(oneSidedLevel(5, 0.05), 3) + " of section 2"),
            std::string::npos);
}

double pocockP(int K, double alpha) {
  // The limits enclose the root for K from 2 to 5 and the levels used here. At p = 0.0001 the
  // overall level is at most K * p = 0.0005, and at p = 0.05 two or more tests already exceed
  // 0.05.
  return solve([K](double p) { return oneSidedLevel(K, p); }, alpha, 1e-4, 0.05);
}

TEST(RepeatedTestingFigures, PocockNominalPValuesAndMaximumSizesAreTheExactOnes) {
  const auto lines = documentLines("DOKRUV2.DOC");
  const auto rows = tableRows(lines, "Number of tests K");
  ASSERT_EQ(rows.size(), 2u);
  const double alphas[] = {0.05, 0.025};
  for (std::size_t r = 0; r < 2; ++r) {
    ASSERT_EQ(rows[r].size(), 7u);
    // The document writes 0.05 with two decimals and 0.025 with three, and the comparison is by
    // text.
    EXPECT_EQ(rows[r][1], fixed(alphas[r], alphas[r] == 0.05 ? 2 : 3));
    for (int K = 2; K <= 5; ++K) {
      const double p = pocockP(K, alphas[r]);
      // The values for K = 2 to 5 stand in columns 3 to 6, after three leading words of which the
      // middle one is the overall level.
      EXPECT_EQ(rows[r][K + 1], fixed(p, 5)) << "K = " << K << ", overall " << alphas[r];
      // Compares two separate ways to the same P. The tolerance of 2e-6 is below half a unit of
      // the fifth decimal, 5e-6, to which the table is printed.
      EXPECT_NEAR(p, pocockNominalP(K, alphas[r]), 2e-6);
    }
  }
  // The increase of the maximum sample size over the fixed size, 90 % power.
  auto increases = [](double alpha) {
    std::string said;
    for (int K = 2; K <= 5; ++K) {
      // The ratio is the maximum size over the fixed size, so a ratio of 1.11 is said as 11 per
      // cent.
      const long percent = std::lround((pocockMaximumRatio(K, alpha, 0.9) - 1) * 100);
      // Builds the list as the sentence has it: nothing before the first number, commas between,
      // and " and " before the last.
      said += (K == 2 ? "" : K == 5 ? " and " : ", ") + std::to_string(percent);
    }
    return said;
  };
  const std::string text = documentText("DOKRUV2.DOC");
  const std::string at05 = increases(0.05);
  EXPECT_NE(text.find("by " + at05 + " per cent at the one-sided level 0.05, and by " +
                      increases(0.025) + " per cent at 0.025"),
            std::string::npos)
      << at05;
  EXPECT_NE(text.find("about 11 to 23 per cent above the fixed size"), std::string::npos);
  // Ties the range in the sentence above, which is written out as a constant, to the computed
  // list. It takes the first and last two characters, so both end figures must have two digits.
  EXPECT_EQ(at05.substr(0, 2) + "-" + at05.substr(at05.size() - 2), "11-23");
}

TEST(RepeatedTestingFigures, HaybittlePetoOverallLevels) {
  auto level = [](double finalP) {
    // Four early tests at 0.001 and a last one at finalP. The overall level lies between finalP
    // and finalP + 0.004, for example between 0.025 and 0.029, hence the four decimals needed to
    // show the increase.
    return fixed(
        ruvdat::groupSequentialPower(evenLooks(5), {0.001, 0.001, 0.001, 0.001, finalP}, 0), 4);
  };
  EXPECT_NE(documentText("DOKRUV2.DOC")
                .find("final test at 0.025 or 0.05, one-sided, it is " + level(0.025) + " or " +
                      level(0.05) + ")"),
            std::string::npos);
}

TEST(RepeatedTestingFigures, OBrienFlemingNominalPValuesAreTheExactOnes) {
  const std::vector<double> p = obrienFlemingNominalP(5, 0.05);
  // The first O'Brien-Fleming P is by far the smallest and gets six decimals; with four, hardly a
  // digit of it would be left.
  const std::string said = fixed(p[0], 6) + ", " + fixed(p[1], 4) + ", " + fixed(p[2], 4) + ", " +
                           fixed(p[3], 4) + " and " + fixed(p[4], 4);
  EXPECT_NE(documentText("DOKRUV2.DOC").find("about " + said + "."), std::string::npos) << said;
}

TEST(RepeatedTestingFigures, AverageSampleSizeExample) {
  // Tests at 12, 24, 36 and 50 with 10, 25, 20 and 15 per cent stopping.
  const double average = 12 * 0.10 + 24 * 0.25 + 36 * 0.20 + 50 * 0.15 + 50 * (1 - 0.70);
  EXPECT_NE(documentText("DOKRUV2.DOC")
                .find("1.2 + 6 + 7.2 + 7.5 + 50 x 0.30 = " + fixed(average, 1) + " per group"),
            std::string::npos);
}

// Standard errors of a simulated share, as the report computes them.
TEST(SimulationFigures, StandardErrorsOfTheSharesAreTheReportsOwn) {
  auto se = [](float percent, float experiments, int decimals) {
    // For a share of 5 per cent in 1000 experiments the binomial formula sqrt(5 * 95 / 1000) gives
    // 0.689, said as 0.7; with 5000 experiments it is 0.308, said as 0.3.
    return fixed(simengine::powerStandardError(percent, experiments), decimals);
  };
  const std::string one = documentText("DOKRUV1.DOC");
  EXPECT_NE(one.find("1000 experiments give a standard error of " + se(5, 1000, 1) +
                     " per cent and 5000 give " + se(5, 5000, 1) + " per cent"),
            std::string::npos);
  EXPECT_NE(one.find("near 90 per cent, 1000 experiments give " + se(90, 1000, 2) + " per cent"),
            std::string::npos);
  const std::string two = documentText("DOKRUV2.DOC");
  EXPECT_NE(two.find("about " + se(5, 1000, 1) +
                     " per cent at a level of 5 per cent with 1000 "
                     "experiments, " +
                     se(5, 5000, 1) + " per cent with 5000"),
            std::string::npos);
  EXPECT_NE(two.find("standard error of about " + se(5, 5000, 1) + " per cent"), std::string::npos);
  // Two decimals here, since sqrt(5 * 95 / 20000) = 0.154 would be blurred to 0.2 with one.
  EXPECT_NE(two.find("(20000 give a standard error of " + se(5, 20000, 2) + " per cent)"),
            std::string::npos);
}

// ------------------------------------------------------------- DOKRUV1

simengine::IntervalDistribution exampleDistribution(int code) {
  simengine::IntervalDistribution d;
  ruvm::fillExample(d, code);
  // Must follow fillExample, because the statistics are worked out from the distribution that call
  // fills in.
  ruvm::computeStatistics(d);
  return d;
}

TEST(SimulationFigures, ExampleDistributionsTableIsTheProgramsOwn) {
  const auto rows = tableRows(documentLines("DOKRUV1.DOC"), "Code  Form");
  ASSERT_EQ(rows.size(), 5u);
  for (int code = 2; code <= 6; ++code) {
    // The table starts at code 2, so code 2 is row 0 and code 6 is row 4.
    const auto& row = rows[code - 2];
    ASSERT_EQ(row[0], std::to_string(code));
    const simengine::IntervalDistribution d = exampleDistribution(code);
    // As many digits as the table shows.
    auto shownDecimals = [](const std::string& s) {
      // Counts the digits after the point: "2.50" gives 2, a number without a point gives 0. The
      // program's value is then rounded to whatever precision the document chose for that cell.
      const auto dot = s.find('.');
      return dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
    };
    // Mean and standard deviation are counted from the end of the row, so the number of words in
    // the columns before them does not matter.
    EXPECT_EQ(fixed(d.mean, shownDecimals(row[row.size() - 2])), row[row.size() - 2]) << code;
    EXPECT_EQ(fixed(d.sd, shownDecimals(row.back())), row.back()) << code;
    EXPECT_EQ(d.maximum, code == 4 || code == 5 ? 7.0f : 8.0f) << code;
  }
  float sum = 0;
  // The sum is computed and not taken to be 1; the document states it to four decimals.
  for (float p : ruvm::example(4).proportions) sum += p;
  EXPECT_NE(documentText("DOKRUV1.DOC").find("add up to " + fixed(sum, 4)), std::string::npos);
  // On the log scale the largest value drawn from example 2 is below ln 8.
  EXPECT_NE(documentText("DOKRUV1.DOC")
                .find("close to ln 8 = " + fixed(std::log(exampleDistribution(2).maximum), 3)),
            std::string::npos);
}

TEST(SimulationFigures, StandardizedShiftOfTheDrawnValues) {
  const simengine::IntervalDistribution d = exampleDistribution(2);
  // A value spread evenly over an interval of width 1 has the variance 1/12, which adds to that of
  // the histogram. A histogram deviation of 1.4, for instance, would become sqrt(1.96 + 0.0833) =
  // 1.429, so a given shift is a slightly smaller effect on the drawn values.
  const double drawn = std::sqrt(double{d.sd} * d.sd + 1.0 / 12);
  const std::string said = "sqrt(" + fixed(d.sd, 3) + "^2 + 1/12) = " + fixed(drawn, 3) +
                           ", so a shift of 1 is " + fixed(1 / drawn, 3) +
                           " standard deviations of the drawn values (" + fixed(1 / d.sd, 3) +
                           " of the histogram's)";
  EXPECT_NE(documentText("DOKRUV1.DOC").find(said), std::string::npos) << said;
  EXPECT_NE(documentText("DOKRUV1.DOC")
                .find("about " + fixed(drawn, 3) + " against the " + fixed(d.sd, 3) + " shown"),
            std::string::npos);
  for (const char* name : {"DOKRUV1.DOC", "DOKRUV2.DOC"}) {
    const std::string text = documentText(name);
    EXPECT_NE(text.find("(" + fixed(1 / drawn, 3) + " standard deviations"), std::string::npos)
        << name;
    // The opposite check: this wording must not appear in either document, because the effect is
    // stated there in deviations of the drawn values.
    EXPECT_EQ(text.find("0.69 standard"), std::string::npos) << name;
  }
}

TEST(SimulationFigures, SpacingTableIsTheSchedulesOwn) {
  const auto rows = tableRows(documentLines("DOKRUV1.DOC"), "Maximum   Interim", 1);
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& row : rows) {
    simengine::SetDescription spec;
    spec.maxSampleSize = std::stof(row[0]);
    spec.interimTests = std::stof(row[1]);
    // The spacing has to be in the description before makeStepSchedule reads it. It is computed
    // from the row's first two columns and compared with the third.
    spec.interimStep = simengine::testSpacing(spec.maxSampleSize, spec.interimTests);
    EXPECT_EQ(row[2], fixed(spec.interimStep, 0)) << row[0] << " " << row[1];
    const simengine::StepSchedule schedule = simengine::makeStepSchedule(spec);
    std::vector<std::string> steps;
    // Steps are counted from 1 and the last one is included; element 0 of testAt is not used here.
    for (int s = 1; s <= schedule.steps; ++s) {
      if (schedule.testAt[s]) steps.push_back(std::to_string(s));
    }
    std::vector<std::string> said(row.begin() + 3, row.end());
    // A shortened row has "..." as its fourth word. The fifth is the last step, and the words of
    // the remark in brackets fall away. For such a row only the first three steps and the last are
    // compared, so the schedule must have at least three tests.
    if (said.size() > 4 && said[3] == "...") {
      // "2 3 4 ... 50 (a test after every pair)": the first three and the last.
      said = {said[0], said[1], said[2], said[4]};
      steps = {steps[0], steps[1], steps[2], steps.back()};
    }
    EXPECT_EQ(said, steps) << row[0] << " " << row[1];
  }
}

// --------------------------------------------------------------- DIMVO

float dimvoSize(float design, const dimvo::TestParameters& parameters, float S1, float S2,
                float SD) {
  const auto result = dimvo::computeStudySize(design, parameters, {S1, S2, SD});
  EXPECT_TRUE(result.has_value());
  // An input without a size is recorded as a failure and continues as 0, so that the empty result
  // is not dereferenced.
  return result ? result->n : 0;
}

// The three fields must agree: the code has to select P for the given sidedness. P is used for the
// exact power and the code for the program's parameters, so a mismatch would compare two different
// tests.
struct Level {
  double P;
  bool twoSided;
  float code;
};
// The order matters: it is the row order of the document's table of factors, and tests below pick
// single levels by index, 3 for P 0.01 two-sided, 0 and 2 for the one-sided ones.
constexpr Level kLevels[] = {
    {0.05, false, 10}, {0.05, true, 11}, {0.01, false, 12}, {0.01, true, 13}};
// The order is also that of the columns in the table of power factors.
constexpr float kBetaCodes[] = {7, 9, 10};  // beta 0.2, 0.1 and 0.05

dimvo::TestParameters parameters(const Level& level, float betaCode) {
  dimvo::TestParameters p;
  p.sidednessCode = level.twoSided ? 2 : 1;
  dimvo::selectBeta(p, betaCode);
  // Code 12 is P 0.01 when read as one-sided and P 0.02 when read as two-sided, so the choice must
  // follow the level's own flag.
  if (level.twoSided) {
    dimvo::selectTwoSidedP(p, level.code);
  } else {
    dimvo::selectOneSidedP(p, level.code);
  }
  return p;
}

TEST(StudySizeFigures, PowerFactorsAndDeviatesAreThePrograms) {
  const auto lines = documentLines("DIMVO.DOC");
  const auto rows = tableRows(lines, "(power 80%)");
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t r = 0; r < 4; ++r) {
    for (std::size_t b = 0; b < 3; ++b) {
      const float K = dimvo::sumOfDeviatesSquared(parameters(kLevels[r], kBetaCodes[b]));
      // The first two words of a row name the level, and the three factors follow. The row for P
      // 0.01 two-sided with beta 0.1 has (2.575829 + 1.281552)^2 = 14.88.
      EXPECT_EQ(rows[r][2 + b], fixed(K, 2)) << rows[r][0] << " " << rows[r][1];
    }
  }
  // The deviates: the heads of the two small tables and the row under each.
  auto headAndRow = [&lines](const std::string& head) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      // The head must stand at the very start of the line, leading blanks included. The loop stops
      // one line early so that there is a following line to return.
      if (lines[i].rfind(head, 0) == 0) return std::pair{words(lines[i]), words(lines[i + 1])};
    }
    // After the failure an empty pair is returned, and the size checks of the caller end the test
    // before an element is read.
    ADD_FAILURE() << "no table headed " << head;
    return std::pair<std::vector<std::string>, std::vector<std::string>>{};
  };
  const auto [betas, betaDeviates] = headAndRow("  beta (or one-sided P)");
  const float betaCodes[] = {1, 3, 5, 7, 9, 10, 12};
  // The head "beta (or one-sided P)" splits into four words before the seven values; the row below
  // it has one word of label.
  ASSERT_EQ(betas.size(), 4u + 7u);
  ASSERT_EQ(betaDeviates.size(), 1u + 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    dimvo::TestParameters p;
    dimvo::selectBeta(p, betaCodes[i]);
    // Compared as numbers, so "0.1" and "0.10" in the document are both accepted.
    EXPECT_EQ(std::stod(betas[4 + i]), std::stod(fixed(p.beta, 2))) << betaCodes[i];
    EXPECT_EQ(std::stod(betaDeviates[1 + i]), std::stod(fixed(p.zBeta, 3))) << p.beta;
  }
  const auto [twoSidedPs, twoSidedDeviates] = headAndRow("  two-sided P   ");
  const float twoSidedCodes[] = {10, 11, 13};
  ASSERT_EQ(twoSidedPs.size(), 2u + 3u);
  ASSERT_EQ(twoSidedDeviates.size(), 1u + 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    dimvo::TestParameters p;
    dimvo::selectTwoSidedP(p, twoSidedCodes[i]);
    EXPECT_EQ(std::stod(twoSidedPs[2 + i]), std::stod(fixed(p.P, 2)));
    // Compared as text, unlike the beta table, so 1.959964 must be written as 1.960 with its last
    // zero.
    EXPECT_EQ(twoSidedDeviates[1 + i], fixed(p.zAlpha, 3)) << p.P;
  }
  // Example 5.1: two groups, d = 0.5, the standard set.
  const dimvo::TestParameters standard = dimvo::standardSet();
  const float K = dimvo::sumOfDeviatesSquared(standard);
  // d is (12 - 10) / 4 = 0.5, hence the 0.25 in the sentence: 2 x 8.56 / 0.25 = 68.5, with 3 more
  // units 71.5, and 72 after rounding.
  const float n = dimvoSize(1, standard, 10, 12, 4);
  EXPECT_NE(documentText("DIMVO.DOC")
                .find("2 x " + fixed(K, 2) + " / 0.25 = " + fixed(2 * K / 0.25, 1) +
                      ", and 3 more units give " + fixed(n, 1) + ": " +
                      fixed(console::roundHalfEven(n), 0) + " per group"),
            std::string::npos);
}

// The claims of section 2.4 on the t-tests: the size with 3 units added
// reaches the exact power for two groups always, for pairs at P = 0.05,
// and the rule K / d^2 + 5 (rounded up) for pairs at P = 0.01.
TEST(StudySizeFigures, TTestSizesAgainstTheExactPower) {
  int pairsShortAt001 = 0;
  for (const Level& level : kLevels) {
    for (float betaCode : kBetaCodes) {
      const dimvo::TestParameters p = parameters(level, betaCode);
      const double power = 1 - p.beta;
      const float K = dimvo::sumOfDeviatesSquared(p);
      // Counts in whole tenths from 0.2 to 2.0; adding 0.1 repeatedly would let rounding errors
      // grow and could lose the last effect.
      for (int tenths = 2; tenths <= 20; ++tenths) {
        const double d = tenths / 10.0;
        // With S1 = 0 and a standard deviation of 1, S2 is itself the standardized difference d.
        const int groups =
            static_cast<int>(console::roundHalfEven(dimvoSize(1, p, 0, float(d), 1)));
        EXPECT_GE(tTestPower(groups, d, level.P, level.twoSided, false), power)
            << "two groups, P " << level.P << " two-sided " << level.twoSided << " d " << d;
        const int pairs = static_cast<int>(console::roundHalfEven(dimvoSize(7, p, 0, float(d), 1)));
        const double pairedPower = tTestPower(pairs, d, level.P, level.twoSided, true);
        // An exact comparison is enough, because P is the same literal as in the table of levels.
        if (level.P == 0.05) {
          EXPECT_GE(pairedPower, power) << "pairs, two-sided " << level.twoSided << " d " << d;
        } else {
          // Being short is allowed here and only counted, since the document claims the power for
          // pairs at P 0.01 for the larger rule and not for the program's size.
          if (pairedPower < power) ++pairsShortAt001;
          const int rule = static_cast<int>(std::ceil(K / (d * d) + 5));
          EXPECT_GE(tTestPower(rule, d, level.P, level.twoSided, true), power)
              << "pairs by the rule, two-sided " << level.twoSided << " d " << d;
        }
      }
    }
  }
  // At least one case must fall short; otherwise the document would have no ground for giving
  // pairs at P 0.01 a rule of their own.
  EXPECT_GT(pairsShortAt001, 0);

  // Example 5.5.
  const std::string text = documentText("DIMVO.DOC");
  Level twoSided001 = kLevels[3];
  const dimvo::TestParameters p = parameters(twoSided001, 9);
  const float K = dimvo::sumOfDeviatesSquared(p);
  // With d = 1 the size is K + 3 = 14.88 + 3 = 17.88, rounded to 18. The rule K + 5 = 19.88,
  // rounded up, gives the 20 pairs of the text.
  const float pairs = dimvoSize(7, p, 0, 1, 1);
  EXPECT_EQ(console::roundHalfEven(pairs), 18);
  const std::string power18 = fixed(100 * tTestPower(18, 1, 0.01, true, true), 1);
  EXPECT_NE(text.find("DIMVO gives 18 pairs, where the exact paired t-test has the power " +
                      power18 + " per cent"),
            std::string::npos);
  EXPECT_NE(text.find("(the formula gives " + fixed(K, 2) + " + 3 = " + fixed(pairs, 2) +
                      "). The exact power of the paired t-test with 18 pairs is " + power18 +
                      " per cent, not 90; K / d^2 + 5 = " + fixed(K + 5, 2) +
                      " gives 20 pairs, "
                      "with the exact power " +
                      fixed(100 * tTestPower(20, 1, 0.01, true, true), 1) + " per cent"),
            std::string::npos);
  const dimvo::TestParameters standard = dimvo::standardSet();
  const float K2 = dimvo::sumOfDeviatesSquared(standard);
  // 8.564 / 0.25 + 3 = 37.26. The program rounds this to 37, while the planner in the text rounds
  // up to 38, so the exact power is stated for both.
  const float pairs2 = dimvoSize(7, standard, 0, 0.5f, 1);
  EXPECT_NE(
      text.find(fixed(K2, 3) + " / 0.25 + 3 = " + fixed(pairs2, 2) +
                ": a planner takes 38 "
                "(the exact power is " +
                fixed(100 * tTestPower(37, 0.5, 0.05, false, true), 1) + " per cent at 37 and " +
                fixed(100 * tTestPower(38, 0.5, 0.05, false, true), 1) + " at 38)"),
      std::string::npos);
  EXPECT_EQ(console::roundHalfEven(pairs2), 37);
  EXPECT_NE(text.find("value: " + fixed(pairs2, 2) + " pairs"), std::string::npos);
}

// The smallest n from which the exact sign test keeps the power (checked
// over the next 100 sizes).
int signTestStaysFrom(double P, double PB, double power) {
  // The power of the sign test does not rise steadily with n, because the count needed to reject
  // is a whole number. A size that reaches the power can be followed by one that misses it, so a
  // whole run of sizes has to hold.
  auto keeps = [&](int from) {
    for (int n = from; n < from + 100; ++n) {
      if (signTestPower(n, P, PB) < power) return false;
    }
    return true;
  };
  // The search has no upper limit. It ends because the power tends to 1 as n grows, which needs a
  // PB other than 0.5 and a wanted power below 1.
  int n = 2;
  while (!keeps(n)) ++n;
  return n;
}

float signTestRoute(const dimvo::TestParameters& p, double PB) {
  // Treats the sign of a pair as a value of 0 or 1 with mean PB, whose deviation is sqrt(PB * (1 -
  // PB)). For PB = 0.75 that is 0.433, d squared is 1/3, and the standard set gives 28.69, so 29
  // pairs. PB must lie above 0.5 and below 1, or the design would refuse the statistics or the
  // deviation.
  const float SB = static_cast<float>(std::sqrt(PB * (1 - PB)));
  return console::roundHalfEven(dimvoSize(7, p, 0.5f, static_cast<float>(PB), SB));
}

TEST(StudySizeFigures, SignTestTableIsTheExactTest) {
  const auto rows = tableRows(documentLines("DIMVO.DOC"), "pairs   at that n", 0);
  ASSERT_EQ(rows.size(), 7u);
  const dimvo::TestParameters standard = dimvo::standardSet();
  for (const auto& row : rows) {
    // The columns are PB, the program's size, the exact power at that size, the first size to
    // reach 0.9 and the size from which it is kept.
    ASSERT_EQ(row.size(), 5u);
    const double PB = std::stod(row[0]);
    const int n = static_cast<int>(signTestRoute(standard, PB));
    EXPECT_EQ(row[1], std::to_string(n)) << PB;
    EXPECT_EQ(row[2], fixed(signTestPower(n, 0.05, PB), 3)) << PB;
    // Finds the first size that reaches the power, even if a later one drops below it again; the
    // last column asks for the size from which this no longer happens.
    int first = 2;
    while (signTestPower(first, 0.05, PB) < 0.9) ++first;
    EXPECT_EQ(row[3], std::to_string(first)) << PB;
    EXPECT_EQ(row[4], std::to_string(signTestStaysFrom(0.05, PB, 0.9))) << PB;
  }
  EXPECT_NE(documentText("DIMVO.DOC")
                .find("the exact sign test with 29 pairs has the power " +
                      fixed(100 * signTestPower(29, 0.05, 0.75), 1) + " per cent, not 90"),
            std::string::npos);
  // Shows such a drop. At one-sided 0.05 the test needs 22 of 33 pairs but 23 of 34, so the added
  // pair makes rejection harder.
  EXPECT_NE(documentText("DIMVO.DOC")
                .find("it is " + fixed(signTestPower(33, 0.05, 0.75), 3) + " at 33 pairs and " +
                      fixed(signTestPower(34, 0.05, 0.75), 3) + " at 34"),
            std::string::npos);
}

TEST(StudySizeFigures, SignTestRuleHolds) {
  // Only the two one-sided levels, 0.05 and 0.01, are covered; the rule is not checked here for
  // two-sided tests.
  for (const Level& level : {kLevels[0], kLevels[2]}) {
    for (float betaCode : kBetaCodes) {
      const dimvo::TestParameters p = parameters(level, betaCode);
      for (double PB : {0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95}) {
        // The rule starts from the rounded size. For PB = 0.75 with the standard set it is 1.25 *
        // 29 + 7 = 43.25, so 44 pairs. These products are exact in binary, so ceil cannot add a
        // pair through a rounding error.
        const int rule = static_cast<int>(std::ceil(1.25 * signTestRoute(p, PB) + 7));
        EXPECT_GE(rule, signTestStaysFrom(level.P, PB, 1 - p.beta))
            << "P " << level.P << " power " << 1 - p.beta << " PB " << PB;
      }
    }
  }
  const int forPB075 =
      static_cast<int>(std::ceil(1.25 * signTestRoute(dimvo::standardSet(), 0.75) + 7));
  EXPECT_NE(
      documentText("DIMVO.DOC").find("(for PB = 0.75: " + std::to_string(forPB075) + " pairs)"),
      std::string::npos);
}

TEST(StudySizeFigures, ProportionsExamplesAgainstTheExactPower) {
  dimvo::TestParameters twoSided001 = parameters(kLevels[3], 9);
  const int n52 =
      static_cast<int>(console::roundHalfEven(dimvoSize(2, twoSided001, 0.3f, 0.5f, -1)));
  const int n54 =
      static_cast<int>(console::roundHalfEven(dimvoSize(2, dimvo::standardSet(), 0.05f, 0.3f, -1)));
  // The whole sizes are pinned first, because the sentence checked below states only the exact
  // powers that belong to them.
  EXPECT_EQ(n52, 182);
  EXPECT_EQ(n54, 40);
  const std::string said = "is " + fixed(100 * twoProportionsPower(n52, 0.3, 0.5, 0.01, true), 1) +
                           " and " +
                           fixed(100 * twoProportionsPower(n54, 0.05, 0.3, 0.05, false), 1) +
                           " per cent for the 90 per cent asked";
  EXPECT_NE(documentText("DIMVO.DOC").find(said), std::string::npos) << said;
}

TEST(StudySizeFigures, CodesTableIsTheProgramsOwn) {
  const auto rows = tableRows(documentLines("DIMVO.DOC"), "Beta (power)        code");
  ASSERT_EQ(rows.size(), 7u);
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 3u);
    dimvo::TestParameters p;
    dimvo::selectBeta(p, std::stof(row[2]));
    EXPECT_FLOAT_EQ(p.beta, std::stof(row[0])) << "beta code " << row[2];
    EXPECT_EQ(row[1], "(" + fixed(100 * (1 - p.beta), 0) + "%)");
    // Rows of three words give just beta, power and beta code; the longer ones add a one-sided P
    // with its code and a two-sided P with its code.
    if (row.size() == 3) continue;
    ASSERT_EQ(row.size(), 7u);
    dimvo::selectOneSidedP(p, std::stof(row[4]));
    EXPECT_FLOAT_EQ(p.P, std::stof(row[3])) << "one-sided code " << row[4];
    // Overwrites the P and deviate of the one-sided call, so the one-sided value has to be
    // compared before this line.
    dimvo::selectTwoSidedP(p, std::stof(row[6]));
    EXPECT_FLOAT_EQ(p.P, std::stof(row[5])) << "two-sided code " << row[6];
  }
}

TEST(StudySizeFigures, DesignLinesPastEightyColumns) {
  const std::string lead = "  DESIGN CHOSEN: ";
  std::vector<std::string> longer;
  for (int design = 1; design <= 8; ++design) {
    // The lead takes 17 columns, so the text of design 1 with its 79 characters makes a line of
    // 96.
    const std::size_t width = lead.size() + dimvo::designName(static_cast<float>(design)).size();
    if (width > 80) longer.push_back(std::to_string(design) + ":" + std::to_string(width));
  }
  // The list holds only lines over 80 columns, so it also states that designs 4, 5, 6 and 8 stay
  // within them.
  EXPECT_EQ(longer, (std::vector<std::string>{"1:96", "2:88", "3:89", "7:84"}));
  EXPECT_NE(documentText("DIMVO.DOC")
                .find("For designs 1, 2, 3 and 7 the line is longer than 80 "
                      "columns (96 for design 1, 88, 89 and 84 for the "
                      "others)"),
            std::string::npos);
}

}  // namespace

// Normal theory beside the worked scans of ruvdat find.
TEST(SimulationFigures, NormalTheoryBesideTheScansOfRuvdatFind) {
  const std::string text = documentText("DOKRUV1.DOC");
  const double p = pocockP(5, 0.025);
  // substr(1) drops the 0 before the point, because the document writes this level starting with
  // the point.
  EXPECT_NE(text.find("at a one-sided level of 2.5 per cent as " + fixed(p, 6).substr(1) +
                      " (section 14"),
            std::string::npos)
      << fixed(p, 6);
  // The scan of sizes runs at the P as typed, with the shift .9 over the
  // deviation of the values drawn.
  const double typed = 0.007907;
  const simengine::IntervalDistribution d = exampleDistribution(2);
  const double drawn = std::sqrt(double{d.sd} * d.sd + 1.0 / 12);
  auto power = [&](double n) {
    std::vector<double> looks;
    // n is the maximum size per group, with five tests at equal steps. The looks may be fractions,
    // which keeps the power a smooth function of n for the solver.
    for (int k = 1; k <= 5; ++k) looks.push_back(n * k / 5);
    return ruvdat::groupSequentialPower(looks, std::vector<double>(5, typed), 0.9 / drawn);
  };
  // Finds the size per group, between 10 and 200, at which the five tests together reach 80 per
  // cent. It is left unrounded because the text gives one decimal.
  const double n = solve(power, 0.8, 10, 200);
  // The critical deviate is about 2.41, so the allowance for estimating the variance, a quarter of
  // its square, is about 1.46 per group.
  const double c = ruvdat::upperNormalPoint(typed);
  const std::string said =
      "(.9 over " + fixed(drawn, 3) +
      ", the standard deviation of example 2 with the spread within its intervals), "
      "reaches 80 per cent at " +
      fixed(n, 1) +
      " per group; the t-test estimates the variance and needs about a "
      "quarter of the critical z squared more per group (" +
      fixed(c, 3) + " squared over 4: " + fixed(c * c / 4, 2) + "), " + fixed(n + c * c / 4, 1) +
      " in all";
  EXPECT_NE(text.find(said), std::string::npos) << said;
}
