// Simulators side by side in one directory, as when two terminals are open
// in the same project folder: four runs of automatic sets at once. Every
// run ends normally, RUV.DAT holds each run's blocks whole, RUVFAC.DAT one
// usable index, and nothing else is left in the directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/answer_parser.h"
#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "reliability/testing/ruv_dat_blocks.h"
#include "reliability/testing/simulators.h"

namespace reliability {
namespace {

using console::testing::namesIn;
using console::testing::Outcome;
using console::testing::run;
using console::testing::runTogether;

using console::testing::TempDir;

// One short set as in simulators(), started in automatic mode: the P values
// rise by .02 from .05, so three sets run before the end screen.
std::string automatic(const Simulator& simulator) {
  std::string answers = simulator.oneSet;
  answers.replace(answers.size() - 2, 2, "2\n1\n.02\n");
  return answers;
}

// The file cut into its blocks: a set's specification, its start line, its
// report, the continuation lines and the end line; numbers and times, which
// differ from run to run, as "#", and a step's line as its first word (a
// step is tested or not as the drawn data allow).
std::vector<std::string> normalizedBlocks(const std::string& file) {
  // A number's sign place is a blank or "-", and "%" marks one too wide for
  // its template.
  static const std::regex number("%?[ +-]?([0-9][0-9.:]*|\\.[0-9]+)(E[-+][0-9]+)?");
  std::vector<std::string> blocks;
  for (const std::string& block : blocksOf(file)) {
    std::string normalized;
    for (const std::string& line : linesOf(block)) {
      normalized += line.rfind("  Step:", 0) == 0 ? std::string("  Step:")
                                                  : std::regex_replace(line, number, "#");
      normalized += "\n";
    }
    blocks.push_back(std::move(normalized));
  }
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

TEST(SideBySide, FourRunsInOneDirectory) {
  for (const Simulator& simulator : simulators()) {
    if (!built(simulator)) GTEST_SKIP() << simulator.name << " is not built";
  }
  const Simulator& ruvm = simulators()[0];
  const Simulator& ruvb = simulators()[1];
  const std::string ruvmAnswers = automatic(ruvm);
  const std::string ruvbAnswers = automatic(ruvb);

  // What the runs write when each has the directory to itself.
  std::vector<std::string> expected;
  for (const auto& [name, answers] :
       {std::pair{ruvm.name, ruvmAnswers}, std::pair{ruvb.name, ruvbAnswers}}) {
    TempDir alone;
    const Outcome outcome = run(name, answers, alone.path());
    ASSERT_EQ(outcome.status, 0) << name << outcome.output;
    const std::vector<std::string> blocks = normalizedBlocks(alone.file("RUV.DAT"));
    for (int copy = 0; copy < 2; ++copy)
      expected.insert(expected.end(), blocks.begin(), blocks.end());
  }
  std::sort(expected.begin(), expected.end());

  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    const std::vector<Outcome> outcomes = runTogether({{ruvm.name, ruvmAnswers},
                                                       {ruvb.name, ruvbAnswers},
                                                       {ruvm.name, ruvmAnswers},
                                                       {ruvb.name, ruvbAnswers}},
                                                      dir.path());
    for (const Outcome& outcome : outcomes) {
      EXPECT_EQ(outcome.status, 0) << outcome.output;
      EXPECT_NE(outcome.output.find("PROGRAM DONE"), std::string::npos) << outcome.output;
    }
    const std::vector<std::string> blocks = normalizedBlocks(dir.file("RUV.DAT"));
    std::vector<std::string> strange;
    std::set_difference(blocks.begin(), blocks.end(), expected.begin(), expected.end(),
                        std::back_inserter(strange));
    EXPECT_TRUE(blocks == expected) << "blocks not written by a run alone:\n"
                                    << ::testing::PrintToString(strange);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT"}));
    const std::string index = dir.file("RUVFAC.DAT");
    const console::NumberAnswer first =
        console::parseNumberAnswer(index.substr(0, index.find("\r\n")));
    EXPECT_EQ(first.status, console::NumberAnswer::Status::accepted) << index;
    EXPECT_GT(first.value, 0) << index;
  }
}

// One CSV row as RFC 4180 writes it.
std::vector<std::string> csvFields(const std::string& row) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::string> rowsOf(const std::string& csv) {
  std::vector<std::string> rows;
  std::size_t start = csv.find('\n') + 1;  // after the header
  for (std::size_t end = csv.find('\n', start); end != std::string::npos;
       end = csv.find('\n', start)) {
    rows.push_back(csv.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

console::testing::CommandResult ruvdat(const std::vector<std::string>& arguments,
                                       const std::string& directory) {
  return console::testing::runCommand("ruvdat", arguments, "", directory);
}

// Two automatic runs at once on worker threads (sets of 1000 experiments),
// RUVM raising its P values, RUVB raising PB by steps that single precision
// cannot add exactly. ruvdat finds every set whole with its seed; each set,
// started alone with that seed and the figures its blocks show, gives the
// same report.
TEST(SideBySide, ThreadedAutomaticRunsReplayEachSetAlone) {
  for (const char* name : {"ruvm", "ruvb", "ruvdat"}) {
    if (!std::filesystem::exists(console::testing::executablePath(name)))
      GTEST_SKIP() << name << " is not built";
  }
  auto ruvmSet = [](const std::string& p) {
    return "1\n1\n2\n1\n1\n1\nA\n20\n1\n10\n" + p + "\n" + p + "\n1000\n";
  };
  auto ruvbSet = [](const std::string& pa, const std::string& pb) {
    return "1\n1\n" + pa + "\n" + pb + "\nY\n20\n1\n10\n.05\n.05\n1000\n";
  };
  TempDir dir;
  const std::vector<Outcome> outcomes = runTogether(
      {{"ruvm", ruvmSet(".013") + "2\n1\n.017\n"}, {"ruvb", ruvbSet(".1", ".15") + "2\n2\n.07\n"}},
      dir.path());
  for (const Outcome& outcome : outcomes) ASSERT_EQ(outcome.status, 0) << outcome.output;

  const console::testing::CommandResult sets = ruvdat({"sets"}, dir.path());
  ASSERT_EQ(sets.status, 0) << sets.errors;
  EXPECT_EQ(sets.errors, "");
  const std::vector<std::string> header = csvFields(sets.output.substr(0, sets.output.find('\n')));
  auto column = [&header](const char* name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::vector<std::string> rows = rowsOf(sets.output);
  // RUVM: P .013 to .098 (six sets); RUVB: PB .15 to .99 (thirteen).
  ASSERT_EQ(rows.size(), 6u + 13u) << sets.output;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::vector<std::string> row = csvFields(rows[k]);
    SCOPED_TRACE(rows[k]);
    ASSERT_EQ(row.size(), header.size());
    const std::string seed = row[column("seed")];
    ASSERT_FALSE(seed.empty());
    TempDir alone;
    const bool measurement = row[column("program")] == "ruvm";
    const std::string answers = (measurement ? ruvmSet(row[column("p_final")])
                                             : ruvbSet(row[column("pa")], row[column("pb")])) +
                                "1\n";
    const console::testing::CommandResult replay = console::testing::runCommand(
        row[column("program")], {"--seed", seed}, answers, alone.path());
    ASSERT_EQ(replay.status, 0) << replay.output.substr(replay.output.size() - 500);
    const console::testing::CommandResult again = ruvdat({"sets"}, alone.path());
    const std::vector<std::string> replayed = rowsOf(again.output);
    ASSERT_EQ(replayed.size(), 1u) << again.output << again.errors;
    std::vector<std::string> same = csvFields(replayed[0]);
    for (const char* differs : {"set", "started"}) same[column(differs)] = row[column(differs)];
    EXPECT_EQ(same, row);
    // Step by step too.
    std::string steps = ruvdat({"steps", "--set", std::to_string(k + 1)}, dir.path()).output;
    std::string stepsAlone = ruvdat({"steps"}, alone.path()).output;
    std::regex setColumn("\n[0-9]+,");
    EXPECT_EQ(std::regex_replace(stepsAlone, setColumn, "\n#,"),
              std::regex_replace(steps, setColumn, "\n#,"));
  }
}

// A run whose screen nobody reads (a pipe, a terminal held with Ctrl-S)
// blocks in a write to it and stays there. It never holds the lock of
// RUV.DAT while it writes its screen: while it waits there the lock is
// free, and a neighbour runs its sets without waiting for it, each block
// whole.
TEST(SideBySide, ARunWhoseScreenBlocksKeepsNoNeighbourWaiting) {
  for (const Simulator& simulator : simulators()) {
    if (!built(simulator)) GTEST_SKIP() << simulator.name << " is not built";
  }
  const Simulator& ruvm = simulators()[0];
  const Simulator& ruvb = simulators()[1];
  TempDir dir;
  // Automatic sets whose P's rise by so little that they run for minutes.
  std::string endless = ruvm.oneSet;
  endless.replace(endless.size() - 2, 2, "2\n1\n.000001\n");
  console::testing::PipedProgram blocked(ruvm.name, dir.path());
  blocked.send(endless);
  ASSERT_TRUE(blocked.waitUntilItsScreenBlocks());
  ASSERT_TRUE(std::filesystem::exists(dir.path() + "/RUV.DAT"));
  const std::uintmax_t size = std::filesystem::file_size(dir.path() + "/RUV.DAT");
  // Another program gets the lock at once.
  const int other = ::open((dir.path() + "/RUV.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  const bool free = ::flock(other, LOCK_EX | LOCK_NB) == 0;
  ::close(other);
  ASSERT_TRUE(free) << "the blocked run holds the lock of RUV.DAT";

  console::testing::RunOptions apart;
  apart.errorsApart = true;
  const Outcome neighbour = run(ruvb.name, automatic(ruvb), dir.path(), apart);
  EXPECT_EQ(neighbour.status, 0) << neighbour.output << neighbour.errors;
  EXPECT_EQ(neighbour.errors, "");
  // The neighbour's blocks, whole, behind what the blocked run wrote.
  TempDir alone;
  ASSERT_EQ(run(ruvb.name, automatic(ruvb), alone.path()).status, 0);
  const std::string after = dir.file("RUV.DAT").substr(size);
  EXPECT_EQ(normalizedBlocks(after), normalizedBlocks(alone.file("RUV.DAT")));
}

}  // namespace
}  // namespace reliability
