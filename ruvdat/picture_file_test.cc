// The picture's file: checked whole, written beside the named one under a
// name of its own and renamed into place with the owner and mode of what it
// replaces; for any name the user types, and never half.

#include "ruvdat/picture_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "console/testing/memory_files.h"
#include "console/testing/session.h"
#include "ruvdat/cli.h"
#include "ruvdat/testing/recording_plotter.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

using console::testing::TempDir;
using testing::kWholePng;
using testing::kWholeSvg;
using testing::RecordingPlotter;

// The names in a directory, hidden ones included, so that a temporary file left behind shows up in
// a comparison.
std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

// The permission bits with set-user, set-group and sticky, the same 07777 that replaceFile carries
// over.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// What one run gave back. The status starts at -1, so a run that never set it can't pass for
// success.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

/// ruvdat in-process on the shared file, with the recording stand-in.
Ran plot(const TempDir& dir, const std::vector<std::string>& args, RecordingPlotter& plotter) {
  std::vector<std::string> all = {"plot"};
  all.insert(all.end(), args.begin(), args.end());
  // The data file comes last, after the options under test.
  all.push_back(dir.path() + "/RUV.DAT");
  std::ostringstream out;
  std::ostringstream err;
  Ran r;
  r.status = runRuvdat(all, out, err, plotter);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Each name goes through the whole command in a fresh directory, and both the directory's contents
// and the script handed to the plotter are checked.
TEST(PictureFile, AnyNameIsTheFileWrittenAsTyped) {
  // Names a plotting tool could take for a command, a second file, the
  // home directory or text to convert: each is only the file's name.
  const char* const names[] = {"|touch PWNED #.svg",
                               "a\nb.svg",
                               "c\rd.svg",
                               "~x.svg",
                               "Gr\xC3\xB6\xC3\x9F"
                               "e.svg",
                               "'quote'.png",
                               "$(touch X).svg",
                               "-.svg"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.writeFile("RUV.DAT", testing::sharedFile());
    // Were the newline in "a\nb.svg" turned into a space, the picture would land on this file, so
    // it must still say "keep" at the end.
    dir.writeFile("a b.svg", "keep");
    RecordingPlotter plotter;
    const Ran r = plot(dir, {"--out", dir.path() + "/" + name}, plotter);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const bool png = std::string(name).ends_with(".png");
    EXPECT_EQ(dir.file(name), png ? kWholePng : kWholeSvg);
    // The full set of names is compared: a file made by a command in the name, or a leftover
    // temporary file, would be one too many.
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"RUV.DAT", "a b.svg", name}));
    EXPECT_EQ(dir.file("a b.svg"), "keep");
    // The tool never sees the name: ruvdat writes what it prints.
    ASSERT_EQ(plotter.scripts.size(), 1u);
    EXPECT_EQ(plotter.scripts[0].find(name), std::string::npos);
    // A bare "set output" is allowed, as that means the standard output; one with a quoted file
    // name is not.
    EXPECT_EQ(plotter.scripts[0].find("set output '"), std::string::npos);
  }
}

// Three outputs are cut short and fail the check of the bytes. The fourth is a whole picture from
// a tool that reports failure, which must be refused as well.
TEST(PictureFile, OnlyAWholePictureReplacesTheFile) {
  struct Case {
    const char* name;
    const char* file;
    std::optional<std::string> output;
    std::optional<std::string> failure;
  } cases[] = {
      {"an SVG cut off (full disk)", "p.svg", kWholeSvg.substr(0, 20), {}},
      {"an empty PNG", "p.png", std::string(), {}},
      {"a PNG cut off", "p.png", kWholePng.substr(0, 30), {}},
      {"a tool that failed", "p.svg", kWholeSvg,
       "gnuplot did not draw the picture (see its message above)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.writeFile("RUV.DAT", testing::sharedFile());
    dir.writeFile(c.file, "the old picture");
    RecordingPlotter plotter;
    plotter.output = c.output;
    plotter.failure = c.failure;
    const Ran r = plot(dir, {"--out", dir.path() + "/" + c.file}, plotter);
    EXPECT_EQ(r.status, 1);
    // One newline means one line of message, whichever step failed.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(dir.file(c.file), "the old picture");
    // The temporary file must be gone after a failure too.
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"RUV.DAT", c.file}));
  }
}

TEST(PictureFile, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  TempDir dir;
  dir.writeFile("RUV.DAT", testing::sharedFile());
  dir.writeFile("old.svg", "old");
  ::chmod((dir.path() + "/old.svg").c_str(), 0640);
  RecordingPlotter plotter;
  ASSERT_EQ(plot(dir, {"--out", dir.path() + "/old.svg"}, plotter).status, 0);
  EXPECT_EQ(dir.file("old.svg"), kWholeSvg);
  // mkostemp creates its file with 0600, so 0640 can only come from the mode of the file replaced.
  EXPECT_EQ(modeOf(dir.path() + "/old.svg"), 0640u);
  // A new file has the mode of any new file.
  const mode_t mask = ::umask(022);
  ASSERT_EQ(plot(dir, {"--out", dir.path() + "/new.svg"}, plotter).status, 0);
  ::umask(mask);
  // With the umask fixed at 022 above, 0666 less 022 is 0644, whatever umask the tests were
  // started with.
  EXPECT_EQ(modeOf(dir.path() + "/new.svg"), 0644u);
  // Through a link the file it leads to is replaced.
  ASSERT_EQ(::symlink("old.svg", (dir.path() + "/link.svg").c_str()), 0);
  // A different picture from the first one, so that the last check can't pass on what old.svg
  // already held.
  plotter.output = std::string("<svg>\n</svg>\n");
  ASSERT_EQ(plot(dir, {"--out", dir.path() + "/link.svg"}, plotter).status, 0);
  struct stat info {};
  // stat would follow the link and report the regular file behind it; lstat shows whether the link
  // itself is still there.
  ASSERT_EQ(::lstat((dir.path() + "/link.svg").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir.file("old.svg"), "<svg>\n</svg>\n");
}

// The FIFO and the directory are told by their type alone. The missing directory is another path:
// lstat gives ENOENT as for a new file, so writableTarget lets the name through and making the
// temporary file is what fails.
TEST(PictureFile, WhatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  dir.writeFile("RUV.DAT", testing::sharedFile());
  ASSERT_EQ(::mkfifo((dir.path() + "/fifo.svg").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir.path() + "/dir.svg").c_str(), 0700), 0);
  struct Case {
    std::string out;
    std::string err;
  } cases[] = {
      {dir.path() + "/fifo.svg",
       "cannot write " + dir.path() + "/fifo.svg: it is not a regular file"},
      {dir.path() + "/dir.svg", "cannot write " + dir.path() + "/dir.svg: it is a directory"},
      {dir.path() + "/no/such.svg",
       "cannot write " + dir.path() + "/no/such.svg: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    RecordingPlotter plotter;
    const Ran r = plot(dir, {"--out", c.out}, plotter);
    EXPECT_EQ(r.status, 1);
    // The whole error output is compared, so no second line may follow the reason.
    EXPECT_EQ(r.err, "ruvdat: " + c.err + "\n");
  }
}

// Faults of the platform's files, in-process: a full disk while the picture
// is written, and a directory that takes no new file. One line, status 1,
// the old picture as it was and nothing left beside it; the file read is
// the one in memory too.
TEST(PictureFile, AFullDiskLeavesTheOldPicture) {
  struct Case {
    const char* what;
    void (*fault)(console::testing::MemoryFiles&);
    const char* says;
  } cases[] = {
      {"a full disk", [](console::testing::MemoryFiles& f) { f.fillDiskAfter(10); },
       "ruvdat: cannot write /d/p.svg: No space left on device\n"},
      {"no new file", [](console::testing::MemoryFiles& f) { f.refuseNewFiles(); },
       "ruvdat: cannot write /d/p.svg: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console::testing::MemoryFiles files("/d");
    files.put("RUV.DAT", testing::sharedFile());
    files.put("p.svg", "the old picture");
    c.fault(files);
    RecordingPlotter plotter;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runRuvdat({"plot", "--out", "/d/p.svg", "/d/RUV.DAT"}, out, err, plotter, files), 1);
    EXPECT_EQ(err.str(), c.says);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(plotter.scripts.size(), 1u);
    EXPECT_EQ(files.contents("p.svg"), "the old picture");
    EXPECT_EQ(files.names(), (std::vector<std::string>{"RUV.DAT", "p.svg"}));
  }
  // With room, the picture takes the old one's place.
  console::testing::MemoryFiles files("/d");
  files.put("RUV.DAT", testing::sharedFile());
  files.put("p.svg", "the old picture");
  RecordingPlotter plotter;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runRuvdat({"plot", "--out", "/d/p.svg", "/d/RUV.DAT"}, out, err, plotter, files), 0)
      << err.str();
  EXPECT_EQ(files.contents("p.svg"), kWholeSvg);
  EXPECT_EQ(files.names(), (std::vector<std::string>{"RUV.DAT", "p.svg"}));
}

TEST(PictureFile, WholePictures) {
  EXPECT_TRUE(isWholeSvg(kWholeSvg));
  // Four bytes are more than a final newline, which the check would forgive, so the cut reaches
  // into the closing tag.
  EXPECT_FALSE(isWholeSvg(kWholeSvg.substr(0, kWholeSvg.size() - 4)));
  EXPECT_FALSE(isWholeSvg(""));
  EXPECT_TRUE(isWholePng(kWholePng));
  // One byte short, the check sum of the end chunk is incomplete.
  EXPECT_FALSE(isWholePng(kWholePng.substr(0, kWholePng.size() - 1)));
  // Twenty bytes is just the length of signature and end chunk together, which is still too short.
  EXPECT_FALSE(isWholePng(kWholePng.substr(0, 20)));
}

}  // namespace
}  // namespace ruvdat
