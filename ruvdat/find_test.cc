#include "ruvdat/find.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace ruvdat {
namespace {

/// An automatic run: set k has the raised value values[k] and the overall
/// power powers[k] of 1000 experiments.
std::vector<SetRecord> run(Program program, const std::string& type, int code,
                           const std::vector<std::string>& values,
                           const std::vector<std::string>& powers) {
  std::vector<SetRecord> sets;
  for (std::size_t k = 0; k < values.size(); ++k) {
    SetRecord s;
    s.program = program;
    s.type = program == Program::ruvm ? type : "";
    s.pa = program == Program::ruvb ? ".2" : "";
    s.pb = program == Program::ruvb ? (type == "A" ? ".2" : ".4") : "";
    s.pInterim = s.pFinal = ".02";
    s.maxSampleSize = "50";
    s.shift = ".5";
    s.experiments = "1000";
    s.autoCode = k == 0 ? 0 : code;
    (code == 1                  ? s.pFinal
     : code == 3                ? s.maxSampleSize
     : program == Program::ruvm ? s.shift
                                : s.pb) = values[k];
    if (code == 1) s.pInterim = values[k];
    s.overallPower = powers[k];
    sets.push_back(s);
  }
  return sets;
}

std::string refusal(const std::vector<SetRecord>& sets, FindQuestion::Target target,
                    double percent) {
  const auto answer = findInRun(sets, {target, percent});
  return std::holds_alternative<std::string>(answer) ? std::get<std::string>(answer) : "(answered)";
}

TEST(FindInRun, QuotableLineAndCsvWithTheSameFigures) {
  const auto sizes =
      run(Program::ruvm, "B", 3, {"40", "60", "80", "100"}, {"50", "65", "75", "85"});
  const auto answer = findInRun(sizes, {FindQuestion::Target::power, 80});
  ASSERT_TRUE(std::holds_alternative<FindAnswer>(answer)) << std::get<std::string>(answer);
  // 75 % at 80, 85 % at 100: 80 % at 90, a whole size per group. Within 1.96
  // standard errors of 80 % (with variance .8 x .2 x ((1 - t)^2 + t^2) / 1000
  // at 80 + 20 t) from t = .3128 to .6872: 86.26 to 93.74, taken up.
  EXPECT_EQ(std::get<FindAnswer>(answer).line,
            "The smallest maximum sample size for an overall power of 80 % is 90 per group (95 % "
            "interval 87 to "
            "94), from a monotone fit to 4 sets of 1000 experiments with maximum sample sizes 40 "
            "to 100.\n");
  EXPECT_EQ(std::get<FindAnswer>(answer).csv,
            "target,percent,parameter,value,lower,upper,sets,experiments,scan_from,scan_to,coarse\n"
            "power,80,max_sample_size,90,87,94,4,4000,40,100,false\n");

  // The level over nominal P's, with a noisy dip that the fit pools: 2.5 %
  // is reached between the pooled sets at .008 and .01 (2.3 %) and the set
  // at .012 (3.6 %), at .010308; the pooled sets' flat stretch lies within
  // the error of 2.5 %, so the interval reaches back to .00566.
  const auto ps = run(Program::ruvm, "A", 1, {".004", ".006", ".008", ".01", ".012"},
                      {"1.1", "1.8", "2.4", "2.2", "3.6"});
  const auto level = findInRun(ps, {FindQuestion::Target::level, 2.5});
  ASSERT_TRUE(std::holds_alternative<FindAnswer>(level)) << std::get<std::string>(level);
  EXPECT_EQ(std::get<FindAnswer>(level).csv.substr(std::get<FindAnswer>(level).csv.find('\n') + 1),
            "level,2.5,p_final,.0103,.0056,.0114,5,5000,.004,.012,false\n");

  // An interval that reaches beyond the scan says so.
  const auto shifts = run(Program::ruvb, "B", 2, {".4", ".5", ".6"}, {"40", "60", "79"});
  const auto pb = findInRun(shifts, {FindQuestion::Target::power, 78});
  ASSERT_TRUE(std::holds_alternative<FindAnswer>(pb)) << std::get<std::string>(pb);
  EXPECT_NE(std::get<FindAnswer>(pb).line.find(
                "The smallest PB for an overall power of 78 % is .595 (95 % interval "),
            std::string::npos)
      << std::get<FindAnswer>(pb).line;
  EXPECT_NE(std::get<FindAnswer>(pb).line.find(" to beyond .6)"), std::string::npos)
      << std::get<FindAnswer>(pb).line;
}

TEST(FindInRun, SaysWhereTheScanIsCoarseAndWidensTheInterval) {
  auto ps = run(Program::ruvm, "A", 1, {".001", ".051"}, {".411", "14.026"});
  for (SetRecord& s : ps) s.experiments = "100000";
  const auto answer = findInRun(ps, {FindQuestion::Target::level, 2.5});
  ASSERT_TRUE(std::holds_alternative<FindAnswer>(answer)) << std::get<std::string>(answer);
  const FindAnswer& a = std::get<FindAnswer>(answer);
  EXPECT_NE(a.line.find(" is .00867 (95 % interval .001 to .051)"), std::string::npos) << a.line;
  EXPECT_EQ(a.coarse,
            "The scan is coarse between .001 and .051: the interval is widened to them.\n");
  EXPECT_EQ(a.csv.substr(a.csv.find('\n') + 1),
            "level,2.5,p_final,.00867,.001,.051,2,200000,.001,.051,true\n");
}

TEST(FindInRun, RefusesWhatItCannotAnswer) {
  using T = FindQuestion::Target;
  auto mixed = run(Program::ruvm, "B", 3, {"40", "60", "80"}, {"50", "65", "75"});
  mixed[2].autoCode = 2;
  const auto sizesOfA = run(Program::ruvm, "A", 3, {"40", "60", "80"}, {"5", "5.2", "4.9"});
  const auto ps = run(Program::ruvm, "A", 1, {".004", ".006", ".008"}, {"1.1", "1.8", "2.4"});
  const auto psOfB = run(Program::ruvm, "B", 1, {".004", ".006", ".008"}, {"41", "48", "52"});
  const auto sizes = run(Program::ruvm, "B", 3, {"40", "60", "80"}, {"50", "65", "75"});
  const auto level = run(Program::ruvb, "A", 1, {".01", ".02"}, {"1", "2"});
  // A nominal P for each test (--nominal-p): a run of sizes on one schedule,
  // and a run whose sets hold schedules of different lengths.
  auto scheduledSizes = sizes;
  for (SetRecord& s : scheduledSizes) s.schedule = {".001", ".01", ".02"};
  auto unevenSchedules = run(Program::ruvm, "A", 1, {".004", ".006", ".008"}, {"1", "2", "3"});
  unevenSchedules[0].schedule = {".001", ".004"};
  unevenSchedules[1].schedule = {".001", ".002", ".006"};
  unevenSchedules[2].schedule = {".001", ".002", ".008"};
  struct Case {
    const char* what;
    std::vector<SetRecord> sets;
    T target;
    double percent;
    std::string says;
  } cases[] = {
      {"one set",
       {sizes[0]},
       T::power,
       80,
       "find needs the sets of one automatic run, alone in the file; these are one set"},
      {"not one run", mixed, T::power, 80,
       "find needs the sets of one automatic run, alone in the file; these are not one automatic "
       "run"},
      {"--level on a run of sizes", sizesOfA, T::level, 5,
       "find --level needs a run that raised the nominal P's; this run raised the maximum sample "
       "size"},
      {"--power on a run of P's", psOfB, T::power, 50,
       "find --power needs a run that raised the maximum sample size or the shift; this run raised "
       "the nominal "
       "P's"},
      {"--level on sets with a shift", psOfB, T::level, 50,
       "find --level needs sets without a shift (type A, or PA = PB); this run has one: ask for "
       "--power"},
      {"--power on sets of type A", sizesOfA, T::power, 5,
       "find --power needs sets with a shift (type B, or PB above PA); this run gives the level: "
       "ask for --level"},
      {"a level below the scan", ps, T::level, 1,
       "an overall level of 1 % lies outside the scan: the fitted level runs from 1.1 % to 2.4 % "
       "over nominal P "
       ".004 to .008"},
      {"a power above it", sizes, T::power, 80,
       "an overall power of 80 % lies outside the scan: the fitted power runs from 50 % to 75 % "
       "over maximum "
       "sample sizes 40 to 80"},
      {"a schedule run of sizes", scheduledSizes, T::power, 70,
       "find does not take a run with a nominal P for each test (--nominal-p) that raised the "
       "maximum sample size"},
      {"schedules of different lengths", unevenSchedules, T::level, 2,
       "find needs sets that all have one nominal P for each test, or none, of as many tests"},
      {"RUVB at PA = PB is a level", level, T::level, 1.5, "(answered)"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.sets, c.target, c.percent), c.says) << c.what;
}

}  // namespace
}  // namespace ruvdat
