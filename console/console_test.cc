#include "console/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/real_files.h"
#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/testing/session.h"

namespace console {
namespace {

using testing::kF9;
using testing::Session;

TEST(Answers, RefusedNumbersAreAskedAgainAndNothingIsStored) {
  Session session("abc\n12abc\n1,5\n1e39\n 7 \n");
  float value = 0;
  EXPECT_EQ(session.run([&](Console& con) { value = con.askNumber("  ? N >"); }), 0);
  EXPECT_EQ(value, 7.0f);
  EXPECT_EQ(session.screen(),
            "  ? N >abc\nRedo from start\n"
            "  ? N >12abc\nRedo from start\n"
            "  ? N >1,5\nRedo from start\n"
            "  ? N >1e39\nOverflow\nRedo from start\n"
            "  ? N > 7 \n");
}

TEST(Answers, CodeAnswersAndEmptyAnswers) {
  Session session("1.0\n1\n  1  \n\n\n");
  float a = 0, b = 0, c = 0, empty = 5;
  std::string text = "x";
  session.run([&](Console& con) {
    a = con.askNumber(">");
    b = con.askNumber(">");
    c = con.askNumber(">");
    empty = con.askNumber(">");
    text = con.askText(">");
  });
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(empty, 0.0f);
  EXPECT_EQ(text, "");
}

TEST(Answers, TextWithCommaIsRefusedQuotedTextKeepsIt) {
  Session session("a,b\n\"a,b\"\n");
  std::string text;
  session.run([&](Console& con) { text = con.askText("  ? >"); });
  EXPECT_EQ(text, "a,b");
  EXPECT_EQ(session.screen(), "  ? >a,b\nRedo from start\n  ? >\"a,b\"\n");
}

TEST(Answers, CarriageReturnLineEndsAreAnswersToo) {
  Session session("12\r\nY\r\n");
  float value = 0;
  std::string text;
  session.run([&](Console& con) {
    value = con.askNumber(">");
    text = con.askText(">");
  });
  EXPECT_EQ(value, 12.0f);
  EXPECT_EQ(text, "Y");
}

TEST(Answers, EndOfInputEndsTheProgramWithItsLine) {
  Session session("1\n");
  int asked = 0;
  const int status = session.run([&](Console& con) {
    for (;;) {
      con.askNumber("  ? CODE >");
      ++asked;
    }
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session.screen(), "  ? CODE >1\n  ? CODE >\nInput past end of file\n");
}

TEST(Answers, NonAsciiIsShownAsUtf8AndStoredAsCodePage437) {
  Session session("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n");
  std::string text;
  session.run([&](Console& con) {
    text = con.askText(">");
    con.printLine("\xAF\xAF");
  });
  EXPECT_EQ(text, "\x82t\x82 ?");
  EXPECT_EQ(session.screen(), ">\xC3\xA9t\xC3\xA9 ?\n\xC2\xBB\xC2\xBB\n");
}

TEST(Screen, ClearIsAFormFeedAndResetsTheColumn) {
  Session session;
  session.run([](Console& con) {
    con.printText("abc");
    con.clearScreen();
    con.printNumber(3);
    con.nextZone();
    con.printLine("x");
  });
  EXPECT_EQ(session.screen(), "abc\f 3            x\n");
}

TEST(Clock, DateAndTimeAreRoundedTogether) {
  struct Case {
    const char* name;
    int day, hour, minute, second, millis;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {"whole second", 7, 14, 25, 36, 0, "12-07-2026", "14:25:36"},
      {"below half", 7, 14, 25, 36, 499, "12-07-2026", "14:25:36"},
      {"half rounds up", 7, 14, 25, 36, 500, "12-07-2026", "14:25:37"},
      {"carry into the hour", 7, 14, 59, 59, 700, "12-07-2026", "15:00:00"},
      {"carry into the next day", 7, 23, 59, 59, 500, "12-08-2026", "00:00:00"},
  };
  for (const Case& c : cases) {
    Session session;
    session.atTime(2026, 12, c.day, c.hour, c.minute, c.second, c.millis);
    std::string date, time;
    session.run([&](Console& con) {
      date = con.dateText();
      time = con.timeText();
    });
    EXPECT_EQ(date, c.date) << c.name;
    EXPECT_EQ(time, c.time) << c.name;
  }
}

TEST(InterruptKey, ScriptedF9EndsAPauseEvenAfterTheDiscard) {
  Session session(std::string("5\n") + std::string(kF9) + "\n6\n");
  float first = 0, second = 0;
  EXPECT_EQ(session.run([&](Console& con) {
    first = con.askNumber(">");
    con.armInterruptKey();
    con.discardInterruptKey();
    con.waitForInterruptKey();
    second = con.askNumber(">");
  }),
            0);
  EXPECT_EQ(first, 5.0f);
  EXPECT_EQ(second, 6.0f);
}

TEST(InterruptKey, ScriptedF9AfterAnAnswerIsNoticedOnceArmed) {
  Session session(std::string("1\n") + std::string(kF9) + "\n");
  int checksBeforeArming = 0, pressesAfter = 0;
  session.run([&](Console& con) {
    con.askNumber(">");
    for (int i = 0; i < 5; ++i) checksBeforeArming += con.interruptKeyPressed();
    con.armInterruptKey();
    for (int i = 0; i < 5; ++i) pressesAfter += con.interruptKeyPressed();
  });
  EXPECT_EQ(checksBeforeArming, 0);
  EXPECT_EQ(pressesAfter, 1);
}

TEST(InterruptKey, UnarmedScriptedF9IsPassedOverAtAPrompt) {
  Session session(std::string(kF9) + "\n3\n");
  float value = 0;
  bool pressed = true;
  session.run([&](Console& con) {
    value = con.askNumber(">");
    con.armInterruptKey();
    pressed = con.interruptKeyPressed();
  });
  EXPECT_EQ(value, 3.0f);
  EXPECT_FALSE(pressed);
}

TEST(InterruptKey, F9TypedInsideAnAnswerIsNotPartOfIt) {
  Session session(std::string("1") + std::string(kF9) + "2\n");
  float value = 0;
  bool pressed = false;
  session.run([&](Console& con) {
    con.armInterruptKey();
    value = con.askNumber(">");
    pressed = con.interruptKeyPressed();
  });
  EXPECT_EQ(value, 12.0f);
  EXPECT_TRUE(pressed);
}

TEST(InterruptKey, WaitingPastTheEndOfInputEndsTheProgram) {
  Session session("");
  EXPECT_EQ(session.run([](Console& con) {
    con.armInterruptKey();
    con.waitForInterruptKey();
  }),
            1);
  EXPECT_EQ(session.screen(), "Input past end of file\n");
}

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

// On the machine's own files: a FIFO is refused at once, never waited for,
// and a replacement is never written through a file or link beside it.
TEST(RealFiles, AFifoIsRefusedWithoutWaiting) {
  testing::TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() + "/RUV.DAT").c_str(), 0666), 0);
  for (const bool reading : {false, true}) {
    Session session;
    session.onRealFiles(dir.path());
    EXPECT_EQ(session.run([&](Console& con) {
      if (reading)
        con.openInput("RUV.DAT").readNumber();
      else
        con.openAppend("RUV.DAT").printLine("line");
    }),
              1)
        << reading;
    EXPECT_EQ(session.screen(), "Permission denied\n") << reading;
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

// A signal that ends the program while the index is being replaced removes
// the new file, which has not yet taken its place; once it has, nothing is
// removed.
TEST(RealFiles, AnEndingSignalRemovesTheReplacementInProgress) {
  testing::TempDir dir;
  dir.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  FileSystem& files = realFiles();
  const std::string index = dir.path() + "/RUVFAC.DAT";
  Opened temp = files.createBeside(index);
  ASSERT_TRUE(temp.file);
  ASSERT_TRUE(std::filesystem::exists(temp.path));
  removeReplacementInProgress();
  EXPECT_FALSE(std::filesystem::exists(temp.path));
  temp.file->close();

  Opened placed = files.createBeside(index);
  ASSERT_TRUE(placed.file);
  ASSERT_EQ(placed.file->write(" 3 \r\n"), 0);
  ASSERT_EQ(files.rename(placed.path, index), 0);
  removeReplacementInProgress();
  placed.file->close();
  EXPECT_EQ(dir.file("RUVFAC.DAT"), " 3 \r\n");
}

// A signal that arrives the moment the new file exists, before anything
// else is done with it, removes it too: the name is known before the file
// is made.
bool replacementLeftByASignal = false;

TEST(RealFiles, ASignalTheMomentTheReplacementIsMadeRemovesIt) {
  testing::TempDir dir;
  dir.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  replacementLeftByASignal = true;
  setCreatedBesideHook([](const std::string& path) {
    removeReplacementInProgress();
    replacementLeftByASignal = std::filesystem::exists(path);
  });
  Opened temp = realFiles().createBeside(dir.path() + "/RUVFAC.DAT");
  setCreatedBesideHook(nullptr);
  ASSERT_TRUE(temp.file);
  temp.file->close();
  EXPECT_FALSE(replacementLeftByASignal);
  EXPECT_FALSE(std::filesystem::exists(temp.path));
}

// Ctrl-Z lets go of the lock the program holds (a stopped program keeps no
// neighbour waiting) and the continuation takes it back before the
// interrupted write goes on.
TEST(RealFiles, AStopLetsGoOfTheLockUntilTheProgramIsContinued) {
  testing::TempDir dir;
  dir.writeFile("RUV.DAT", "");
  Opened own = realFiles().openAppend(dir.path() + "/RUV.DAT");
  ASSERT_TRUE(own.file);
  // Another program's opening of the file.
  const int neighbour = ::open((dir.path() + "/RUV.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(neighbour, 0);
  auto neighbourGetsIt = [neighbour] {
    const bool had = ::flock(neighbour, LOCK_EX | LOCK_NB) == 0;
    if (had) ::flock(neighbour, LOCK_UN);
    return had;
  };
  ASSERT_TRUE(own.file->lock(true, std::chrono::milliseconds(0)));
  EXPECT_FALSE(neighbourGetsIt());
  letGoOfTheLockForAStop();
  EXPECT_TRUE(neighbourGetsIt());
  takeTheLockBackAfterAStop();
  EXPECT_FALSE(neighbourGetsIt());
  own.file->unlock();
  // Without a lock held a stop changes nothing.
  letGoOfTheLockForAStop();
  takeTheLockBackAfterAStop();
  EXPECT_TRUE(neighbourGetsIt());
  ::close(neighbour);
}

TEST(RealFiles, FullDeviceAndLocks) {
  testing::TempDir dir;
  ASSERT_EQ(symlink("/dev/full", (dir.path() + "/RUV.DAT").c_str()), 0);
  Session session;
  session.onRealFiles(dir.path());
  EXPECT_EQ(session.run([](Console& con) { con.openAppend("RUV.DAT").printLine("line"); }), 1);
  EXPECT_EQ(session.screen(), "Disk full\n");

  // Locks bind every opening of the file, also within one program.
  dir.writeFile("F", "");
  FileSystem& files = realFiles();
  Opened first = files.openAppend(dir.path() + "/F");
  Opened second = files.openAppend(dir.path() + "/F");
  ASSERT_TRUE(first.file && second.file);
  EXPECT_TRUE(first.file->lock(true, std::chrono::milliseconds(0)));
  EXPECT_FALSE(second.file->lock(false, std::chrono::milliseconds(20)));
  first.file->unlock();
  EXPECT_TRUE(second.file->lock(false, std::chrono::milliseconds(0)));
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

class StillClock : public Clock {
 public:
  std::chrono::system_clock::time_point wallTime() override { return {}; }
  double monotonicSeconds() override { return 0; }
};

class NoEntropy : public EntropySource {
 public:
  std::uint64_t seed() override { return 1; }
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

// A screen that shows `room` bytes and then fails as a full disk does,
// when what was written is handed on.
class FillingScreen : public Screen {
 public:
  explicit FillingScreen(std::size_t room) : room_(room) {}
  void write(std::string_view text) override {
    if (failure_ == 0) pending_ += text;
  }
  void clear() override {}
  void flush() override {
    if (failure_ != 0) return;
    if (pending_.size() > room_) {
      failure_ = ENOSPC;
      return;
    }
    room_ -= pending_.size();
    shown += pending_;
    pending_.clear();
  }
  void showElsewhere(std::string_view line) override { elsewhere += std::string(line) + "\n"; }
  std::string shown;
  std::string elsewhere;

 private:
  std::size_t room_;
  std::string pending_;
};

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

// A screen that can no longer be written ends the program with status 1 and
// the failure's line where it can still be seen; lines already written to a
// file stay.
TEST(LostScreen, EndsTheProgramWithTheFailuresLineElsewhere) {
  struct Case {
    const char* name;
    std::size_t room;
    std::function<void(Console&)> dialogue;
    const char* elsewhere;
  };
  const Case cases[] = {
      {"at a prompt", 3, [](Console& con) { con.askNumber("  ? N >"); }, "Disk full\n"},
      {"at the end of the program", 3, [](Console& con) { con.printLine("last words"); },
       "Disk full\n"},
      {"with a failure of its own", 0, [](Console& con) { con.fail("Overflow"); }, "Overflow\n"},
  };
  for (const Case& c : cases) {
    testing::MemoryFiles files;
    FillingScreen screen(c.room);
    StreamKeyboard keyboard("1\n");
    StillClock clock;
    NoEntropy entropy;
    const int status =
        runDialogue(Platform{screen, keyboard, clock, entropy, ".", files}, [&](Console& con) {
          TextFile file = con.openAppend("RUV.DAT");
          file.printLine("kept");
          c.dialogue(con);
        });
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(screen.elsewhere, c.elsewhere) << c.name;
    EXPECT_EQ(files.contents("RUV.DAT"), "kept\r\n") << c.name;
  }
}

TEST(TextFiles, EndProgramClosesOpenFiles) {
  Session session;
  EXPECT_EQ(session.run([](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    file.printText("unfinished");
    con.endProgram();
  }),
            0);
  EXPECT_EQ(session.file("RUV.DAT"), "unfinished");
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(Answers, BadNumberAnswersAreRefusedOneByOne) {
  // Each bad answer costs one "Redo from start" (two lines for an overflow);
  // the 9 at the end is then read.
  const std::string bad[] = {"abc",
                             "12abc",
                             "1,5",
                             "1.5.5",
                             "--1",
                             "1e",
                             "e5",
                             "inf",
                             "nan",
                             "0x10",
                             "1d5",
                             "-",
                             "1 2",
                             std::string("1\0"
                                         "2",
                                         3),
                             "\xff\xfe",
                             std::string(1 << 20, 'x')};
  std::string answers;
  for (const std::string& line : bad) answers += line + "\n";
  answers += "1e39\n-1e39\n" + std::string(1 << 20, '7') + "\n9\n";
  testing::Session session(answers);
  float value = 0;
  EXPECT_EQ(session.run([&](Console& con) { value = con.askNumber(">"); }), 0);
  EXPECT_EQ(value, 9.0f);
  const std::string& screen = session.screen();
  std::size_t redo = 0, overflow = 0;
  for (std::size_t at = screen.find("Redo from start\n"); at != std::string::npos;
       at = screen.find("Redo from start\n", at + 1)) {
    ++redo;
  }
  for (std::size_t at = screen.find("Overflow\n"); at != std::string::npos;
       at = screen.find("Overflow\n", at + 1)) {
    ++overflow;
  }
  EXPECT_EQ(redo, std::size(bad) + 3);
  EXPECT_EQ(overflow, 3u);
}

TEST(Answers, AcceptedNumberNotations) {
  struct Case {
    const char* typed;
    float value;
  };
  const Case cases[] = {{"+5", 5},         {" 2.5 ", 2.5f}, {".5", 0.5f}, {"5.", 5},
                        {"-0.25", -0.25f}, {"1E3", 1000},   {"1e-50", 0}, {"  ", 0}};
  for (const Case& c : cases) {
    testing::Session session(std::string(c.typed) + "\n");
    float value = -99;
    session.run([&](Console& con) { value = con.askNumber(">"); });
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

TEST(Answers, TextAnswers) {
  struct Case {
    std::string typed;
    std::string text;
  };
  const Case cases[] = {{"  Bell shaped  ", "Bell shaped"},
                        {"\"  quoted, with comma \"", "  quoted, with comma "},
                        {"", ""},
                        {std::string("a\0b", 3), "a?b"},
                        {"\xff", "?"}};
  for (const Case& c : cases) {
    testing::Session session(c.typed + "\n");
    std::string text = "unset";
    session.run([&](Console& con) { text = con.askText(">"); });
    EXPECT_EQ(text, c.text) << c.typed;
  }
}

}  // namespace
}  // namespace console
