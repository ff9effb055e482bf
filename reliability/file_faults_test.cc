// The simulators' two data files under faults: a name taken by a directory,
// a place the user may not write, a full disk, and an index file whose first
// item is no usable index. A fault the program cannot get round ends it with
// its failure line and a non-zero status; an unusable index counts as 1; and
// what the files held before stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "console/answer_parser.h"
#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"
#include "reliability/testing/simulators.h"

namespace reliability {
namespace {

using console::testing::contains;
using console::testing::namesIn;
using console::testing::Outcome;
using console::testing::permissionsCanBind;
using console::testing::readFile;
using console::testing::run;
using console::testing::RunOptions;

using console::testing::TempDir;

// The earlier run's results and index, as a user's directory holds them.
const std::string kEarlierResults = "  earlier results\r\n  more earlier results\r\n";
const std::string kEarlierIndex = " 2.5 \r\n";

class FileFaults : public ::testing::TestWithParam<Simulator> {
 protected:
  void SetUp() override {
    if (!built(GetParam())) GTEST_SKIP() << GetParam().name << " is not built";
  }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
  Outcome start(const std::string& answers, const RunOptions& options = {}) const {
    return run(GetParam().name, answers, dir_.path(), options);
  }
  TempDir dir_;
};

TEST_P(FileFaults, DataFileNameTakenByADirectory) {
  for (const std::string name : {"RUV.DAT", "RUVFAC.DAT"}) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "/" + name);
    std::filesystem::create_directory(dir.path() + "/" + name + "/inside");
    const Outcome outcome = run(GetParam().name, GetParam().exitAtWelcome, dir.path());
    EXPECT_NE(outcome.status, 0) << name;
    EXPECT_TRUE(contains(outcome.output, "Permission denied\n")) << name << outcome.output;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/" + name + "/inside")) << name;
  }
}

TEST_P(FileFaults, ResultsFileOnAFullDisk) {
  for (const std::string* answers : {&GetParam().exitAtWelcome, &GetParam().oneSet}) {
    TempDir dir;
    dir.writeFile("RUVFAC.DAT", kEarlierIndex);
    std::filesystem::create_symlink("/dev/full", dir.path() + "/RUV.DAT");
    const Outcome outcome = run(GetParam().name, *answers, dir.path());
    EXPECT_NE(outcome.status, 0) << *answers;
    EXPECT_TRUE(contains(outcome.output, "Disk full\n")) << outcome.output;
    // Start-up had appended its line; nothing else touched the index.
    EXPECT_EQ(readFile(dir.path() + "/RUVFAC.DAT"), kEarlierIndex + " 1 \r\n");
  }
}

TEST_P(FileFaults, IndexFileOnAFullDisk) {
  dir_.writeFile("RUV.DAT", kEarlierResults);
  std::filesystem::create_symlink("/dev/full", path("RUVFAC.DAT"));
  const Outcome outcome = start(GetParam().oneSet);
  EXPECT_NE(outcome.status, 0);
  EXPECT_TRUE(contains(outcome.output, "Disk full\n")) << outcome.output;
  EXPECT_EQ(readFile(path("RUV.DAT")), kEarlierResults);
}

// A disk that fills up in the middle of a set's lines: the results file
// may grow by a few hundred bytes only.
TEST_P(FileFaults, DiskFillingUpDuringASet) {
  dir_.writeFile("RUV.DAT", kEarlierResults);
  dir_.writeFile("RUVFAC.DAT", kEarlierIndex);
  const Outcome outcome =
      start(GetParam().oneSet, {.fileSizeLimit = static_cast<long>(kEarlierResults.size()) + 300});
  EXPECT_NE(outcome.status, 0);
  EXPECT_TRUE(contains(outcome.output, "Disk full\n")) << outcome.output;
  const std::string results = readFile(path("RUV.DAT"));
  EXPECT_EQ(results.substr(0, kEarlierResults.size()), kEarlierResults);
  EXPECT_GT(results.size(), kEarlierResults.size() + 200);
  EXPECT_EQ(readFile(path("RUVFAC.DAT")), kEarlierIndex + " 1 \r\n");
  EXPECT_FALSE(std::filesystem::exists(path("RUVFAC.DAT.new")));
}

void expectOneUsableIndex(const std::string& file, const std::string& what);

// The new index goes to a file of the program's own making beside the old
// one: a link under a name such a file might have is never written through,
// and nothing is left beside the index.
TEST_P(FileFaults, ALinkBesideTheIndexIsNotWrittenThrough) {
  dir_.writeFile("RUV.DAT", kEarlierResults);
  dir_.writeFile("RUVFAC.DAT", kEarlierIndex);
  dir_.writeFile("victim.txt", "the user's own file\r\n");
  std::filesystem::create_symlink(path("victim.txt"), path("RUVFAC.DAT.new"));
  const Outcome outcome = start(GetParam().oneSet);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(readFile(path("victim.txt")), "the user's own file\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink(path("RUVFAC.DAT")));
  expectOneUsableIndex(readFile(path("RUVFAC.DAT")), "after the set");
  EXPECT_EQ(namesIn(dir_.path()),
            (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT", "RUVFAC.DAT.new", "victim.txt"}));
  EXPECT_TRUE(contains(readFile(path("RUV.DAT")), "*** Result of simulation ***"));
}

constexpr auto kReadOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                           std::filesystem::perms::others_read;
constexpr auto kReadOnlyDirectory = kReadOnly | std::filesystem::perms::owner_exec |
                                    std::filesystem::perms::group_exec |
                                    std::filesystem::perms::others_exec;
constexpr auto kOpenDirectory = kReadOnlyDirectory | std::filesystem::perms::owner_write;

// A FIFO opened as a file would wait for another program to open its other
// end: it is refused at once as the results file, and as the index file it
// counts as an unusable index and is replaced after the set.
TEST_P(FileFaults, AFifoInPlaceOfADataFileNeverWaits) {
  for (const std::string name : {"RUV.DAT", "RUVFAC.DAT"}) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() + "/" + name).c_str(), 0666), 0);
    const Outcome outcome = run(GetParam().name, GetParam().oneSet, dir.path());
    if (name == "RUV.DAT") {
      EXPECT_EQ(outcome.status, 1) << outcome.output;
      EXPECT_TRUE(contains(outcome.output, "Permission denied\n")) << outcome.output;
    } else {
      EXPECT_EQ(outcome.status, 0) << outcome.output;
      expectOneUsableIndex(readFile(dir.path() + "/RUVFAC.DAT"), "after the set");
    }
  }
}

// Permissions on the real kernel: they bind every user but root, so root
// runs these as "nobody".
class ReadOnlyPlaces : public FileFaults {
 protected:
  void SetUp() override {
    FileFaults::SetUp();
    if (IsSkipped()) return;
    std::filesystem::permissions(dir_.path(), kOpenDirectory);
    if (!permissionsCanBind(GetParam().name, dir_.path())) {
      GTEST_SKIP() << "no other user can reach the temporary directory";
    }
  }
  Outcome startBound(const std::string& answers) const {
    return start(answers, {.permissionsBind = true});
  }
  void mode(const std::string& name, std::filesystem::perms perms) const {
    std::filesystem::permissions(name.empty() ? dir_.path() : path(name), perms);
  }
};

TEST_P(ReadOnlyPlaces, DirectoryWhereNoFileCanBeCreated) {
  mode("", kReadOnlyDirectory);
  const Outcome outcome = startBound(GetParam().exitAtWelcome);
  EXPECT_NE(outcome.status, 0);
  EXPECT_TRUE(contains(outcome.output, "Permission denied\n")) << outcome.output;
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_P(ReadOnlyPlaces, ReadOnlyDataFiles) {
  for (const std::string name : {"RUV.DAT", "RUVFAC.DAT"}) {
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    dir.writeFile("RUV.DAT", kEarlierResults);
    dir.writeFile("RUVFAC.DAT", kEarlierIndex);
    std::filesystem::permissions(dir.path() + "/RUV.DAT", std::filesystem::perms::all);
    std::filesystem::permissions(dir.path() + "/RUVFAC.DAT", std::filesystem::perms::all);
    std::filesystem::permissions(dir.path() + "/" + name, kReadOnly);
    const Outcome outcome =
        run(GetParam().name, GetParam().oneSet, dir.path(), {.permissionsBind = true});
    EXPECT_NE(outcome.status, 0) << name;
    EXPECT_TRUE(contains(outcome.output, "Permission denied\n")) << name << outcome.output;
    EXPECT_EQ(readFile(dir.path() + "/RUV.DAT"), kEarlierResults) << name;
    const std::string index = readFile(dir.path() + "/RUVFAC.DAT");
    EXPECT_TRUE(index == kEarlierIndex || index == kEarlierIndex + " 1 \r\n") << name << index;
  }
}

// Files that may be written in a directory that takes no new file: the
// index cannot be replaced in one step, so it is rewritten in place.
TEST_P(ReadOnlyPlaces, IndexIsRewrittenWhereNoFileCanBeMadeBesideIt) {
  dir_.writeFile("RUV.DAT", kEarlierResults);
  dir_.writeFile("RUVFAC.DAT", kEarlierIndex);
  mode("RUV.DAT", std::filesystem::perms::all);
  mode("RUVFAC.DAT", std::filesystem::perms::all);
  mode("", kReadOnlyDirectory);
  const Outcome outcome = startBound(GetParam().oneSet);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  expectOneUsableIndex(readFile(path("RUVFAC.DAT")), "after the set");
  EXPECT_NE(readFile(path("RUVFAC.DAT")), kEarlierIndex);
  const std::string results = readFile(path("RUV.DAT"));
  EXPECT_EQ(results.substr(0, kEarlierResults.size()), kEarlierResults);
  EXPECT_TRUE(contains(results, "#####")) << results;  // the set's specification block
  EXPECT_TRUE(contains(results, "*** Result of simulation ***")) << results;  // and its report
  EXPECT_TRUE(contains(results, "*** PROGRAM DONE")) << results;
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT"}));
}

// A shared directory with the sticky bit, whose data files belong to
// another user: the index may be written but not replaced, so it is
// rewritten in place. Only root can give the files to another user.
TEST_P(ReadOnlyPlaces, AnotherUsersIndexInAStickyDirectoryIsRewritten) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can place another user's files";
  dir_.writeFile("RUV.DAT", kEarlierResults);
  dir_.writeFile("RUVFAC.DAT", kEarlierIndex);
  mode("RUV.DAT", kReadOnly | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_write | std::filesystem::perms::others_write);
  mode("RUVFAC.DAT", kReadOnly | std::filesystem::perms::owner_write |
                         std::filesystem::perms::group_write |
                         std::filesystem::perms::others_write);
  mode("", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  const Outcome outcome = startBound(GetParam().oneSet);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  expectOneUsableIndex(readFile(path("RUVFAC.DAT")), "after the set");
  EXPECT_NE(readFile(path("RUVFAC.DAT")), kEarlierIndex);
  struct stat index {};
  ASSERT_EQ(stat(path("RUVFAC.DAT").c_str(), &index), 0);
  EXPECT_EQ(index.st_uid, 0u);  // the same file, written over
  EXPECT_TRUE(contains(readFile(path("RUV.DAT")), "*** PROGRAM DONE"));
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT"}));
}

// A shared directory without the sticky bit, whose index is another user's
// and everyone's to write: the set rewrites it in place, so that it stays
// that user's with its mode, and the other user's next run still writes it.
// Only root can give the files to another user.
TEST_P(ReadOnlyPlaces, AnotherUsersIndexInASharedDirectoryStaysTheirs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can place another user's files";
  const auto everyones = kReadOnly | std::filesystem::perms::owner_write |
                         std::filesystem::perms::group_write | std::filesystem::perms::others_write;
  dir_.writeFile("RUV.DAT", kEarlierResults);
  dir_.writeFile("RUVFAC.DAT", kEarlierIndex);
  mode("RUV.DAT", everyones);
  mode("RUVFAC.DAT", everyones);
  mode("", std::filesystem::perms::all);
  const Outcome outcome = startBound(GetParam().oneSet);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  const std::string index = readFile(path("RUVFAC.DAT"));
  EXPECT_NE(index, kEarlierIndex + " 1 \r\n");
  expectOneUsableIndex(index, "after the set");
  struct stat info {};
  ASSERT_EQ(stat(path("RUVFAC.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(info.st_mode & 0777, 0666u);
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT"}));
  // The owner's own next run.
  const Outcome owners = start(GetParam().oneSet);
  EXPECT_EQ(owners.status, 0) << owners.output;
}

// In a directory that everyone may write and that has the sticky bit (a
// shared /tmp), a link that another user planted is not followed, not even
// by root on a system that does not protect links itself: the program
// refuses at start-up and the file the link points to stays as it was. A
// link of the program's own user is followed there as anywhere.
TEST_P(ReadOnlyPlaces, APlantedLinkInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can place another user's link";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  TempDir victim;
  victim.writeFile("private", "another user's own lines\r\n");
  std::filesystem::permissions(victim.path() + "/private", std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write);
  mode("", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  for (const std::string name : {"RUV.DAT", "RUVFAC.DAT"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(path("RUV.DAT"));
    std::filesystem::remove(path("RUVFAC.DAT"));
    std::filesystem::create_symlink(victim.path() + "/private", path(name));
    ASSERT_EQ(lchown(path(name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const Outcome outcome = start(GetParam().oneSet);
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, "Permission denied\n")) << outcome.output;
    EXPECT_EQ(readFile(victim.path() + "/private"), "another user's own lines\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path(name)));
    // The same link as root's own is followed.
    ASSERT_EQ(lchown(path(name).c_str(), 0, 0), 0);
    const Outcome own = start(GetParam().exitAtWelcome);
    EXPECT_EQ(own.status, 0) << own.output;
    EXPECT_NE(readFile(victim.path() + "/private"), "another user's own lines\r\n");
    victim.writeFile("private", "another user's own lines\r\n");
  }
}

// The lines of the time estimate, which the index divides.
std::string estimateOf(const std::string& output) {
  const std::size_t start = output.find("Est'd HOURS");
  if (start == std::string::npos) return "(no estimate)";
  const std::size_t end = output.find('\n', output.find("Est'd MINUTES", start));
  return output.substr(start, end - start);
}

// What the index file holds after a set: one line with a usable index.
void expectOneUsableIndex(const std::string& file, const std::string& what) {
  ASSERT_GE(file.size(), 2u) << what;
  EXPECT_EQ(file.find("\r\n"), file.size() - 2) << what << ": " << file;
  const console::NumberAnswer index = console::parseNumberAnswer(file.substr(0, file.size() - 2));
  EXPECT_EQ(index.status, console::NumberAnswer::Status::accepted) << what << ": " << file;
  EXPECT_TRUE(std::isfinite(index.value) && index.value > 0) << what << ": " << file;
}

TEST_P(FileFaults, UnusableIndexCountsAsOne) {
  TempDir fresh;
  const Outcome reference = run(GetParam().name, GetParam().oneSet, fresh.path());
  ASSERT_EQ(reference.status, 0) << reference.output;
  const std::string indexOne = estimateOf(reference.output);

  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"not a number", "abc\r\n"},
      {"empty", ""},
      {"zero", " 0 \r\n"},
      {"negative", "-2.5 \r\n"},
      {"huge", "1E+39\r\n"},
      {"inf", "inf\r\n"},
      {"nan", "NaN\r\n"},
      {"comma first", ",3\r\n"},
      {"binary", std::string("\x01\xff\0\r\n", 5)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.writeFile("RUVFAC.DAT", c.file);
    const Outcome outcome = run(GetParam().name, GetParam().oneSet, dir.path());
    EXPECT_EQ(outcome.status, 0) << c.what << outcome.output;
    EXPECT_EQ(estimateOf(outcome.output), indexOne) << c.what;
    expectOneUsableIndex(readFile(dir.path() + "/RUVFAC.DAT"), c.what);
  }
}

// Replacing the index takes the use of it from no one: the new file has the
// old one's mode (here one only its owner may read, and one its group may
// write), and nothing is left beside it.
TEST_P(FileFaults, TheIndexKeepsItsMode) {
  for (const auto perms :
       {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        kReadOnly | std::filesystem::perms::owner_write | std::filesystem::perms::group_write}) {
    TempDir dir;
    dir.writeFile("RUVFAC.DAT", kEarlierIndex);
    std::filesystem::permissions(dir.path() + "/RUVFAC.DAT", perms);
    const Outcome outcome = run(GetParam().name, GetParam().oneSet, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    const std::string index = readFile(dir.path() + "/RUVFAC.DAT");
    EXPECT_NE(index, kEarlierIndex + " 1 \r\n");
    expectOneUsableIndex(index, "after the set");
    EXPECT_EQ(std::filesystem::status(dir.path() + "/RUVFAC.DAT").permissions(), perms);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT"}));
  }
}

// An index that is a link (to a file kept elsewhere) stays a link: the file
// it points to gets the new index.
TEST_P(FileFaults, AnIndexThatIsALinkStaysALink) {
  std::filesystem::create_directory(path("kept"));
  dir_.writeFile("kept/index", kEarlierIndex);
  std::filesystem::create_symlink("kept/index", path("RUVFAC.DAT"));
  const Outcome outcome = start(GetParam().oneSet);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_TRUE(std::filesystem::is_symlink(path("RUVFAC.DAT")));
  const std::string index = readFile(path("kept/index"));
  EXPECT_NE(index, kEarlierIndex + " 1 \r\n");
  expectOneUsableIndex(index, "after the set");
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT", "kept"}));
}

// A new index that a killed run (SIGKILL, a power cut) left beside the old
// one is removed at the next start; one that is fresh or that a running
// program holds open, and names that are not the program's, stay.
TEST_P(FileFaults, AKilledRunsNewIndexIsRemovedAtStart) {
  dir_.writeFile("RUVFAC.DAT", kEarlierIndex);
  for (const char* name : {"RUVFAC.DAT.k1ll3d.new", "RUVFAC.DAT.h0ld3n.new",
                           "RUVFAC.DAT.fr3sh1.new", "RUVFAC.DAT.new", "RUVFAC.DAT.abcdefg.new"}) {
    dir_.writeFile(name, " 7 \r\n");
  }
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const char* name : {"RUVFAC.DAT.k1ll3d.new", "RUVFAC.DAT.h0ld3n.new", "RUVFAC.DAT.new",
                           "RUVFAC.DAT.abcdefg.new"}) {
    std::filesystem::last_write_time(path(name), old);
  }
  const int held = ::open(path("RUVFAC.DAT.h0ld3n.new").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const Outcome outcome = start(GetParam().exitAtWelcome);
  ::close(held);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(namesIn(dir_.path()),
            (std::vector<std::string>{"RUV.DAT", "RUVFAC.DAT", "RUVFAC.DAT.abcdefg.new",
                                      "RUVFAC.DAT.fr3sh1.new", "RUVFAC.DAT.h0ld3n.new",
                                      "RUVFAC.DAT.new"}));
}

// A run that a limit on the size of files (ulimit -f) stopped in the middle
// of a line: the next run ends that line before its own, which never join
// onto it.
TEST_P(FileFaults, ALineCutByASizeLimitIsEndedByTheNextRun) {
  dir_.writeFile("RUV.DAT", kEarlierResults);
  const Outcome cut =
      start(GetParam().oneSet, {.fileSizeLimit = static_cast<long>(kEarlierResults.size()) + 301});
  EXPECT_NE(cut.status, 0);
  const std::string before = readFile(path("RUV.DAT"));
  ASSERT_FALSE(before.ends_with("\r\n")) << "the limit should cut a line";
  const Outcome next = start(GetParam().oneSet);
  EXPECT_EQ(next.status, 0) << next.output;
  const std::string after = readFile(path("RUV.DAT"));
  ASSERT_EQ(after.substr(0, before.size()), before);
  EXPECT_TRUE(after.substr(before.size()).starts_with("\r\n \r\n  #####"))
      << after.substr(before.size(), 40);
}

// An estimate beyond the programs' range would show as the largest number,
// which a user would read as a true estimate.
bool showsOverflowAsANumber(const std::string& estimate) {
  return contains(estimate, "3.402823E+38");
}

TEST_P(FileFaults, ExtremeIndexGivesAReadableEstimate) {
  for (const char* file : {" 3E+38 \r\n", " 1E-38 \r\n", " 1E-45 \r\n"}) {
    TempDir dir;
    dir.writeFile("RUVFAC.DAT", file);
    const Outcome outcome = run(GetParam().name, GetParam().oneSet, dir.path());
    EXPECT_EQ(outcome.status, 0) << file << outcome.output;
    const std::string estimate = estimateOf(outcome.output);
    EXPECT_FALSE(showsOverflowAsANumber(estimate)) << file << estimate;
    expectOneUsableIndex(readFile(dir.path() + "/RUVFAC.DAT"), file);
  }
}

// A set of 1E+38 experiments takes about 1E+35 hours by the estimate; the
// answers end at the start question.
TEST_P(FileFaults, HugeSetGivesAReadableEstimate) {
  std::string answers = GetParam().oneSet;
  answers.replace(answers.rfind("\n5\n1\n"), 5, "\n1E+38\n");
  const Outcome outcome = start(answers);
  EXPECT_TRUE(contains(outcome.output, "Input past end of file\n")) << outcome.output;
  const std::string estimate = estimateOf(outcome.output);
  EXPECT_NE(estimate, "(no estimate)");
  EXPECT_FALSE(showsOverflowAsANumber(estimate)) << estimate;
}

INSTANTIATE_TEST_SUITE_P(Simulators, FileFaults, ::testing::ValuesIn(simulators()), simulatorName);
INSTANTIATE_TEST_SUITE_P(Simulators, ReadOnlyPlaces, ::testing::ValuesIn(simulators()),
                         simulatorName);

}  // namespace
}  // namespace reliability
