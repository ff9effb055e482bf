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
    s.interimTests = "2";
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
  const auto answer = findInSets(sets, {}, {target, percent});
  return std::holds_alternative<std::string>(answer) ? std::get<std::string>(answer) : "(answered)";
}

TEST(FindInRun, QuotableLineAndCsvWithTheSameFigures) {
  const auto sizes =
      run(Program::ruvm, "B", 3, {"40", "60", "80", "100"}, {"50", "65", "75", "85"});
  const auto answer = findInSets(sizes, {}, {FindQuestion::Target::power, 80});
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
  const auto level = findInSets(ps, {}, {FindQuestion::Target::level, 2.5});
  ASSERT_TRUE(std::holds_alternative<FindAnswer>(level)) << std::get<std::string>(level);
  EXPECT_EQ(std::get<FindAnswer>(level).csv.substr(std::get<FindAnswer>(level).csv.find('\n') + 1),
            "level,2.5,p_final,.0103,.0056,.0114,5,5000,.004,.012,false\n");

  // An interval that reaches beyond the scan says so.
  const auto shifts = run(Program::ruvb, "B", 2, {".4", ".5", ".6"}, {"40", "60", "79"});
  const auto pb = findInSets(shifts, {}, {FindQuestion::Target::power, 78});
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
  const auto answer = findInSets(ps, {}, {FindQuestion::Target::level, 2.5});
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
  // A run that raised the size and then the shift.
  auto mixed = run(Program::ruvm, "B", 3, {"40", "60", "80"}, {"50", "65", "75"});
  mixed[2].autoCode = 2;
  mixed[2].shift = ".7";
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
       "find needs an automatic run or the sets to take (--sets); the file holds no automatic "
       "run"},
      {"a run that raised two parameters", mixed, T::power, 80,
       "find needs sets that differ in one parameter only (the nominal P's, the shift or the "
       "maximum sample size): sets 1 and 2 differ in the maximum sample size; sets 1 and 3 differ "
       "in the shift"},
      {"--level on a run of sizes", sizesOfA, T::level, 5,
       "find --level needs sets that differ in the nominal P's; this run raised the maximum sample "
       "size"},
      {"--power on a run of P's", psOfB, T::power, 50,
       "find --power needs sets that differ in the maximum sample size or the shift; this run "
       "raised the nominal P's"},
      {"--level on sets with a shift", psOfB, T::level, 50,
       "find --level needs sets without a shift (type A, or PA = PB); these have one: ask for "
       "--power"},
      {"--power on sets of type A", sizesOfA, T::power, 5,
       "find --power needs sets with a shift (type B, or PB above PA); these give the level: "
       "ask for --level"},
      {"a level below the scan", ps, T::level, 1,
       "an overall level of 1 % lies outside the scan: the fitted level runs from 1.1 % to 2.4 % "
       "over nominal P .004 to .008"},
      {"a power above it", sizes, T::power, 80,
       "an overall power of 80 % lies outside the scan: the fitted power runs from 50 % to 75 % "
       "over maximum sample sizes 40 to 80"},
      {"a schedule run of sizes", scheduledSizes, T::power, 70,
       "find does not take sets with a nominal P for each test (--nominal-p) that differ in the "
       "maximum sample size"},
      {"schedules of different lengths", unevenSchedules, T::level, 2,
       "find needs sets that differ in one parameter only (the nominal P's, the shift or the "
       "maximum sample size): sets 1 and 2 differ in the number of nominal P's (--nominal-p) and "
       "the nominal P's"},
      {"RUVB at PA = PB is a level", level, T::level, 1.5, "(answered)"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.sets, c.target, c.percent), c.says) << c.what;
}

/// The answer's CSV row, or the refusal.
std::string rowOrRefusal(const std::vector<SetRecord>& file,
                         const std::vector<std::size_t>& numbers, FindQuestion::Target target,
                         double percent) {
  const auto answer = findInSets(file, numbers, {target, percent});
  if (const auto* why = std::get_if<std::string>(&answer)) return *why;
  const std::string& csv = std::get<FindAnswer>(answer).csv;
  return csv.substr(csv.find('\n') + 1);
}

TEST(FindInSets, TakesSetsThatDifferInOneParameterWhereverTheyStand) {
  using T = FindQuestion::Target;
  // A run of sizes, then a run of nominal P's of type A, then single sets of
  // the sizes' details typed one by one at other sizes.
  std::vector<SetRecord> file = run(Program::ruvm, "B", 3, {"40", "60", "80"}, {"50", "65", "75"});
  for (const SetRecord& s :
       run(Program::ruvm, "A", 1, {".004", ".006", ".008"}, {"1.1", "1.8", "2.4"}))
    file.push_back(s);
  for (SetRecord& s : run(Program::ruvm, "B", 3, {"90", "100"}, {"79", "85"})) {
    s.autoCode = 0;
    file.push_back(s);
  }
  // Without --sets the last automatic run; the sizes with 90 and 100 reach
  // 80 % at 91.7, and the list is taken in any order, a set once.
  EXPECT_EQ(rowOrRefusal(file, {}, T::level, 2),
            "level,2,p_final,.00667,.00477,,3,3000,.004,.008,false\n");
  EXPECT_EQ(rowOrRefusal(file, {1, 2, 3, 7, 8}, T::power, 80),
            rowOrRefusal(file, {8, 7, 3, 2, 1, 2}, T::power, 80));
  EXPECT_TRUE(
      rowOrRefusal(file, {1, 2, 3, 7, 8}, T::power, 80).starts_with("power,80,max_sample_size,92,"))
      << rowOrRefusal(file, {1, 2, 3, 7, 8}, T::power, 80);

  // What else may differ between two sets: each thing named once, with the
  // first set that differs in it from the first.
  const std::string needs =
      "find needs sets that differ in one parameter only (the nominal P's, the shift or the "
      "maximum sample size): sets 1 and 2 differ in the maximum sample size; sets 1 and 8 differ "
      "in ";
  struct Case {
    const char* what;
    void (*change)(SetRecord&);
    std::string differs;
  } cases[] = {
      {"another distribution",
       [](SetRecord& s) {
         s.intervals = {{"1", "2", ".5"}, {"2", "3", ".5"}};
       },
       "the distribution"},
      {"the log transformation", [](SetRecord& s) { s.transformation = "log"; },
       "the transformation"},
      {"type A", [](SetRecord& s) { s.type = "A"; }, "the type (A or B)"},
      {"more interim tests", [](SetRecord& s) { s.interimTests = "4"; },
       "the number of interim tests"},
      {"the interim P apart from the final P", [](SetRecord& s) { s.pInterim = ".001"; },
       "the nominal P's against the final P"},
      {"RUVB", [](SetRecord& s) { s.program = Program::ruvb; }, "the program"},
  };
  for (const Case& c : cases) {
    std::vector<SetRecord> typed = file;
    c.change(typed[7]);
    EXPECT_EQ(rowOrRefusal(typed, {1, 2, 8}, T::power, 80), needs + c.differs) << c.what;
  }
  // The P's of a set follow its final P by one factor or by one amount.
  std::vector<SetRecord> ps = run(Program::ruvm, "A", 1, {".01", ".02", ".03"}, {"2", "4", "6"});
  for (SetRecord& s : ps) s.autoCode = 0;
  ps[0].pInterim = ".005";
  ps[1].pInterim = ".01";
  ps[2].pInterim = ".02";
  EXPECT_TRUE(rowOrRefusal(ps, {1, 2}, T::level, 3).starts_with("level,3,p_final,.015,"));
  EXPECT_TRUE(rowOrRefusal(ps, {2, 3}, T::level, 5).starts_with("level,5,p_final,.025,"));
  EXPECT_EQ(rowOrRefusal(ps, {1, 2, 3}, T::level, 3),
            "find needs sets that differ in one parameter only (the nominal P's, the shift or the "
            "maximum sample size): sets 1 and 2 differ in the nominal P's; sets 1 and 3 differ in "
            "the nominal P's against the final P");
  EXPECT_EQ(rowOrRefusal(ps, {1, 1}, T::level, 3),
            "find needs two sets or more: there is no scan to fit");
}

}  // namespace
}  // namespace ruvdat
