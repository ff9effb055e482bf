// The set loop on the tests' own simulator: the same report on any number
// of threads, halts on one thread and while workers run, and sets that
// replay from their seeds.

#include "simengine/set_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "simengine/keyed_stream.h"
#include "simengine/testing/fake_simulator.h"
#include "simengine/testing/key_at_check_point.h"

namespace simengine {
namespace {

using console::testing::count;
using console::testing::Session;
using testing::EngineCase;
using testing::FakeRun;
using testing::fakeSetHaltedAt;
using testing::fileText;
using testing::linesStartingWith;

/// A set of the fake simulator with random 0/1 groups, some tests
/// significant and some not; with `oneTable` both groups draw from A's
/// table in one go and B is shifted by 0.4.
int runRandomFake(Session& session, const EngineCase& c, bool oneTable = false) {
  return testing::runEngine<FakeRun>(session, c, [oneTable](FakeRun& run) {
    run.fake.presentA = 0.3f;
    run.fake.presentB = 0.6f;
    run.fake.addB = oneTable ? 0.4f : 0;
    run.fake.bothFromTableA = oneTable;
  });
}

/// The part of a fakeSetHaltedAt text from the results file on.
std::string resultsPart(const std::string& text) { return text.substr(text.find("\n=====\n")); }

/// A halt screen's experiment in progress and those left in the set.
std::pair<int, int> haltStatus(const std::string& screen) {
  const std::size_t at = screen.find("  fake experiment:");
  if (at == std::string::npos) return {0, 0};
  const std::string status = screen.substr(at, 100);
  return {std::atoi(status.c_str() + status.find(':') + 1),
          std::atoi(status.c_str() + status.find("left:") + 5)};
}

TEST(SetLoop, TheSameSeedGivesTheSameScreenAndReportOnAnyNumberOfThreads) {
  // 9000 experiments: more chunks than the workers have slots.
  // Groups from two tables, and from one table in one go.
  for (bool oneTable : {false, true}) {
    SCOPED_TRACE(oneTable ? "one table" : "two tables");
    EngineCase c;
    c.spec = testing::testSet(10, 2, 9000);
    c.options.threads = 1;
    Session one("1\n");
    runRandomFake(one, c, oneTable);
    const std::string file = fileText(one, "RUV.DAT");
    ASSERT_NE(file.find("Result of simulation"), std::string::npos);
    // Some experiments significant, not all.
    const std::string power = linesStartingWith(file, "  *** Overall Power of run (Pct.):");
    EXPECT_NE(power, "  *** Overall Power of run (Pct.): 0 \n");
    EXPECT_NE(power, "  *** Overall Power of run (Pct.): 100 \n");
    for (int threads : {2, 3, 8}) {
      c.options.threads = threads;
      Session many("1\n");
      runRandomFake(many, c, oneTable);
      // The clock stands still: even the time-left lines are the same.
      EXPECT_EQ(fileText(many, "RUV.DAT"), file) << threads;
      EXPECT_EQ(many.screen(), one.screen()) << threads;
    }
  }
}

TEST(SetLoop, AHaltInTheMiddleOfAnExperimentResumesWithNoEffectOnTheResults) {
  const SetDescription spec = testing::testSet(30, 2, 6);
  const std::string plain = fakeSetHaltedAt(0, "1\n", spec, 1);
  // About 40 check points (steps and lines) per experiment: the 100th after
  // arming falls inside a later experiment.
  const std::string halted = fakeSetHaltedAt(100, "1\nN\n", spec, 1);
  EXPECT_EQ(resultsPart(halted), resultsPart(plain));
  ASSERT_NE(halted.find("  XXX Fake halted.\n"), std::string::npos);
  // In the middle of an experiment: its number is one above those finished.
  const auto [number, left] = haltStatus(halted);
  EXPECT_GT(number, 1);
  EXPECT_EQ(number + left, 6 + 1) << number << " + " << left;
}

TEST(SetLoop, StepsLookAheadAndMakeEveryCheckPointFromTheLookThatFindsAPress) {
  // 50 steps, tests at 25 and 50 (B below A: neither significant): the
  // looks come at steps 1, 17, 26 and 42, each stretch between two tests
  // in runs of up to 16 steps. A press that a look finds makes a check
  // point of every step from that look's step on, and nothing of the
  // experiment changes.
  Session session("");
  session.run([](console::Console& con) {
    FakeRun run(con);
    run.fake.presentA = 0.6f;
    run.fake.presentB = 0.3f;
    run.fake.addB = 0;
    run.spec = testing::testSet(50, 1, 1);
    SetWork work;
    prepareSetWork(run, work);
    const auto outcomeWith = [&work](auto&& checkPoint) {
      KeyedStream stream;
      stream.start(7, 3);
      ExperimentOutcome out;
      runExperiment(work, stream, out, checkPoint);
      return out;
    };
    int checks = 0;
    const ExperimentOutcome everyStep = outcomeWith([&checks] { ++checks; });
    EXPECT_EQ(checks, 50);
    ASSERT_EQ(everyStep.rejectedAt, 0);
    ASSERT_EQ(everyStep.lastTested, 50);
    const struct {
      int foundAtLook;  // 0: never
      int checkPoints;
    } cases[] = {{0, 0}, {1, 50}, {2, 34}, {3, 25}, {4, 9}, {5, 0}};
    for (const auto& c : cases) {
      int looks = 0;
      int made = 0;
      experiment::LookingCheckPoint checkPoint{
          [&] { return c.foundAtLook > 0 && ++looks >= c.foundAtLook; }, [&made] { ++made; }};
      const ExperimentOutcome out = outcomeWith(checkPoint);
      EXPECT_EQ(made, c.checkPoints) << c.foundAtLook;
      EXPECT_EQ(out.lastTested, everyStep.lastTested);
      EXPECT_EQ(out.totals.a.sum, everyStep.totals.a.sum);
      EXPECT_EQ(out.totals.b.sumSq, everyStep.totals.b.sumSq);
      EXPECT_EQ(out.totals.b.max, everyStep.totals.b.max);
    }
  });
}

TEST(SetLoop, AHaltWhileWorkersRunShowsTheFirstUnfinishedExperiment) {
  // Halted at the first check point after the key is armed, with the first
  // chunk of 256 experiments shown: the workers are then at most their 32
  // slots of chunks ahead, far from the end of the set.
  const float experiments = 20000;
  const SetDescription spec = testing::testSet(30, 2, experiments);
  const std::string plain = fakeSetHaltedAt(0, "1\n", spec, 4);
  const std::string halted = fakeSetHaltedAt(1, "1\nN\n", spec, 4);
  // N: the report of the unhalted set.
  EXPECT_EQ(resultsPart(halted), resultsPart(plain));
  const auto [number, left] = haltStatus(halted);
  // The figures after the experiment before it.
  EXPECT_GT(number, 256);
  EXPECT_LE(number, 256 + 32 * 256 + 1);
  EXPECT_EQ(number + left, experiments + 1);
  // The blocks still come in order after the halt screen.
  const std::string after = halted.substr(halted.find("Y/N >N\n"));
  int expected = 0;
  for (std::size_t at = after.find("performed was number: "); at != std::string::npos;
       at = after.find("performed was number: ", at + 1)) {
    const int n = std::atoi(after.c_str() + at + 22);
    if (expected == 0) expected = n;
    ASSERT_EQ(n, expected);
    ++expected;
  }
  EXPECT_EQ(expected, experiments + 1);
  // Y: nothing reported.
  const std::string ended = fakeSetHaltedAt(1, "1\nY\n", spec, 4);
  EXPECT_EQ(ended.find("Result of simulation"), std::string::npos);
  EXPECT_NE(ended.find("*** PROGRAM DONE, OR STOPPED BY USER ***"), std::string::npos);
}

/// The experiments of the progress blocks on the screen, in order.
std::vector<int> blockNumbers(const std::string& screen) {
  std::vector<int> numbers;
  const std::string mark = "performed was number: ";
  for (std::size_t at = screen.find(mark); at != std::string::npos; at = screen.find(mark, at + 1))
    numbers.push_back(std::atoi(screen.c_str() + at + mark.size()));
  return numbers;
}

// On a terminal a block is drawn when the pace is due (here at the first
// question and every fourth after it), and the set's last block always;
// the results are those of the set into a file.
TEST(SetLoop, OnATerminalBlocksAtThePaceAndTheLastWithNothingLeft) {
  EngineCase c;
  c.spec = testing::testSet(10, 2, 10);
  c.options.threads = 1;
  Session file("1\n");
  runRandomFake(file, c);
  Session terminal("1\n");
  terminal.onTerminal(4);
  runRandomFake(terminal, c);
  EXPECT_EQ(blockNumbers(terminal.screen()), (std::vector<int>{1, 5, 9, 10}));
  EXPECT_NE(terminal.screen().find("  *** Simulation performed was number: 10 \n"
                                   "  Fake left: 0   Per cent done: 100 \n"),
            std::string::npos)
      << terminal.screen();
  EXPECT_EQ(fileText(terminal, "RUV.DAT"), fileText(file, "RUV.DAT"));
  // On workers the same: whatever the pace, the last block comes.
  c.spec.experiments = 20000;
  c.options.threads = 4;
  Session workers("1\n");
  workers.onTerminal(1 << 30);
  runRandomFake(workers, c);
  const std::vector<int> drawn = blockNumbers(workers.screen());
  ASSERT_FALSE(drawn.empty());
  EXPECT_LE(drawn.size(), 2u);
  EXPECT_NE(workers.screen().find("  *** Simulation performed was number: 20000 \n"
                                  "  Fake left: 0   Per cent done: 100 \n"),
            std::string::npos);
}

// Before the halt screen a terminal shows the block of the figures the halt
// screen continues from, on one thread and on workers.
TEST(SetLoop, OnATerminalTheBlockBeforeAHaltIsTheLastFinishedExperiment) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const float experiments = threads == 1 ? 6 : 20000;
    const std::string halted = fakeSetHaltedAt(threads == 1 ? 100 : 1, "1\nN\n",
                                               testing::testSet(30, 2, experiments), threads,
                                               /*terminal=*/true);
    const std::size_t halt = halted.find("  XXX Fake halted.\n");
    ASSERT_NE(halt, std::string::npos);
    const auto [number, left] = haltStatus(halted);
    const std::vector<int> before = blockNumbers(halted.substr(0, halt));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), number - 1);
    EXPECT_EQ(blockNumbers(halted.substr(halted.find("Y/N >N\n"))),
              std::vector<int>{static_cast<int>(experiments)});
  }
}

// --progress: every block, even on a terminal; blocks at the pace, even
// into a file; or the set's last block alone without any time-left line.
// The results file is the same in every mode, and so is a halt.
TEST(SetLoop, TheProgressOptionChoosesTheBlocksAndNothingElse) {
  using Progress = simengine::SimulatorOptions::Progress;
  const int kAll = -1;  ///< Every experiment's block.
  const struct {
    const char* shows;
    Progress progress;
    bool terminal;
    int threads;
    float experiments;
    std::vector<int> blocks;  ///< kAll: 1 to experiments.
    bool timeLeft;
  } cases[] = {
      {"all on a terminal", Progress::all, true, 1, 10, {kAll}, true},
      {"all on a terminal, on workers", Progress::all, true, 4, 2000, {kAll}, true},
      {"paced into a file", Progress::paced, false, 1, 10, {1, 5, 9, 10}, true},
      {"none into a file", Progress::none, false, 1, 10, {10}, false},
      {"none on a terminal, on workers", Progress::none, true, 4, 2000, {2000}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    EngineCase set;
    set.spec = testing::testSet(10, 2, c.experiments);
    set.options.threads = c.threads;
    Session usual("1\n");
    runRandomFake(usual, set);
    set.options.progress = c.progress;
    Session session("1\n");
    if (c.terminal) session.onTerminal(4);
    session.pacedEvery(4);
    runRandomFake(session, set);
    std::vector<int> blocks = c.blocks;
    if (blocks == std::vector<int>{kAll}) {
      blocks.clear();
      for (int k = 1; k <= static_cast<int>(c.experiments); ++k) blocks.push_back(k);
    }
    EXPECT_EQ(blockNumbers(session.screen()), blocks);
    EXPECT_EQ(count(session.screen(), "Est'd time left"), c.timeLeft ? blocks.size() + 1 : 0);
    EXPECT_EQ(fileText(session, "RUV.DAT"), fileText(usual, "RUV.DAT"));
  }
  // F9 halts a set that shows no block, on one thread and on workers, and N
  // goes on to the report of the set not halted.
  for (const int threads : {1, 4}) {
    const SetDescription spec = testing::testSet(30, 2, threads == 1 ? 6 : 20000);
    const std::string plain = fakeSetHaltedAt(0, "1\n", spec, threads, false, Progress::none);
    const std::string halted =
        fakeSetHaltedAt(threads == 1 ? 100 : 1, "1\nN\n", spec, threads, false, Progress::none);
    ASSERT_NE(halted.find("  XXX Fake halted.\n"), std::string::npos) << threads;
    EXPECT_EQ(resultsPart(halted), resultsPart(plain)) << threads;
    EXPECT_EQ(blockNumbers(halted), std::vector<int>{static_cast<int>(spec.experiments)});
  }
}

TEST(SetLoop, ASetReplaysFromItsSeedAndEachAutomaticSetAlone) {
  // Three automatic sets raising the size by 10 from 80 to 100, from the
  // seed 123456789.
  EngineCase c;
  c.spec = testing::testSet(80, 3, 300);
  c.options.seed = 123456789;
  Session automatic("2\n3\n10\n");
  runRandomFake(automatic, c);
  const std::string file = fileText(automatic, "RUV.DAT");
  const std::string seeds = linesStartingWith(file, "  Seed of the random numbers: ");
  ASSERT_EQ(count(seeds, "\n"), 3) << file;
  EXPECT_TRUE(seeds.starts_with("  Seed of the random numbers: 123456789\n"));
  // Each set's seed derived from the one before, all three different.
  std::vector<std::uint64_t> seed;
  for (std::size_t at = seeds.find(": "); at != std::string::npos; at = seeds.find(": ", at + 1))
    seed.push_back(std::strtoull(seeds.c_str() + at + 2, nullptr, 10));
  ASSERT_EQ(seed.size(), 3u);
  EXPECT_EQ(seed[1], followingSeed(seed[0]));
  EXPECT_EQ(seed[2], followingSeed(seed[1]));
  // The set's report block: the step lines to the end of the control block,
  // without the fake's count of the sets of the run.
  auto reportOf = [](const std::string& text, int set) {
    std::size_t at = 0;
    for (int k = 0; k <= set; ++k) at = text.find("*** Result of simulation ***", at + 1);
    const std::string report = text.substr(at, text.find("  Normal end of run.", at) - at);
    const std::size_t head = report.find("  fake head");
    return report.substr(0, head) + report.substr(report.find('\n', head) + 1);
  };
  // The second set alone, started as one set with its seed and its size.
  EngineCase second = c;
  second.spec = testing::testSet(90, 3, 300);
  second.options.seed = seed[1];
  Session alone("1\n");
  runRandomFake(alone, second);
  const std::string aloneFile = fileText(alone, "RUV.DAT");
  EXPECT_EQ(reportOf(aloneFile, 0), reportOf(file, 1));
  EXPECT_NE(reportOf(file, 0), reportOf(file, 1));
  // The same seed and answers: the same file.
  Session again("1\n");
  runRandomFake(again, second);
  EXPECT_EQ(fileText(again, "RUV.DAT"), aloneFile);
}

}  // namespace
}  // namespace simengine
