#include "ruvdat/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ruvdat/set_figures.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

const std::vector<SetRecord>& sharedSets() {
  static const RuvContents c = readRuvContents(testing::sharedFile());
  return c.sets;
}

// Rows of RFC 4180 fields.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
    }
  }
  return rows;
}

TEST(CsvField, QuotedAsTheStandardHasIt) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {".02", ".02"},
      {"a, b", "\"a, b\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
  };
  for (const Case& c : cases) EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

TEST(SetsCsv, OneRowPerSetWithTheFilesFigures) {
  const auto& sets = sharedSets();
  const auto rows = parseCsv(setsCsv(sets));
  ASSERT_EQ(rows.size(), sets.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"set",
                                               "program",
                                               "started",
                                               "type",
                                               "distribution",
                                               "max_sample_size",
                                               "interim_tests",
                                               "p_interim",
                                               "p_final",
                                               "schedule",
                                               "shift",
                                               "pa",
                                               "pb",
                                               "transformation",
                                               "experiments",
                                               "overall_power",
                                               "power_se",
                                               "observed_shift",
                                               "seed",
                                               "normal_theory_power",
                                               "expected_sample_size",
                                               "expected_sample_size_se",
                                               "normal_theory_expected_sample_size",
                                               "exact_power",
                                               "looks",
                                               "futility_p",
                                               "overall_power_futility_not_followed",
                                               "normal_theory_power_futility_not_followed"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 28u) << i;
    EXPECT_EQ(rows[i][0], std::to_string(i));
    EXPECT_EQ(rows[i][15], sets[i - 1].overallPower);
    // Every set records its seed.
    EXPECT_EQ(rows[i][18], sets[i - 1].seed);
    EXPECT_FALSE(rows[i][18].empty()) << i;
  }
  EXPECT_EQ(rows[5][1], "ruvb");
  EXPECT_EQ(rows[5][4], "Binomial, with observations '1' or '0' - 'factor present / absent.");
  EXPECT_EQ(rows[5][11] + " " + rows[5][12], ".2 .4");
  EXPECT_EQ(rows[10][7] + "," + rows[10][8] + "," + rows[10][9] + "," + rows[10][10],
            ".025,.025,.025 .025 .025 .025 .025,.5");
  EXPECT_EQ(rows[10][19].substr(0, 5), "73.98");
  // The expected sample size lies between the first test and the maximum;
  // the exact power is RUVB's alone and agrees with its simulation.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const SetRecord& set = sets[i - 1];
    const double expected = std::stod(rows[i][20]);
    EXPECT_GE(expected, set.steps.front().step) << i;
    EXPECT_LE(expected, *set.maxSampleSize.value) << i;
    // Its standard error is 0 only where every experiment stopped at the
    // first test (RUVB's sets of thousands).
    if (expected > set.steps.front().step)
      EXPECT_GT(std::stod(rows[i][21]), 0) << i;
    else
      EXPECT_EQ(rows[i][21], "0") << i;
    EXPECT_FALSE(rows[i][22].empty()) << i;
    if (set.program == Program::ruvb) {
      const double exact = std::stod(rows[i][23]) / 100;
      const double se = std::sqrt(exact * (1 - exact) / *set.experiments.value);
      EXPECT_NEAR(std::stod(rows[i][23]), *set.overallPower.value, 100 * 4 * se + 0.01) << i;
    } else {
      EXPECT_EQ(rows[i][23], "") << i;
    }
  }
  // 100 per group, tests at 20, 40, ..., 100 at .025, shift .5 (0.5 /
  // 1.4776 standard deviations): normal theory stops at 65.432555 per group
  // on average in the reference figures (bench/design-reference; the normal
  // approximation with standard deviation 1.4776, the set's to four
  // decimals).
  EXPECT_NEAR(std::stod(rows[10][22]), 65.432555, 0.001);
  // A shape note in code page 437 comes out in UTF-8; a seed as its digits.
  std::vector<SetRecord> one = {sets[0]};
  one[0].distribution = "Own scale \xAF skewed";
  one[0].seed = "18446744073709551615";
  const auto own = parseCsv(setsCsv(one));
  EXPECT_EQ(own[1][4], "Own scale \xC2\xBB skewed");
  EXPECT_EQ(own[1][18], "18446744073709551615");
}

// p_interim is a number or empty: a schedule's P's stand in its own column,
// which every set has (the two P's give one for each test); a count the
// file writes with an exponent comes in whole digits.
TEST(SetsCsv, PsAreNumbersAndEverySetHasItsSchedule) {
  struct Case {
    const char* what;
    std::vector<Figure> schedule;
    Figure interimTests;
    Figure experiments;
    const char* columns;  // max_sample_size to schedule, and experiments
  } cases[] = {
      {"two P's", {}, "2", "200", "40,2,.01,.02,.01 .01 .02 200"},
      {"no interim test", {}, "0", "200", "40,0,.01,.02,.02 200"},
      {"a schedule",
       {"2.537E-06", ".0006285", ".02"},
       "2",
       "200",
       "40,2,,.02,2.537E-06 .0006285 .02 200"},
      {"a count with an exponent", {}, "1", "1E+07", "40,1,.01,.02,.01 .02 10000000"},
      {"a count that is no whole number", {}, "1", "1.5", "40,1,.01,.02,.01 .02 1.5"},
  };
  for (const Case& c : cases) {
    SetRecord set = sharedSets()[0];
    set.maxSampleSize = "40";
    set.interimTests = c.interimTests;
    set.pInterim = ".01";
    set.pFinal = ".02";
    set.schedule = c.schedule;
    set.experiments = c.experiments;
    const auto rows = parseCsv(setsCsv({set}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][5] + "," + rows[1][6] + "," + rows[1][7] + "," + rows[1][8] + "," +
                  rows[1][9] + " " + rows[1][14],
              c.columns)
        << c.what;
  }
}

TEST(StepsCsv, TheTestedStepsOfOneSetOrAll) {
  const auto& sets = sharedSets();
  const auto only = parseCsv(stepsCsv(sets, 10));
  ASSERT_EQ(only.size(), 6u);
  EXPECT_EQ(only[0], (std::vector<std::string>{"set", "step", "p", "t", "power", "cumulative_power",
                                               "stopping_share", "exact_cumulative_power",
                                               "futility_share", "normal_theory_efficacy_share",
                                               "normal_theory_futility_share"}));
  for (std::size_t i = 1; i < only.size(); ++i) {
    EXPECT_EQ(only[i][0], "10");
    EXPECT_EQ(only[i][1], std::to_string(20 * i));
    EXPECT_EQ(only[i][2], ".025");
  }
  EXPECT_EQ(only[5][5], sets[9].overallPower);
  // Every experiment stops at one step: the shares of a set add up to 100,
  // the last one taking all that reach the final test.
  double shares = 0;
  for (std::size_t i = 1; i < only.size(); ++i) shares += std::stod(only[i][6]);
  EXPECT_NEAR(shares, 100, 1e-4);
  EXPECT_NEAR(std::stod(only[5][6]), 100 - std::stod(only[5][5]) + std::stod(only[5][4]), 1e-4);
  EXPECT_EQ(only[5][7], "");
  // RUVB's steps carry the exact cumulative power up to the exact power.
  const auto ruvb = parseCsv(stepsCsv(sets, 5));
  const auto ruvbSets = parseCsv(setsCsv(sets));
  ASSERT_GT(ruvb.size(), 2u);
  EXPECT_EQ(ruvb.back()[7], ruvbSets[5][23]);
  EXPECT_LT(std::stod(ruvb[1][7]), std::stod(ruvb.back()[7]));
  std::size_t tested = 0;
  for (const SetRecord& s : sets) tested += s.steps.size();
  EXPECT_EQ(parseCsv(stepsCsv(sets, std::nullopt)).size(), tested + 1);
  SetRecord none = sets[0];
  none.steps = {{2, "-.5", "", "0", "0"}};
  EXPECT_EQ(
      stepsCsv({none}, std::nullopt),
      "set,step,p,t,power,cumulative_power,stopping_share,exact_cumulative_power,futility_"
      "share,normal_theory_efficacy_share,normal_theory_futility_share\n1,2,-.5,,0,0,0,,,,\n");
}

}  // namespace
}  // namespace ruvdat
