/*
 * Checks that a recorded set can be turned back into the answers that produce it, and that writing
 * those answers harms no other file. The main test takes a set from simulator output through
 * readRuvContents, replaySetOf and replayAnswers, runs the result in a fresh directory and
 * compares the two reports through completeSets. Refusals are tested on sets built by hand, each
 * with one obstacle. File writing is tested first on an in-memory file system, where a full disk
 * can be staged, and then through the ruvdat program with real links, a FIFO and a device.
 */
#include "ruvdat/replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "console/testing/memory_files.h"
#include "console/testing/session.h"
#include "ruvdat/testing/simulator_files.h"
#include "simengine/detail_ranges.h"

namespace ruvdat {
namespace {

/// The complete sets of a results file, each from the rule above its
/// specification to the last line of its report, without the lines that
/// tell the time (the times of day, the date, the time used and the
/// Performance Index, which learns from it).
std::vector<std::string> completeSets(const std::string& file) {
  // A match anywhere drops the whole line, so a figure that shares a line with a clock time is not
  // compared.
  static const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]|used to run set|Date of the set");
  std::vector<std::string> sets;
  for (const std::string& block : testing::cutBefore(file, "  #####")) {
    // Text before the first rule and sets without the closing line are skipped. The caller uses
    // one index for this list and for the reader's sets, so the two agree only while the sets up
    // to that index are complete.
    const auto end = block.find("  Normal end of run.\r\n");
    if (!block.starts_with("  #####") || end == std::string::npos) continue;
    std::istringstream lines(block.substr(0, end));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      // getline removes just the line feed, which is put back here; the carriage return stays in
      // the line and is compared too.
      if (!std::regex_search(line, clock)) kept += line + "\n";
    }
    sets.push_back(kept);
  }
  return sets;
}

/// The dialogues behind the sets that are run again, and the set of each.
struct Original {
  const char* what;
  const char* program;
  std::string answers;
  std::size_t set;  ///< Counted from 1.
  // Options of the first run. A list that is not empty stands for a schedule, and the test then
  // expects a second option in the replay.
  std::vector<std::string> arguments = {};
};

TEST(Replay, RunsTheSetAgainToTheSameReport) {
  // RUVM: welcome, introduction, then the distribution, the transformation
  // and the details; RUVB: welcome, introduction, PA, PB, Y and the details.
  std::string own = "1\n1\n1\n1\n16\n.5\n.3\nY\n\x1b[20~\n1\n\"narrow, flat\"\n";
  // Sixteen times .0625 is exactly 1, so the proportions add up without any rounding.
  for (int i = 0; i < 16; ++i) own += ".0625\n";
  // With exactly one interim test the dialogue also asks for its step: after size 30 and count 1
  // comes step 12, then the shift .3, both P's .03, 300 experiments and start code 1.
  own += "Y\n1\n1\n1\nB\n30\n1\n12\n.3\n.03\n.03\n300\n1\n";
  // For a later set of an automatic run the replay must use the raised figures, not the typed
  // ones: size 40 with increment 20 gives 40, 60, 80, so the third set is answered with 80 and
  // start code 1.
  const Original originals[] = {
      {"an own scale of 16 intervals with a pause, a note with a comma, one interim test", "ruvm",
       own, 1},
      {"example 3 moved by 5 under the logarithm", "ruvm",
       "1\n1\n3\n1\n3\n5\n1\n1\n2\nB\n40\n3\n1\n.02\n.02\n300\n1\n", 1},
      {"RUVB without interim tests", "ruvb", "1\n1\n.1\n.3\nY\n60\n0\n.05\n400\n1\n", 1},
      {"the third set of an automatic run raising the maximum sample size from one interim test",
       "ruvm", "1\n1\n2\n1\n1\n1\nB\n40\n1\n10\n.5\n.02\n.02\n200\n2\n3\n20\n", 3},
      {"type A keeping the shift of a type B specification before Redo", "ruvm",
       "1\n1\n2\n1\n1\n1\nB\n50\n3\n.7\n.02\n.02\n200\n3\nA\n50\n3\n.02\n.02\n200\n1\n", 1},
      {"a nominal P for each test, type B",
       "ruvm",
       "1\n1\n2\n1\n1\n1\nB\n60\n2\n.5\n300\n1\n",
       1,
       {"--nominal-p", ".001,.002,.01"}},
      {"the third set of an automatic run scaling a schedule, one P shown as 9.000001E-03",
       "ruvm",
       "1\n1\n2\n1\n1\n1\nA\n60\n2\n300\n2\n1\n.04\n",
       3,
       {"--nominal-p", ".001,.002,.01"}},
      {"RUVB with a nominal P for each test and one interim test",
       "ruvb",
       "1\n1\n.2\n.5\nY\n50\n1\n20\n300\n1\n",
       1,
       {"--nominal-p", ".05,.02"}},
  };
  for (const Original& o : originals) {
    console::testing::TempDir first;
    const std::string file =
        testing::writeWithSimulators({{o.program, o.answers, o.arguments}}, first.path(), true);
    const RuvContents contents = readRuvContents(file);
    // Stops the test before the index below could run past the sets that were read.
    ASSERT_GE(contents.sets.size(), o.set) << o.what;
    const auto replay = replayAnswers(replaySetOf(contents.sets[o.set - 1]));
    // The reason is fetched only when the assertion fails, which is when the variant holds the
    // string; on a Replay that std::get would throw.
    ASSERT_TRUE(std::holds_alternative<Replay>(replay))
        << o.what << ": " << std::get<std::string>(replay);
    const Replay& r = std::get<Replay>(replay);
    EXPECT_EQ(r.program, o.program) << o.what;
    // The schedule goes on the command line as the set's block shows it.
    EXPECT_EQ(r.arguments.size(), o.arguments.empty() ? 2u : 4u) << o.what;
    if (!o.arguments.empty()) {
      EXPECT_EQ(r.arguments[2], "--nominal-p") << o.what;
    }

    console::testing::TempDir again;
    const auto run = console::testing::runCommand(r.program, r.arguments, r.answers, again.path());
    ASSERT_EQ(run.status, 0) << o.what << "\n" << r.answers;
    const std::vector<std::string> original = completeSets(file);
    const std::vector<std::string> replayed = completeSets(again.file("RUV.DAT"));
    ASSERT_EQ(replayed.size(), 1u) << o.what;
    // Equal texts would prove little if the filter had removed the lines that matter, so the seed
    // and the overall power must still be there before the comparison.
    EXPECT_NE(replayed[0].find("  Seed of the random numbers: "), std::string::npos) << o.what;
    EXPECT_NE(replayed[0].find("  *** Overall Power of run (Pct.):"), std::string::npos) << o.what;
    EXPECT_EQ(replayed[0], original[o.set - 1]) << o.what << "\n" << r.answers;
  }
}

/// A set of RUVB that replays, to be spoilt figure by figure.
ReplaySet binomialSet() {
  ReplaySet s;
  s.program = Program::ruvb;
  s.pa = .1f;
  s.pb = .3f;
  s.maxSampleSize = 60;
  s.interimTests = 0;
  s.pFinal = .05f;
  s.experiments = 400;
  s.seed = "7";
  return s;
}

TEST(Replay, SaysWhyASetCannotBeTypedAgain) {
  ReplaySet noSeed = binomialSet();
  noSeed.seed.clear();
  ReplaySet pastLimit = binomialSet();
  // An automatic run may pass the largest size the details take.
  pastLimit.maxSampleSize = static_cast<float>(simengine::kLargestMaxSampleSize) + 20;
  ReplaySet uneven;
  // The widths are 1, 1.5 and 1. Starting at 1 with width 1, the third interval would begin at 3,
  // but the set shows 3.5.
  uneven.intervals = {{1, 2, .5f}, {2, 3.5f, .5f}, {3.5f, 4.5f, 0}};
  uneven.minimum = 1;
  uneven.maximum = 4.5f;
  uneven.maxSampleSize = 20;
  uneven.pInterim = uneven.pFinal = .05f;
  uneven.experiments = 10;
  uneven.seed = "7";
  ReplaySet quoted = uneven;
  // Even limits 1, 2, 3, 4 remove the first obstacle, so the note is the only thing left to
  // refuse.
  quoted.intervals = {{1, 2, .5f}, {2, 3, .5f}, {3, 4, 0}};
  quoted.maximum = 4;
  quoted.note = "a \"wide\", flat one";
  // Copied after the scale was put right, so this set differs from the refused one only in its
  // note, replaced below by one without quotes.
  ReplaySet typable = quoted;
  ReplaySet shortSchedule = binomialSet();
  shortSchedule.schedule = {".01", ".02"};  // two tests, but no interim test
  typable.note = "a wide, flat one";
  struct Case {
    const char* what;
    ReplaySet set;
    std::string says;
  } cases[] = {
      {"no seed", noSeed, "it records no seed, so no run gives its random numbers again"},
      {"a size the details refuse", pastLimit,
       "its maximum sample size is not an answer the dialogue takes"},
      {"limits of two widths", uneven,
       "its scale of intervals does not follow from one lower limit and one width as the file "
       "shows them"},
      {"a schedule of more tests than the set made", shortSchedule,
       "its number of interim tests is not an answer the dialogue takes"},
      {"a note no answer gives", quoted,
       "its note holds both a quote and a comma, which no answer gives"},
  };
  for (const Case& c : cases) {
    const auto replay = replayAnswers(c.set);
    ASSERT_TRUE(std::holds_alternative<std::string>(replay)) << c.what;
    EXPECT_EQ(std::get<std::string>(replay), c.says) << c.what;
  }
  // The note with a comma is typed in quotes.
  const auto replay = replayAnswers(typable);
  ASSERT_TRUE(std::holds_alternative<Replay>(replay));
  // The line feeds on both sides make sure that the quoted note is a whole answer of its own.
  EXPECT_NE(std::get<Replay>(replay).answers.find("\n\"a wide, flat one\"\n"), std::string::npos);
}

TEST(Replay, CommandQuotesTheFileForAShell) {
  Replay r;
  r.program = "ruvb";
  r.arguments = {"--seed", "123"};
  EXPECT_EQ(replayCommand(r, "set-3.ans"), "ruvb --seed 123 < set-3.ans");
  // Nothing can be escaped inside single quotes, so the quote is closed, an escaped quote is
  // added, and a new quote is opened: 'my set' then \' then 's answers'.
  EXPECT_EQ(replayCommand(r, "my set's answers"), "ruvb --seed 123 < 'my set'\\''s answers'");
  EXPECT_EQ(replayCommand(r, "$HOME;x"), "ruvb --seed 123 < '$HOME;x'");
}

TEST(Replay, AnswersFileIsWrittenWholeOrLeftAsItWas) {
  console::testing::MemoryFiles files("/d");
  files.put("RUV.DAT", "the sets\n");
  files.put("old.ans", "old answers\n");
  EXPECT_EQ(writeAnswersFile(files, "/d/old.ans", "/d/RUV.DAT", "1\n1\n"), std::nullopt);
  EXPECT_EQ(files.contents("old.ans"), "1\n1\n");
  // The list of names also shows that the new file used for the replacement has not been left
  // behind.
  EXPECT_EQ(files.names(), (std::vector<std::string>{"RUV.DAT", "old.ans"}));

  files.fillDiskAfter(3);
  EXPECT_EQ(writeAnswersFile(files, "/d/old.ans", "/d/RUV.DAT", "a longer set of answers\n"),
            "cannot write /d/old.ans: No space left on device");
  // The write fails before the replacement, so the target keeps the answers of the first call and
  // the partial file is gone.
  EXPECT_EQ(files.contents("old.ans"), "1\n1\n");
  EXPECT_EQ(files.names(), (std::vector<std::string>{"RUV.DAT", "old.ans"}));

  console::testing::MemoryFiles other("/d");
  other.put("RUV.DAT", "the sets\n");
  other.place("dir", console::FileKind::directory);
  other.place("fifo", console::FileKind::other);
  other.place("null", console::FileKind::device);
  const std::pair<const char*, const char*> refused[] = {
      {"/d/RUV.DAT", "cannot write /d/RUV.DAT: it is the file the sets are read from"},
      {"/d/dir", "cannot write /d/dir: it is a directory"},
      {"/d/fifo", "cannot write /d/fifo: it is not a regular file"},
      {"/d/null", "cannot write /d/null: it is not a regular file"},
  };
  for (const auto& [path, says] : refused) {
    // An empty optional means success and never equals a text, so this also fails if the write
    // went through.
    EXPECT_EQ(writeAnswersFile(other, path, "/d/RUV.DAT", "1\n"), says);
    EXPECT_TRUE(other.journal().empty()) << path;
  }
  EXPECT_EQ(other.contents("RUV.DAT"), "the sets\n");
  other.refuseNewFiles();
  EXPECT_EQ(writeAnswersFile(other, "/d/new.ans", "/d/RUV.DAT", "1\n"),
            "cannot write /d/new.ans: Permission denied");
  EXPECT_FALSE(other.exists("new.ans"));
}

// On the real file system: the answers never replace the file the sets are
// read from (by its name, through a link or under a second name), nor what
// is no regular file (a FIFO, a device behind a link, a directory, a link
// that leads nowhere): one line, status 1, everything as it was. A link to
// a file is written through and stays a link.
TEST(ReplayCommand, TheAnswersReplaceOnlyARegularFileThatIsNotTheInput) {
  console::testing::TempDir dir;
  const std::string file = testing::writeWithSimulators(
      {{"ruvb", "1\n1\n.1\n.3\nY\n60\n2\n.02\n.02\n100\n1\n"}}, dir.path(), true);
  // The system calls below need full paths because the test itself does not run in the directory;
  // ruvdat does, and is given bare names.
  const auto at = [&dir](const char* name) { return dir.path() + "/" + name; };
  // A plain open for writing would block here, since nothing reads the FIFO; the refusal has to
  // come from the kind of file.
  ASSERT_EQ(::mkfifo(at("fifo.ans").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(at("dir.ans").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("RUV.DAT", at("link.dat").c_str()), 0);
  // A hard link is the same file under an equal name, with no link to resolve, so comparing paths
  // cannot reveal that it is the input.
  ASSERT_EQ(::link(at("RUV.DAT").c_str(), at("second.dat").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", at("null.ans").c_str()), 0);
  // The target is never created, so following the link gives the system's own "No such file"
  // message.
  ASSERT_EQ(::symlink("gone.ans", at("dangling.ans").c_str()), 0);
  const std::pair<const char*, const char*> refused[] = {
      {"RUV.DAT", "it is the file the sets are read from"},
      {"link.dat", "it is the file the sets are read from"},
      {"second.dat", "it is the file the sets are read from"},
      {"fifo.ans", "it is not a regular file"},
      {"null.ans", "it is not a regular file"},
      {"dir.ans", "it is a directory"},
      {"dangling.ans", "No such file or directory"},
  };
  for (const auto& [name, why] : refused) {
    SCOPED_TRACE(name);
    const auto o = testing::runRuvdat({"replay", "--set", "1", "--answers", name}, dir.path());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, std::string("ruvdat: cannot write ") + name + ": " + why + "\n");
    EXPECT_EQ(o.out, "");
    // Compared after each attempt, so a write that reached the input through one of its other
    // names shows up at that name.
    EXPECT_EQ(dir.file("RUV.DAT"), file);
  }
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and fail because the target does not
  // exist.
  ASSERT_EQ(::lstat(at("dangling.ans").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::lstat(at("fifo.ans").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  dir.writeFile("old.ans", "old\n");
  ASSERT_EQ(::symlink("old.ans", at("to-old.ans").c_str()), 0);
  const auto o =
      testing::runRuvdat({"replay", "--set", "1", "--answers", "to-old.ans"}, dir.path());
  ASSERT_EQ(o.status, 0) << o.err;
  // The set came from a single run with these same answers, so the replay gives them back exactly:
  // PA, PB, Y, size 60, two interim tests, both P's, 100 experiments and start code 1.
  EXPECT_EQ(dir.file("old.ans"), "1\n1\n.1\n.3\nY\n60\n2\n.02\n.02\n100\n1\n");
  // Replacing the file under the name the user gave would have turned the link into a regular
  // file; the replacement must happen at the link's target.
  ASSERT_EQ(::lstat(at("to-old.ans").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

}  // namespace
}  // namespace ruvdat
