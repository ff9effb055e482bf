/*
 * Checks the wrapping and zone rules of LineWriter through Recorder, which keeps the delivered
 * characters in a string. Where a test needs a certain start column, it prints filler up to there,
 * clears the recorded text and compares only what the next operation delivers.
 */
#include "console/line_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Records what a writer delivers, with "|" for each line end.
class Recorder : public LineWriter {
 public:
  std::string text;

 protected:
  void put(std::string_view cp437) override { text.append(cp437); }
  void putLineEnd() override { text.append("|"); }
};

TEST(LineWriter, TextThenNumberShowsBlankSevenBlank) {
  Recorder out;
  out.printText("N:");
  out.printNumber(7);
  EXPECT_EQ(out.text, "N: 7 ");
  EXPECT_EQ(out.column(), 5);
}

TEST(LineWriter, NextZone) {
  struct Case {
    const char* name;
    int column;
    std::string expected;
  };
  const Case cases[] = {
      {"at column 0 writes 14 blanks", 0, std::string(14, ' ')},
      {"inside the first zone goes to 14", 5, std::string(9, ' ')},
      {"at a zone start goes to the next", 14, std::string(14, ' ')},
      {"to the last zone at 56", 50, std::string(6, ' ')},
      {"at column 60 begins a new line", 60, "|"},
      {"at column 56 begins a new line", 56, "|"},
  };
  for (const Case& c : cases) {
    Recorder out;
    out.printText(std::string(c.column, 'x'));
    // Clearing the record leaves the writer's column alone, so the filler still counts for the
    // position.
    out.text.clear();
    out.nextZone();
    EXPECT_EQ(out.text, c.expected) << c.name;
  }
}

TEST(LineWriter, NumberIsNeverSplitAcrossLines) {
  Recorder out;
  out.printText(std::string(77, 'x'));
  out.text.clear();
  out.printNumber(1234.5f);  // " 1234.5 " needs 8 columns, 3 are left
  EXPECT_EQ(out.text, "| 1234.5 ");
  EXPECT_EQ(out.column(), 8);
}

TEST(LineWriter, NumberThatJustFitsStaysOnTheLine) {
  Recorder out;
  out.printText(std::string(77, 'x'));
  out.text.clear();
  out.printNumber(5);  // " 5 " fills columns 77 to 79
  EXPECT_EQ(out.text, " 5 ");
  // 77 + 3 is exactly 80, which is not past the line: no line end is delivered, yet the column
  // wraps to 0.
  EXPECT_EQ(out.column(), 0);
}

TEST(LineWriter, NumberAtColumnZeroIsWrittenEvenIfLong) {
  Recorder out;
  out.printNumber(-1.234568e+30f);
  EXPECT_EQ(out.text, "-1.234568E+30 ");
}

TEST(LineWriter, TemplateAddsNoBlank) {
  Recorder out;
  out.printText("  Size:");
  // The field has six positions before the point and 37.3 needs two of them, hence four blanks.
  out.printTemplate("######.#", 37.25f);
  out.newLine();
  EXPECT_EQ(out.text, "  Size:    37.3|");
  EXPECT_EQ(out.column(), 0);
}

}  // namespace
}  // namespace console
