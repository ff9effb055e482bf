#include "ruvdat/exact_work.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/tables.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

/// A clock that reads what the test sets.
class SetClock : public console::Clock {
 public:
  explicit SetClock(double start = 0) : seconds(start) {}
  std::chrono::system_clock::time_point wallTime() override { return {}; }
  double monotonicSeconds() override { return seconds; }
  double seconds;
};

TEST(ExactWork, TakesSetsWhileTheirSumStaysWithinTheBoundAndNamesTheRest) {
  std::ostringstream err;
  // Seconds of estimated work, as exactPowerWork counts them.
  constexpr double s = 1e9;
  SetClock clock;
  ExactWork work(err, false, clock, 10 * s);
  EXPECT_TRUE(work.take(1, 4 * s, "60", 3));
  EXPECT_TRUE(work.take(2, 5 * s, "60", 3));
  EXPECT_FALSE(work.take(3, 2 * s, "600", 3));  // 11 s would pass 10 s
  EXPECT_TRUE(work.take(4, 1 * s, "60", 3));    // 10 s do not
  EXPECT_FALSE(work.take(5, 18 * s, "10000", 46));
  EXPECT_FALSE(work.take(6, 1 * s, "60", 3));
  EXPECT_EQ(work.charged(), 10 * s);
  EXPECT_EQ(work.leftOut(), (std::vector<std::size_t>{3, 6}));
  // The set too large alone is said at once, the others at the end.
  EXPECT_EQ(err.str(),
            "ruvdat: set 5 (10000 per group, 46 tested steps) is too large for the exact power: "
            "it is left out\n");
  work.finish();
  EXPECT_EQ(err.str().substr(err.str().find('\n') + 1),
            "ruvdat: the exact power of sets 3 and 6 is left out: with them the command's exact "
            "work would pass its bound of about 10 s of one core\n");
}

TEST(ExactWork, AProgressLineOnATerminalOnceTheWorkPassesASecond) {
  SetClock clock(100);
  double& now = clock.seconds;
  std::ostringstream err;
  ExactWork work(err, true, clock);
  ASSERT_TRUE(work.take(7, 4e9, "5000", 5));
  now = 100.5;
  work.advance(1e9);
  EXPECT_EQ(err.str(), "") << "not within the first second";
  now = 101.2;
  work.advance(2e9);
  EXPECT_EQ(err.str(), "\rruvdat: exact power of set 7: 50 %, 1 s so far");
  now = 101.3;
  work.advance(2.5e9);
  EXPECT_EQ(err.str(), "\rruvdat: exact power of set 7: 50 %, 1 s so far")
      << "redrawn at most four times a second";
  now = 102.6;
  work.advance(3e9);
  work.settle();
  const std::string line = "ruvdat: exact power of set 7: 75 %, 2 s so far";
  EXPECT_EQ(err.str(), "\rruvdat: exact power of set 7: 50 %, 1 s so far\r" + line + "\r" +
                           std::string(line.size(), ' ') + "\r");

  // Where the error output is no terminal there is no such line.
  std::ostringstream file;
  ExactWork quiet(file, false, clock);
  ASSERT_TRUE(quiet.take(1, 4e9, "5000", 5));
  now += 10;
  quiet.advance(2e9);
  quiet.finish();
  EXPECT_EQ(file.str(), "");
}

TEST(ExactWork, SetsLeavesOutTheExactPowerOfTheSetsPastTheBound) {
  // The shared file's RUVB run (sets 5 to 8: PB .4, .6, .8, 1 at 60 per
  // group), under a bound that the work of sets 5 and 6 spends.
  const RuvContents contents = readRuvContents(testing::sharedFile());
  const std::vector<SetRecord> sets(contents.sets.begin(), contents.sets.begin() + 8);
  auto estimate = [&sets](std::size_t number) {
    const SetRecord& s = sets[number - 1];
    return exactPowerWork(drawnShareOfOnes(static_cast<float>(*s.pa.value)),
                          drawnShareOfOnes(static_cast<float>(*s.pb.value)), *scheduledTests(s));
  };
  std::ostringstream err;
  SetClock clock;
  ExactWork work(err, false, clock, estimate(5) + estimate(6));
  const std::string csv = setsCsv(sets, &work);
  work.finish();
  std::vector<std::string> exact;
  std::istringstream rows(csv);
  // exact_power stands before the four columns of looks and futility.
  auto exactField = [](std::string row) {
    for (int k = 0; k < 4; ++k) row.erase(row.rfind(','));
    return row.substr(row.rfind(',') + 1);
  };
  for (std::string row; std::getline(rows, row);) exact.push_back(exactField(row));
  EXPECT_EQ(exact,
            (std::vector<std::string>{"exact_power", "", "", "", "", exact[5], exact[6], "", ""}));
  EXPECT_FALSE(exact[5].empty());
  EXPECT_FALSE(exact[6].empty());
  EXPECT_EQ(err.str(),
            "ruvdat: the exact power of sets 7 and 8 is left out: with them the command's exact "
            "work would pass its bound of about 0 s of one core\n");
  // Without a bound over the command every set has its own.
  std::string last = setsCsv(sets);
  last.pop_back();
  EXPECT_EQ(exactField(last.substr(last.rfind('\n') + 1)), "100.0000");
}

}  // namespace
}  // namespace ruvdat
