#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ruvdat/find.h"

namespace ruvdat {
namespace {

/// An automatic run of RUVM sets of type B raising the maximum sample size
/// (type A: the nominal P's), set k at values[k] with the overall power
/// powers[k] of 1000 experiments.
std::vector<SetRecord> run(const std::string& type, const std::vector<std::string>& values,
                           const std::vector<std::string>& powers) {
  std::vector<SetRecord> sets;
  for (std::size_t k = 0; k < values.size(); ++k) {
    SetRecord s;
    s.type = type;
    s.pInterim = s.pFinal = ".02";
    s.maxSampleSize = "50";
    s.interimTests = "2";
    s.shift = ".5";
    s.experiments = "1000";
    const bool sizes = type == "B";
    s.autoCode = k == 0 ? 0 : sizes ? 3 : 1;
    if (sizes) {
      s.maxSampleSize = values[k];
    } else {
      s.pInterim = s.pFinal = values[k];
    }
    s.overallPower = powers[k];
    sets.push_back(s);
  }
  return sets;
}

std::vector<SetRecord> joined(const std::vector<std::vector<SetRecord>>& parts) {
  std::vector<SetRecord> file;
  for (const auto& part : parts) file.insert(file.end(), part.begin(), part.end());
  return file;
}

/// Sets typed one by one: a run with the automatic mode's marks taken off.
std::vector<SetRecord> byHand(std::vector<SetRecord> sets) {
  for (SetRecord& s : sets) s.autoCode = 0;
  return sets;
}

/// Everything an answer says, or its refusal.
std::string said(const std::variant<FindAnswer, std::string>& answer) {
  if (const auto* why = std::get_if<std::string>(&answer)) return "refused: " + *why;
  const FindAnswer& a = std::get<FindAnswer>(answer);
  return a.line + a.schedule + a.coarse + a.csv;
}

/// The keeper's answer after it took the file set by set.
std::string keptAnswer(const std::vector<SetRecord>& file, const std::vector<std::size_t>& numbers,
                       const FindQuestion& question) {
  FindKeeper keeper(numbers);
  for (std::size_t n = 0; n < file.size(); ++n) {
    SetRecord copy = file[n];
    keeper.take(std::move(copy), n + 1);
  }
  return said(keeper.answer(question));
}

TEST(FindKeeper, AnswersAsFindInSetsOnTheWholeFile) {
  using T = FindQuestion::Target;
  const auto sizes = run("B", {"40", "60", "80", "100"}, {"50", "65", "75", "85"});
  const auto ps = run("A", {".004", ".006", ".008"}, {"1.1", "1.8", "2.4"});
  const auto otherSizes = run("B", {"30", "50", "70"}, {"40", "58", "70"});
  // A file that begins inside a run: its first set is already automatic.
  auto cutOff = sizes;
  cutOff.erase(cutOff.begin());
  // A run of one automatic set after the set it started from.
  const auto shortRun = run("B", {"60", "90"}, {"65", "79"});
  struct Case {
    const char* file;
    std::vector<SetRecord> sets;
    std::vector<std::size_t> numbers;
    T target;
    double percent;
  } cases[] = {
      {"one run", sizes, {}, T::power, 80},
      {"a later run replaces an earlier one", joined({sizes, ps}), {}, T::level, 2},
      {"the later run of two alike", joined({otherSizes, sizes}), {}, T::power, 80},
      {"sets by hand after the last run",
       joined({ps, sizes, byHand(otherSizes)}),
       {},
       T::power,
       80},
      {"a set by hand between two runs", joined({sizes, byHand(ps), shortRun}), {}, T::power, 75},
      {"a run that begins the file", cutOff, {}, T::power, 80},
      {"a run of one raised set", joined({ps, shortRun}), {}, T::power, 75},
      {"no automatic run", byHand(joined({sizes, ps})), {}, T::power, 80},
      {"listed across runs",
       joined({sizes, ps, byHand(otherSizes)}),
       {1, 2, 8, 9, 10},
       T::power,
       70},
      {"listed out of order, a set twice", joined({sizes, ps}), {7, 5, 6, 5}, T::level, 2},
      {"listed: one set", joined({sizes, ps}), {3, 3}, T::power, 80},
      {"listed: sets that differ in more", joined({sizes, ps}), {1, 2, 6}, T::power, 80},
      {"listed: the wrong target", joined({sizes, ps}), {5, 6, 7}, T::power, 80},
      {"outside the scan", joined({ps, sizes}), {}, T::power, 99},
  };
  for (const Case& c : cases) {
    const FindQuestion question{c.target, c.percent};
    EXPECT_EQ(keptAnswer(c.sets, c.numbers, question),
              said(findInSets(c.sets, c.numbers, question)))
        << c.file;
  }
  // The table holds answers as well as refusals.
  EXPECT_TRUE(keptAnswer(joined({sizes, ps}), {}, {T::level, 2}).starts_with("The nominal P"));
}

TEST(FindKeeper, HoldsTheLatestRunOrTheListedSetsAlone) {
  // A file of many runs of four sets, each after a set typed by hand.
  std::vector<SetRecord> file;
  for (int k = 0; k < 50; ++k) {
    for (const SetRecord& s : byHand(run("B", {"40"}, {"50"}))) file.push_back(s);
    for (const SetRecord& s :
         run("B", {"40", "60", "80", "100"}, {"50", "65", "75", std::to_string(80 + k % 10)}))
      file.push_back(s);
  }
  FindKeeper latest({});
  FindKeeper listed({3, 120, 3, 7});
  std::size_t most = 0;
  for (std::size_t n = 0; n < file.size(); ++n) {
    latest.take(SetRecord(file[n]), n + 1);
    listed.take(SetRecord(file[n]), n + 1);
    most = std::max(most, latest.held());
    EXPECT_LE(listed.held(), 3u) << "after set " << n + 1;
  }
  // A run and the set by hand that may begin the next.
  EXPECT_EQ(most, 5u);
  EXPECT_EQ(latest.held(), 4u);
  EXPECT_EQ(listed.held(), 3u);
  const FindQuestion question{FindQuestion::Target::power, 70};
  EXPECT_EQ(said(latest.answer(question)), said(findInSets(file, {}, question)));
  EXPECT_EQ(said(listed.answer(question)), said(findInSets(file, {3, 120, 7}, question)));
}

}  // namespace
}  // namespace ruvdat
