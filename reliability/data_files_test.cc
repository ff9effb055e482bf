// The simulators' two data files under faults, run in-process on a
// directory in memory: every fault a directory can show, on any machine and
// as any user. A fault the program cannot get round ends it with its line
// and status 1; an index file it cannot use counts as 1; what the files held
// before stays, and nothing is left beside them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/answer_parser.h"
#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "reliability/testing/ruv_dat_blocks.h"
#include "reliability/testing/simulators.h"
#include "ruvb/ruvb.h"
#include "ruvm/ruvm.h"

namespace reliability {
namespace {

using console::testing::contains;

using console::FileKind;
using console::testing::MemoryFiles;
using console::testing::Session;

const std::string kEarlierResults = "  earlier results\r\n";
const std::string kEarlierIndex = " 2.5 \r\n";

struct Program {
  const Simulator& simulator;
  void (*dialogue)(console::Console&);
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.simulator.name; }

const std::vector<Program>& programs() {
  static const std::vector<Program> all = {{simulators()[0], &ruvm::runRuvm},
                                           {simulators()[1], &ruvb::runRuvb}};
  return all;
}

bool usableIndex(const std::string& file) {
  const console::NumberAnswer index = console::parseNumberAnswer(file.substr(0, file.find("\r\n")));
  return index.status == console::NumberAnswer::Status::accepted && index.value > 0;
}

class DataFiles : public ::testing::TestWithParam<Program> {
 protected:
  // The session's directory gets an earlier run's files; the clock moves on
  // at every reading, so that a set learns a new index.
  static void prepare(Session& session, const std::string& answers) {
    session.withAnswers(answers).tickSeconds(0.25);
    session.writeFile("RUV.DAT", kEarlierResults);
    session.writeFile("RUVFAC.DAT", kEarlierIndex);
  }
  int run(Session& session) const { return session.run(GetParam().dialogue); }
  const Simulator& simulator() const { return GetParam().simulator; }
};

// Faults the program cannot get round: its line, status 1, the earlier
// results kept.
TEST_P(DataFiles, FaultsThatEndTheProgram) {
  struct Case {
    const char* name;
    std::function<void(MemoryFiles&)> setUp;
    const char* line;
  };
  const Case cases[] = {
      {"results file may not be written", [](MemoryFiles& f) { f.denyWriting("RUV.DAT"); },
       "Permission denied\n"},
      {"index file may not be written", [](MemoryFiles& f) { f.denyWriting("RUVFAC.DAT"); },
       "Permission denied\n"},
      {"a directory under the results' name",
       [](MemoryFiles& f) { f.place("RUV.DAT", FileKind::directory); }, "Permission denied\n"},
      {"a directory under the index's name",
       [](MemoryFiles& f) { f.place("RUVFAC.DAT", FileKind::directory); }, "Permission denied\n"},
      {"a FIFO under the results' name",
       [](MemoryFiles& f) { f.place("RUV.DAT", FileKind::other); }, "Permission denied\n"},
      {"a full disk", [](MemoryFiles& f) { f.fillDiskAfter(0); }, "Disk full\n"},
      {"a disk that fills up during the set", [](MemoryFiles& f) { f.fillDiskAfter(600); },
       "Disk full\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    prepare(s, simulator().oneSet);
    c.setUp(s.files());
    const bool results = s.files().kindOf("./RUV.DAT") == FileKind::regular;
    EXPECT_EQ(run(s), 1);
    EXPECT_TRUE(s.screen().ends_with(c.line)) << s.screen().substr(s.screen().size() - 200);
    if (results) {
      EXPECT_TRUE(s.file("RUV.DAT").starts_with(kEarlierResults));
    }
    EXPECT_TRUE(s.file("RUVFAC.DAT").empty() || s.file("RUVFAC.DAT").starts_with(kEarlierIndex));
    EXPECT_EQ(s.files().names(), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT"}));
  }
}

// A disk that fills up just as the set's report is written: the screen
// says that the report is not in the file, never that the run ended
// normally, and the lines before the report stay.
TEST_P(DataFiles, AReportThatCannotBeWrittenIsSaidSo) {
  Session clean;
  prepare(clean, simulator().oneSet);
  ASSERT_EQ(run(clean), 0);
  const std::string written = clean.file("RUV.DAT").substr(kEarlierResults.size());
  const std::size_t report = written.find("  XXX End of set at:");
  ASSERT_NE(report, std::string::npos);
  // The disk takes every byte written before the report's block.
  std::size_t before = 0;
  for (const std::string& entry : clean.files().journal()) {
    if (!entry.starts_with("write ") && !entry.starts_with("rewrite ")) continue;
    const std::string bytes = entry.substr(entry.find(' ', entry.find(' ') + 1) + 1);
    if (contains(bytes, "  XXX End of set at:")) break;
    before += bytes.size();
  }

  Session s;
  prepare(s, simulator().oneSet);
  s.files().fillDiskAfter(before);
  EXPECT_EQ(run(s), 1);
  const std::string& screen = s.screen();
  EXPECT_TRUE(screen.ends_with(
      "  ### The report of this simulation could not be written to 'RUV.DAT'.\nDisk full\n"))
      << screen.substr(screen.size() - 300);
  EXPECT_FALSE(contains(screen, "Normal end of run.")) << screen;
  EXPECT_FALSE(contains(screen, "See file")) << screen;
  EXPECT_EQ(s.file("RUV.DAT"), kEarlierResults + written.substr(0, report));
}

TEST_P(DataFiles, ADirectoryThatTakesNoNewFile) {
  Session s(simulator().exitAtWelcome);
  s.files().refuseNewFiles();
  EXPECT_EQ(run(s), 1);
  EXPECT_TRUE(s.screen().ends_with("Permission denied\n"));
  EXPECT_TRUE(s.files().names().empty());
}

// Where the index cannot be replaced in one step it is rewritten in place:
// the set ends normally and the index is learnt.
TEST_P(DataFiles, AnIndexThatCannotBeReplacedIsRewritten) {
  for (const bool directory : {true, false}) {
    SCOPED_TRACE(directory ? "directory takes no new file" : "name cannot be replaced");
    Session s;
    prepare(s, simulator().oneSet);
    if (directory) {
      s.files().refuseNewFiles();
    } else {
      s.files().refuseReplacing("RUVFAC.DAT");
    }
    EXPECT_EQ(run(s), 0) << s.screen();
    const std::string index = s.file("RUVFAC.DAT");
    EXPECT_TRUE(usableIndex(index)) << index;
    EXPECT_NE(index, kEarlierIndex);
    EXPECT_EQ(index.find("\r\n"), index.size() - 2) << index;
    EXPECT_TRUE(contains(s.file("RUV.DAT"), "*** PROGRAM DONE"));
    EXPECT_EQ(s.files().names(), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT"}));
  }
}

// An index file that is no regular file is never read (a FIFO would wait,
// a device never end): the index counts as 1, and the set's index then
// takes its place.
TEST_P(DataFiles, AnIndexThatIsNoRegularFileCountsAsOne) {
  Session fresh(simulator().oneSet);
  ASSERT_EQ(run(fresh), 0);
  const std::string estimate = fresh.screen().substr(fresh.screen().find("Est'd HOURS"), 160);
  for (const FileKind kind : {FileKind::other, FileKind::device}) {
    Session s;
    prepare(s, simulator().oneSet);
    s.files().place("RUVFAC.DAT", kind);
    EXPECT_EQ(run(s), 0) << s.screen();
    EXPECT_TRUE(contains(s.screen(), estimate));
    EXPECT_EQ(s.files().kindOf("./RUVFAC.DAT"), FileKind::regular);
    EXPECT_TRUE(usableIndex(s.file("RUVFAC.DAT")));
  }
}

TEST_P(DataFiles, AResultsFileLockedElsewhereCostsNoLine) {
  Session s;
  prepare(s, simulator().oneSet);
  s.files().holdLockElsewhere("RUV.DAT");
  EXPECT_EQ(run(s), 0);
  const std::string results = s.file("RUV.DAT");
  EXPECT_TRUE(contains(results, "#####"));
  EXPECT_TRUE(results.ends_with("*** PROGRAM DONE, OR STOPPED BY USER ***\r\n"));
}

// The lines of each holding of a file's lock, in order.
std::vector<std::string> lockSpans(const MemoryFiles& files, const std::string& name) {
  std::vector<std::string> spans;
  bool locked = false;
  for (const std::string& entry : files.journal()) {
    if (entry == "lock " + name) {
      locked = true;
      spans.emplace_back();
    } else if (entry == "unlock " + name) {
      locked = false;
    } else if (entry.rfind("write " + name + " ", 0) == 0) {
      EXPECT_TRUE(locked) << entry;
      if (locked) spans.back() += entry.substr(7 + name.size());
    }
  }
  return spans;
}

// Every block of RUV.DAT is written under one holding of its lock, with the
// lock let go while the user is asked; automatic sets write their blocks
// without a question.
TEST_P(DataFiles, EveryBlockIsWrittenUnderOneLock) {
  std::string answers = simulator().oneSet;
  answers.replace(answers.size() - 2, 2, "2\n1\n.02\n");
  Session s;
  prepare(s, answers);
  ASSERT_EQ(run(s), 0);
  const std::string results = s.file("RUV.DAT").substr(kEarlierResults.size());
  const std::vector<std::string> spans = lockSpans(s.files(), "RUV.DAT");
  const std::vector<std::string> blocks = blocksOf(results);
  EXPECT_GE(blocks.size(), 10u);
  for (const std::string& block : blocks) {
    bool whole = false;
    for (const std::string& span : spans) whole = whole || contains(span, block);
    EXPECT_TRUE(whole) << block;
  }
}

// A screen that, at every write, looks whether the lock of "RUV.DAT" is
// free, as a neighbour would: a screen may block (a terminal held with
// Ctrl-S, a pipe nobody reads) and a program may be stopped there (Ctrl-Z),
// and the lock must then be free for the neighbours.
class LockProbingScreen : public console::Screen {
 public:
  explicit LockProbingScreen(MemoryFiles& files) : files_(files) {}
  void write(std::string_view) override { probe(); }
  void clear() override { probe(); }
  void flush() override { probe(); }
  int heldWhileShown = 0;

 private:
  void probe() {
    if (!files_.exists("RUV.DAT")) return;
    console::Opened other = files_.openAppend("./RUV.DAT");
    if (!other.file->lock(true, std::chrono::milliseconds(0))) ++heldWhileShown;
    other.file->close();
  }
  MemoryFiles& files_;
};

class TickingClock : public console::Clock {
 public:
  std::chrono::system_clock::time_point wallTime() override { return {}; }
  double monotonicSeconds() override { return now_ += 0.25; }

 private:
  double now_ = 1000;
};

class FixedSeed : public console::EntropySource {
 public:
  std::uint64_t seed() override { return 7; }
};

// The lock of "RUV.DAT" is held only while a block is written, never while
// the screen is written or the user is asked; a stopped or blocked program
// then keeps no neighbour waiting. Automatic sets run several blocks.
TEST_P(DataFiles, TheLockIsNeverHeldWhileTheScreenIsWritten) {
  std::string answers = simulator().oneSet;
  answers.replace(answers.size() - 2, 2, "2\n1\n.02\n");
  MemoryFiles files;
  files.put("RUV.DAT", kEarlierResults);
  LockProbingScreen screen(files);
  console::StreamKeyboard keyboard(answers);
  TickingClock clock;
  FixedSeed entropy;
  EXPECT_EQ(console::runDialogue(console::Platform{screen, keyboard, clock, entropy, ".", files},
                                 GetParam().dialogue),
            0);
  EXPECT_TRUE(contains(files.contents("RUV.DAT"), "*** PROGRAM DONE")) << files.contents("RUV.DAT");
  EXPECT_EQ(screen.heldWhileShown, 0);
}

std::string programName(const ::testing::TestParamInfo<Program>& info) {
  return info.param.simulator.name;
}

INSTANTIATE_TEST_SUITE_P(Simulators, DataFiles, ::testing::ValuesIn(programs()), programName);

}  // namespace
}  // namespace reliability
