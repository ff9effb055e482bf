#include "console/console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
  }), 0);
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
  }), 1);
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

TEST(TextFiles, Failures) {
  struct Case {
    const char* name;
    std::function<void(Console&)> action;
    const char* line;
  };
  const Case cases[] = {
      {"input of a missing file", [](Console& con) { con.openInput("NONE.DAT"); },
       "File not found\n"},
      {"reading past the last number",
       [](Console& con) {
         TextFile file = con.openAppend("EMPTY.DAT");
         file.closeFile();
         con.openInput("EMPTY.DAT").readNumber();
       },
       "Input past end of file\n"},
      {"a missing directory", [](Console& con) { con.openAppend("sub/missing/RUV.DAT"); },
       "Path not found\n"},
  };
  for (const Case& c : cases) {
    Session session;
    EXPECT_EQ(session.run(c.action), 1) << c.name;
    EXPECT_EQ(session.screen(), c.line) << c.name;
  }
}

TEST(TextFiles, ADirectoryCannotBeOpened) {
  Session session;
  mkdir((session.directory() + "/RUV.DAT").c_str(), 0777);
  EXPECT_EQ(session.run([](Console& con) { con.openAppend("RUV.DAT"); }), 1);
  EXPECT_EQ(session.screen(), "Permission denied\n");
}

TEST(TextFiles, FullDiskEndsTheProgramAndKeepsWhatWasWritten) {
  Session session;
  ASSERT_EQ(symlink("/dev/full", (session.directory() + "/RUV.DAT").c_str()), 0);
  EXPECT_EQ(session.run([](Console& con) {
    con.printText("  ? >");
    TextFile file = con.openAppend("RUV.DAT");
    file.printLine("line");
  }), 1);
  EXPECT_EQ(session.screen(), "  ? >\nDisk full\n");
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
  EXPECT_FALSE(session.fileExists("RUVFAC.DAT.new"));
}

TEST(TextFiles, AnInterruptedReplacementLeavesTheOldFile) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  EXPECT_EQ(session.run([](Console& con) {
    TextFile file = con.openOutput("RUVFAC.DAT");
    file.printNumber(9);
    file.newLine();
    con.fail("Overflow");
  }), 1);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n");
  EXPECT_FALSE(session.fileExists("RUVFAC.DAT.new"));
}

TEST(TextFiles, AReplacementIsNeverWrittenThroughALinkBesideIt) {
  Session session;
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  session.writeFile("other.txt", "the user's own file\n");
  ASSERT_EQ(symlink((session.directory() + "/other.txt").c_str(),
                    (session.directory() + "/RUVFAC.DAT.new").c_str()),
            0);
  EXPECT_EQ(session.run([](Console& con) {
    TextFile file = con.openOutput("RUVFAC.DAT");
    file.printNumber(3);
    file.newLine();
    file.closeFile();
  }), 0);
  EXPECT_EQ(session.file("other.txt"), "the user's own file\n");
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 3 \r\n");
  EXPECT_FALSE(session.fileExists("RUVFAC.DAT.new"));
}

TEST(TextFiles, AFullDiskDuringAReplacementKeepsTheOldFile) {
  // A file size limit of 0 makes every write of the replacement fail as a
  // full disk would; it runs in a child so that the limit stays there.
  Session session;
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int status = session.run([](Console& con) {
      TextFile file = con.openOutput("RUVFAC.DAT");
      file.printNumber(3);
      file.newLine();
      file.closeFile();
    });
    const bool named = session.screen() == "Disk full\n";
    _exit(status == 1 && named ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n");
  EXPECT_FALSE(session.fileExists("RUVFAC.DAT.new"));
}

TEST(TextFiles, EndProgramClosesOpenFiles) {
  Session session;
  EXPECT_EQ(session.run([](Console& con) {
    TextFile file = con.openAppend("RUV.DAT");
    file.printText("unfinished");
    con.endProgram();
  }), 0);
  EXPECT_EQ(session.file("RUV.DAT"), "unfinished");
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(Answers, BadNumberAnswersAreRefusedOneByOne) {
  // Each bad answer costs one "Redo from start" (two lines for an overflow);
  // the 9 at the end is then read.
  const std::string bad[] = {"abc", "12abc", "1,5", "1.5.5", "--1", "1e", "e5", "inf", "nan",
                             "0x10", "1d5", "-", "1 2", std::string("1\0" "2", 3),
                             "\xff\xfe", std::string(1 << 20, 'x')};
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
  const Case cases[] = {{"+5", 5}, {" 2.5 ", 2.5f}, {".5", 0.5f}, {"5.", 5}, {"-0.25", -0.25f},
                        {"1E3", 1000}, {"1e-50", 0}, {"  ", 0}};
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
