/*
 * Runs short dialogues against a Console and checks them from outside: the values the questions
 * returned, the exit status, and the exact bytes on the screen or in a file. A Session is given
 * the typed input in advance, and its run hands the Console to a lambda, which carries results out
 * through captured locals. The script must hold a line for each question asked, since running out
 * of input ends the program with status 1. The lost-screen test builds its own Platform and calls
 * runDialogue directly, because it needs a screen that fails.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/testing/fake_platform.h"
#include "console/testing/session.h"

// The console of a program run: its questions and answers, its screen, its
// clock, the interrupt key, and a screen that can no longer be written.
namespace console {
namespace {

using testing::FillingScreen;
using testing::kF9;
using testing::NoEntropy;
using testing::Session;
using testing::StillClock;

// Four of the five lines are refused, and each refusal repeats the prompt. 1e39 is well formed but
// beyond the largest float (about 3.4e38), so it gets the extra "Overflow" line. The spaces around
// the 7 do not count towards the value, yet the echo keeps them.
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
  // Starts at 5 so that the 0 expected from the empty line must come from askNumber; the text
  // starts as "x" for the same reason.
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

// The quotes are stripped from the stored text but remain in the echo.
TEST(Answers, TextWithCommaIsRefusedQuotedTextKeepsIt) {
  Session session("a,b\n\"a,b\"\n");
  std::string text;
  session.run([&](Console& con) { text = con.askText("  ? >"); });
  EXPECT_EQ(text, "a,b");
  EXPECT_EQ(session.screen(), "  ? >a,b\nRedo from start\n  ? >\"a,b\"\n");
}

// A carriage return left on the answer would make the text "Y\r" and fail the comparison.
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
    // The loop has no exit of its own: the second askNumber throws ProgramEnd through the lambda,
    // so the count stays at 1. The prompt has moved the cursor off column 0, which is why fail
    // breaks the line before its message.
    for (;;) {
      con.askNumber("  ? CODE >");
      ++asked;
    }
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session.screen(), "  ? CODE >1\n  ? CODE >\nInput past end of file\n");
}

// The e acute becomes byte 0x82. The euro sign has no place in code page 437 and is stored as "?",
// and the echo shows that stored form rather than what was typed.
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

// The number takes " 3" and nextZone pads to column 14, counted from 0. Had clearScreen kept the
// column 3 left by "abc", the padding would be three spaces shorter.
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

// The clock adds 500 ms and then cuts to whole seconds: 36.499 becomes 36.999 and stays 36, while
// 36.500 becomes 37. At 23:59:59.500 the carry must reach the date as well as the time.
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

// The discard covers presses noticed before it, so the scripted F9 still ends the wait. Arming
// also makes the next question drop typed-ahead keys, which must not swallow the scripted 6. The
// line end behind F9 must not count as an empty answer either, or second would be 0.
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
    // Each check adds 0 or 1, so a total of 1 shows that the first successful check consumes the
    // press.
    for (int i = 0; i < 5; ++i) pressesAfter += con.interruptKeyPressed();
  });
  EXPECT_EQ(checksBeforeArming, 0);
  EXPECT_EQ(pressesAfter, 1);
}

TEST(InterruptKey, UnarmedScriptedF9IsPassedOverAtAPrompt) {
  Session session(std::string(kF9) + "\n3\n");
  float value = 0;
  // Starts true so that the final check proves arming does not bring back a press passed over
  // earlier.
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
    // Armed before the question, so the F9 between the two digits is remembered as a press while
    // the digits join to 12.
    con.armInterruptKey();
    value = con.askNumber(">");
    pressed = con.interruptKeyPressed();
  });
  EXPECT_EQ(value, 12.0f);
  EXPECT_TRUE(pressed);
}

// Nothing has been printed, so the column is 0 and the message comes without a line break before
// it, unlike at a prompt.
TEST(InterruptKey, WaitingPastTheEndOfInputEndsTheProgram) {
  Session session("");
  EXPECT_EQ(session.run([](Console& con) {
    con.armInterruptKey();
    con.waitForInterruptKey();
  }),
            1);
  EXPECT_EQ(session.screen(), "Input past end of file\n");
}

// A screen that can no longer be written ends the program with status 1 and
// the failure's line where it can still be seen; lines already written to a
// file stay.
TEST(LostScreen, EndsTheProgramWithTheFailuresLineElsewhere) {
  struct Case {
    const char* name;
    // Passed to FillingScreen as the space it has before writing fails; 3 is too little for the
    // prompt or for "last words".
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
  // In the last case fail sets ending_ before it prints, so screenLost returns instead of
  // reporting "Disk full", and fail then shows its own message elsewhere.
  for (const Case& c : cases) {
    testing::MemoryFiles files;
    FillingScreen screen(c.room);
    StreamKeyboard keyboard("1\n");
    StillClock clock;
    NoEntropy entropy;
    const int status =
        runDialogue(Platform{screen, keyboard, clock, entropy, ".", files}, [&](Console& con) {
          // The file is local to the lambda, so the ProgramEnd thrown by the dialogue destroys it
          // on the way out. Its line was printed before the screen failed and must be found
          // afterwards, ended by CR LF.
          TextFile file = con.openAppend("RUV.DAT");
          file.printLine("kept");
          c.dialogue(con);
        });
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(screen.elsewhere, c.elsewhere) << c.name;
    EXPECT_EQ(files.contents("RUV.DAT"), "kept\r\n") << c.name;
  }
}

// The text has no line end, and closing must write it as it stands without adding one.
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

// The answer with a NUL is given its length, 3, because a plain C string would stop after the 1.
// Its literal is split so that the 2 does not join the escape and turn it into \02.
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
  // Three overflows: a large value of either sign and a number of 1,048,576 digits. The equally
  // long line of x above is no number and is refused without "Overflow".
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
  // The 16 bad answers and the 3 overflows each cost one "Redo from start", 19 in all.
  EXPECT_EQ(redo, std::size(bad) + 3);
  EXPECT_EQ(overflow, 3u);
}

// A value too small for a float, 1e-50, is accepted as 0, while one too large is refused. A blank
// line also counts as 0.
TEST(Answers, AcceptedNumberNotations) {
  struct Case {
    const char* typed;
    float value;
  };
  const Case cases[] = {{"+5", 5},         {" 2.5 ", 2.5f}, {".5", 0.5f}, {"5.", 5},
                        {"-0.25", -0.25f}, {"1E3", 1000},   {"1e-50", 0}, {"  ", 0}};
  for (const Case& c : cases) {
    testing::Session session(std::string(c.typed) + "\n");
    // No case expects -99, so a question that stored nothing would be noticed.
    float value = -99;
    session.run([&](Console& con) { value = con.askNumber(">"); });
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

TEST(Answers, TextAnswers) {
  struct Case {
    // A std::string rather than a C string, because one case holds a NUL.
    std::string typed;
    std::string text;
  };
  // Outer spaces are trimmed from plain text but kept inside quotes. A NUL and a byte that is not
  // valid UTF-8 each become "?".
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
