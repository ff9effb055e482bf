#include "ruvdat/ruv_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/line_writer.h"
#include "ruvm/ruv_dat_lines.h"
#include "simengine/ruv_dat_lines.h"

namespace ruvdat {
namespace {

namespace engine = simengine::ruv_dat;

/// The writers' LineWriter into a string, with the file's CR LF.
class TextWriter final : public console::LineWriter {
 public:
  std::string text;

 private:
  void put(std::string_view cp437) override { text.append(cp437); }
  void putLineEnd() override { text += "\r\n"; }
};

struct Zone {};
void item(TextWriter& w, std::string_view text) { w.printText(text); }
void item(TextWriter& w, float value) { w.printNumber(value); }
void item(TextWriter& w, Zone) { w.nextZone(); }

template <class... Items>
std::string written(const Items&... items) {
  TextWriter w;
  (item(w, items), ...);
  w.newLine();
  return w.text;
}

std::vector<LogicalLine> read(const std::string& bytes) {
  std::vector<LogicalLine> lines;
  readLogicalLines(bytes, [&lines](LogicalLine line) { lines.push_back(std::move(line)); });
  return lines;
}

TEST(LogicalLines, LinesTheWritersBrokeAreJoined) {
  namespace ruvm = ::ruvm::ruv_dat;
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t physicalLines;
    LineId id;
    std::vector<std::string> numbers;
  } cases[] = {
      // The step line of a P in exponent form: its cumulative power does not
      // fit and stands on the next line.
      {"step, cumulative power wrapped",
       written(engine::kStepText, 10.0f, engine::kStepPText, 1.234567E-03f, engine::kStepTText,
               3.514124f, engine::kStepPowerText, 0.1666667f, engine::kStepCumulativeText,
               0.3333333f),
       2,
       LineId::step,
       {"10", "1.234567E-03", "3.514124", ".1666667", ".3333333"}},
      {"step on one line",
       written(engine::kStepText, 12.0f, engine::kStepPText, 0.05f, engine::kStepTText, 1.717231f,
               engine::kStepPowerText, 2.3f, engine::kStepCumulativeText, 2.3f),
       1,
       LineId::step,
       {"12", ".05", "1.717231", "2.3", "2.3"}},
      {"step without a critical t",
       written(engine::kStepText, 2.0f, engine::kStepPText, 1.5e-7f, engine::kStepNoTText,
               engine::kStepPowerText, 0.0f, engine::kStepCumulativeText, 0.0f),
       1,
       LineId::stepNoT,
       {"2", "1.5E-07", "0", "0"}},
      {"step without a test",
       written(engine::kStepText, 3.0f, engine::kStepNoTestText),
       1,
       LineId::stepNoTest,
       {"3"}},
      // An interval whose proportion needs the exponent form: after the print
      // zone it does not fit and stands on the next line.
      {"interval, proportion wrapped",
       written(ruvm::kIntervalText, 2.0f, ruvm::kLowHighText, 1234567.0f, 12345678.0f, Zone{},
               ruvm::kProportionText, 3.333333E-02f),
       2,
       LineId::interval,
       {"2", "1234567", "1.234568E+07", "3.333333E-02"}},
      {"interval, the widest limits on one line",
       written(ruvm::kIntervalText, 50.0f, ruvm::kLowHighText, -1.234568E+07f, -1.234568E+17f,
               Zone{}, ruvm::kProportionText, 0.5f),
       1,
       LineId::interval,
       {"50", "-1.234568E+07", "-1.234568E+17", ".5"}},
      {"the code of an automatic set",
       written(engine::kCodeIsText, 3.0f, Zone{}, engine::kIncrementText, -1.234567E-05f),
       1,
       LineId::codeIs,
       {"3", "-1.234567E-05"}},
      {"critical P's",
       written(engine::kCriticalPsText, 1.5E-07f, Zone{}, 0.1f),
       1,
       LineId::criticalPs,
       {"1.5E-07", ".1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int breaks = 0;
    for (char ch : c.bytes) breaks += ch == '\n';
    EXPECT_EQ(static_cast<std::size_t>(breaks), c.physicalLines) << c.bytes;
    // With a line of no kind after it, which stays apart.
    const std::vector<LogicalLine> lines = read(c.bytes + " 7 \r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].broken);
    EXPECT_EQ(lines[0].id, c.id);
    EXPECT_EQ(lines[0].numbers, c.numbers);
  }
}

TEST(LogicalLines, WhatTheWritersCannotHaveWrittenIsNotJoined) {
  struct Case {
    const char* name;
    std::string bytes;
    bool broken;
  } cases[] = {
      // The cumulative power would have fitted: a line cut off, not broken.
      {"a short step line cut", "  Step: 1   P: .05   T: 6.313752   *Power (Pct.): 5   \r\n 5 \r\n",
       true},
      {"a number that is no number",
       "  Step: 12   P: .0x   T: 1.717231   *Power (Pct.): 2.3    2.3 \r\n", true},
      {"a step cut at its end", "  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 2.3   \r\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LogicalLine> lines = read(c.bytes);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].broken, c.broken);
  }
  // Blanks an editor cut off behind the last number do not matter.
  const std::vector<LogicalLine> cut =
      read("  Step: 12   P: .05   T: 1.717231   *Power (Pct.): 2.3    2.3\n");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_FALSE(cut[0].broken);
  EXPECT_EQ(cut[0].numbers.back(), "2.3");
}

TEST(LogicalLines, TheShapeNoteIsTheLineAfterItsHeading) {
  // A note that reads like a step line is the note.
  const std::vector<LogicalLine> lines =
      read("  Distribution:\r\n  Step: 5   ### No test!\r\n  Step: 1   ### No test!\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].id, LineId::distribution);
  EXPECT_EQ(lines[0].rest, "Step: 5   ### No test!");
  EXPECT_EQ(lines[1].id, LineId::stepNoTest);
}

}  // namespace
}  // namespace ruvdat
