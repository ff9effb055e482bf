#include "console/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/testing/fake_platform.h"
#include "console/testing/session.h"

// The console's text files: lines, numbers, failures, replacements, and the
// blocks of lines that reach a file together under its lock.
namespace console {
namespace {

using testing::FillingScreen;
using testing::NoEntropy;
using testing::Session;
using testing::StillClock;

TEST(TextFiles, AppendCreatesAndEveryLineIsOnDiskAtOnce) {
  Session session;
  session.run([&](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    file.printText("  Step:");
    file.printNumber(3);
    file.newLine();
    EXPECT_EQ(session.file("RUV.DAT"), "  Step: 3 \r\n");
    file.printText("  \xAF pending");
    EXPECT_EQ(session.file("RUV.DAT"), "  Step: 3 \r\n");
    file.closeFile();
  });
  EXPECT_EQ(session.file("RUV.DAT"), "  Step: 3 \r\n  \xAF pending");
}

TEST(TextFiles, FileZonesAreCountedInTheFilesOwnLine) {
  Session session;
  session.run([&](Console& con) {
    con.printText("screen text moves the screen's column only");
    TextFile file = con.openAppend("F");
    file.printText("ab");
    file.nextZone();
    file.printLine("c");
    file.closeFile();
  });
  EXPECT_EQ(session.file("F"), "ab            c\r\n");
}

TEST(TextFiles, ReadNumberTakesTheFirstNumber) {
  struct Case {
    const char* name;
    const char* contents;
    float expected;
  };
  const Case cases[] = {
      {"first of several lines", " 2.5 \r\n 1 \r\n 1 \r\n", 2.5f},
      {"ends at a comma", "3,4\r\n", 3.0f},
      {"not a number reads as 0", "abc\r\n", 0.0f},
      {"too large reads as 0", "1e39\r\n", 0.0f},
      {"leading blank lines skipped", "\r\n\r\n  7\r\n", 7.0f},
  };
  for (const Case& c : cases) {
    Session session;
    session.writeFile("RUVFAC.DAT", c.contents);
    float value = -1;
    session.run([&](Console& con) {
      TextFile file = con.openInput("RUVFAC.DAT");
      value = file.readNumber();
      file.closeFile();
    });
    EXPECT_EQ(value, c.expected) << c.name;
  }
}

// Every way a file can fail, each with the one line that names it.
TEST(TextFiles, Failures) {
  struct Case {
    const char* name;
    std::function<void(testing::MemoryFiles&)> setUp;
    std::function<void(Console&)> action;
    const char* line;
  };
  const auto none = [](testing::MemoryFiles&) {};
  const auto append = [](Console& con) { con.openAppend("RUV.DAT").printLine("line"); };
  const auto input = [](Console& con) { con.openInput("RUV.DAT").readNumber(); };
  const Case cases[] = {
      {"input of a missing file", none, input, "File not found\n"},
      {"reading past the last number", [](testing::MemoryFiles& f) { f.put("RUV.DAT", " \r\n"); },
       input, "Input past end of file\n"},
      {"a missing directory", none, [](Console& con) { con.openAppend("sub/missing/RUV.DAT"); },
       "Path not found\n"},
      {"a directory under the name",
       [](testing::MemoryFiles& f) { f.place("RUV.DAT", FileKind::directory); }, append,
       "Permission denied\n"},
      {"a directory to read",
       [](testing::MemoryFiles& f) { f.place("RUV.DAT", FileKind::directory); }, input,
       "Permission denied\n"},
      {"a FIFO under the name",
       [](testing::MemoryFiles& f) { f.place("RUV.DAT", FileKind::other); }, append,
       "Permission denied\n"},
      {"a FIFO to read", [](testing::MemoryFiles& f) { f.place("RUV.DAT", FileKind::other); },
       input, "Permission denied\n"},
      {"a device to read", [](testing::MemoryFiles& f) { f.place("RUV.DAT", FileKind::device); },
       input, "Permission denied\n"},
      {"a file that may not be written", [](testing::MemoryFiles& f) { f.denyWriting("RUV.DAT"); },
       append, "Permission denied\n"},
      {"a directory that takes no new file", [](testing::MemoryFiles& f) { f.refuseNewFiles(); },
       append, "Permission denied\n"},
      {"a full disk", [](testing::MemoryFiles& f) { f.fillDiskAfter(0); }, append, "Disk full\n"},
      {"a full device",
       [](testing::MemoryFiles& f) {
         f.place("RUV.DAT", FileKind::device);
         f.fillDiskAfter(0);
       },
       append, "Disk full\n"},
  };
  for (const Case& c : cases) {
    Session session;
    c.setUp(session.files());
    EXPECT_EQ(session.run(c.action), 1) << c.name;
    EXPECT_EQ(session.screen(), c.line) << c.name;
  }
}

TEST(TextFiles, AFullDiskKeepsTheLinesBeforeAndEndsOnANewLine) {
  Session session;
  session.files().fillDiskAfter(6);
  EXPECT_EQ(session.run([](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    file.printLine("ab");
    con.printText("  ? >");
    file.printLine("cdef");
  }),
            1);
  EXPECT_EQ(session.screen(), "  ? >\nDisk full\n");
  EXPECT_EQ(session.file("RUV.DAT"), "ab\r\ncd");
}

TEST(TextFiles, ADeviceTakesTheLines) {
  Session session;
  session.files().place("RUV.DAT", FileKind::device);
  EXPECT_EQ(session.run([](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    file.printLine("dropped");
    file.closeFile();
  }),
            0);
}

// Replaces RUVFAC.DAT's " 2.5 " by " 3 " in the session's directory.
int replaceIndex(Session& session) {
  return session.run([](Console& con) {
    TextFile file = con.openOutput("RUVFAC.DAT");
    file.printNumber(3);
    file.newLine();
    file.closeFile();
  });
}

TEST(TextFiles, OutputReplacesTheOldContentsOnlyWhenClosed) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n 1 \r\n");
  session.run([&](Console& con) {
    TextFile file = con.openOutput("RUVFAC.DAT");
    file.printNumber(2);
    file.newLine();
    EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n 1 \r\n");
    file.closeFile();
    EXPECT_EQ(session.file("RUVFAC.DAT"), " 2 \r\n");
  });
  EXPECT_EQ(session.files().names(), std::vector<std::string>{"RUVFAC.DAT"});
  // Replaced in one step, not written over.
  for (const std::string& entry : session.files().journal()) {
    EXPECT_NE(entry.rfind("rewrite", 0), 0u) << entry;
  }
}

TEST(TextFiles, AnInterruptedReplacementLeavesTheOldFile) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  EXPECT_EQ(session.run([](Console& con) {
    TextFile file = con.openOutput("RUVFAC.DAT");
    file.printNumber(9);
    file.newLine();
    con.fail("Overflow");
  }),
            1);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n");
  EXPECT_EQ(session.files().names(), std::vector<std::string>{"RUVFAC.DAT"});
}

// Where the file cannot be replaced in one step it is written over in
// place; a fault that would also spoil that ends the program with the old
// file kept. Nothing is ever left beside it.
TEST(TextFiles, Replacements) {
  struct Case {
    const char* name;
    std::function<void(testing::MemoryFiles&)> setUp;
    int status;
    const char* screen;
    const char* index;
  };
  const Case cases[] = {
      {"a directory that takes no new file: written in place",
       [](testing::MemoryFiles& f) { f.refuseNewFiles(); }, 0, "", " 3 \r\n"},
      {"a name that cannot be replaced: written in place",
       [](testing::MemoryFiles& f) { f.refuseReplacing("RUVFAC.DAT"); }, 0, "", " 3 \r\n"},
      {"neither the directory nor the file may be written",
       [](testing::MemoryFiles& f) {
         f.refuseNewFiles();
         f.denyWriting("RUVFAC.DAT");
       },
       1, "Permission denied\n", " 2.5 \r\n"},
      {"a full disk", [](testing::MemoryFiles& f) { f.fillDiskAfter(2); }, 1, "Disk full\n",
       " 2.5 \r\n"},
      {"a directory under the name",
       [](testing::MemoryFiles& f) { f.place("RUVFAC.DAT", FileKind::directory); }, 1,
       "Permission denied\n", ""},
      {"a FIFO under the name is replaced by a file",
       [](testing::MemoryFiles& f) { f.place("RUVFAC.DAT", FileKind::other); }, 0, "", " 3 \r\n"},
  };
  for (const Case& c : cases) {
    Session session;
    session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
    c.setUp(session.files());
    EXPECT_EQ(replaceIndex(session), c.status) << c.name;
    EXPECT_EQ(session.screen(), c.screen) << c.name;
    EXPECT_EQ(session.file("RUVFAC.DAT"), c.index) << c.name;
    EXPECT_EQ(session.files().names(), std::vector<std::string>{"RUVFAC.DAT"}) << c.name;
  }
}

TEST(RealFiles, AReplacementIsNeverWrittenThroughALinkBesideIt) {
  testing::TempDir dir;
  dir.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  dir.writeFile("other.txt", "the user's own file\n");
  ASSERT_EQ(symlink((dir.path() + "/other.txt").c_str(), (dir.path() + "/RUVFAC.DAT.new").c_str()),
            0);
  Session session;
  session.onRealFiles(dir.path());
  EXPECT_EQ(replaceIndex(session), 0);
  EXPECT_EQ(dir.file("other.txt"), "the user's own file\n");
  EXPECT_EQ(dir.file("RUVFAC.DAT"), " 3 \r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"RUVFAC.DAT", "RUVFAC.DAT.new", "other.txt"}));
}

// Whether every write to the file came while its lock was held, and the
// lines of each holding of the lock, in order.
struct LockSpans {
  bool allLocked = true;
  std::vector<std::string> spans;
};

LockSpans lockSpansOf(const testing::MemoryFiles& files, const std::string& name) {
  LockSpans result;
  bool locked = false;
  for (const std::string& entry : files.journal()) {
    if (entry == "lock " + name) {
      locked = true;
      result.spans.emplace_back();
    } else if (entry == "unlock " + name) {
      locked = false;
    } else if (entry.rfind("write " + name + " ", 0) == 0) {
      if (!locked) result.allLocked = false;
      if (locked) result.spans.back() += entry.substr(7 + name.size());
    }
  }
  return result;
}

// A block reaches the file in one write under the lock, at its end; a line
// outside a block as it ends, under the lock too.
TEST(Blocks, ABlocksLinesAreWrittenWholeUnderOneLock) {
  Session session;
  session.run([&](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    file.printLine("alone");
    EXPECT_EQ(session.file("RUV.DAT"), "alone\r\n");
    {
      LinesTogether block(file);
      file.printLine("one");
      {
        LinesTogether inner(file);
        file.printLine("two");
      }
      EXPECT_EQ(session.file("RUV.DAT"), "alone\r\n");
    }
    file.printLine("after");
    file.closeFile();
  });
  const LockSpans spans = lockSpansOf(session.files(), "RUV.DAT");
  EXPECT_TRUE(spans.allLocked);
  EXPECT_EQ(spans.spans, (std::vector<std::string>{"alone\r\n", "one\r\ntwo\r\n", "after\r\n"}));
}

// A line that a full disk or a limit on the size of files cut short (in
// this run or another) is ended before the next lines are written, so that
// they never join onto it.
TEST(Blocks, ALineCutShortIsEndedBeforeTheNextWrite) {
  Session session;
  session.writeFile("RUV.DAT", "  Step: 3   P: 1.2");
  session.run([&](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    file.printLine("next");
    {
      LinesTogether block(file);
      session.files().put("RUV.DAT", session.file("RUV.DAT") + "  cut by another");
      file.printLine("block");
    }
    file.closeFile();
  });
  EXPECT_EQ(session.file("RUV.DAT"), "  Step: 3   P: 1.2\r\nnext\r\n  cut by another\r\nblock\r\n");
}

// A keyboard that, while the program waits for an answer, tries the lock
// of RUV.DAT as another program would.
class ProbingKeyboard : public StreamKeyboard {
 public:
  ProbingKeyboard(std::string_view answers, testing::MemoryFiles& files)
      : StreamKeyboard(answers), files_(files) {}
  std::optional<std::string> readLine(Screen& echo) override {
    Opened other = files_.openAppend("./RUV.DAT");
    freeWhileWaiting = other.file->lock(true, std::chrono::milliseconds(0));
    other.file->close();
    return StreamKeyboard::readLine(echo);
  }
  bool freeWhileWaiting = false;

 private:
  testing::MemoryFiles& files_;
};

// Before the user is waited for, the block's lines so far are written and
// the lock is free; the block goes on after what others wrote meanwhile.
TEST(Blocks, TheLinesSoFarAreWrittenAndTheLockFreeWhileTheUserIsWaitedFor) {
  testing::MemoryFiles files;
  std::string shown;
  StreamScreen screen(&shown);
  ProbingKeyboard keyboard("5\n", files);
  StillClock clock;
  NoEntropy entropy;
  std::string whileAsked;
  runDialogue(Platform{screen, keyboard, clock, entropy, ".", files}, [&](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    LinesTogether block(file);
    file.printLine("before");
    con.askNumber(">");
    whileAsked = files.contents("RUV.DAT");
    file.printLine("after");
  });
  EXPECT_TRUE(keyboard.freeWhileWaiting);
  EXPECT_EQ(whileAsked, "before\r\n");
  EXPECT_EQ(files.contents("RUV.DAT"), "before\r\nafter\r\n");
  EXPECT_TRUE(lockSpansOf(files, "RUV.DAT").allLocked);
}

// A lock that another program keeps is waited for, and said once beside
// the screen; the lines are written only once it is had. A file system
// that never gives the lock (no locks at all) costs no line.
TEST(Blocks, ALockKeptElsewhereIsWaitedForAndSaidOnce) {
  for (const int refusals : {3, -1}) {
    SCOPED_TRACE(refusals);
    testing::MemoryFiles files;
    files.holdLockElsewhere("RUV.DAT", refusals);
    FillingScreen screen(1 << 20);
    StreamKeyboard keyboard("");
    StillClock clock;
    NoEntropy entropy;
    EXPECT_EQ(runDialogue(Platform{screen, keyboard, clock, entropy, ".", files},
                          [](Console& con) {
                            TextFile file = con.openAppend("RUV.DAT");
                            file.printLine("one");
                            LinesTogether block(file);
                            file.printLine("two");
                            file.printLine("three");
                          }),
              0);
    EXPECT_EQ(files.contents("RUV.DAT"), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(screen.elsewhere, "Waiting for another program to let go of RUV.DAT.\n");
    if (refusals > 0) {
      const LockSpans spans = lockSpansOf(files, "RUV.DAT");
      EXPECT_TRUE(spans.allLocked);
      EXPECT_EQ(spans.spans, (std::vector<std::string>{"one\r\n", "two\r\nthree\r\n"}));
    }
  }
}

}  // namespace
}  // namespace console
