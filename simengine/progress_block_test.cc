#include "simengine/progress_block.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "console/testing/session.h"
#include "simengine/line_items.h"

namespace simengine {
namespace {

using console::testing::Session;

// The block's lines as the line writer puts them on the screen, item by
// item: what ProgressBlock must give byte for byte.
void writeBlockLines(console::Console& con, const SimulatorRules& rules, const SetProgress& p,
                     std::string_view timeText, float minutesUsed) {
  const TimeLeft t = timeLeft(minutesUsed, p.percentDone);
  writeLine(con, "  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  writeLine(con, rules.runningLine);
  writeLine(con, "  *** Simulation performed was number:", p.experimentNumber);
  writeLine(con, rules.leftText, p.experimentsLeft, "  Per cent done:", p.percentDone);
  writeLine(con, "  ### To halt simulations touch F9 ###");
  writeLine(con, "  ", timeText,
            Templated{"  \xAF\xAF\xAF Est'd time left, in hours: ###.##", t.hours},
            Templated{"  \xAF\xAF\xAF In minutes: ###.##", t.minutes});
  writeLine(con, " ");
}

// Both simulators' texts (RUVB's experiments left are the wider line),
// figures from the first experiment to the widest renderings, time left
// that overflows its field, on a file and on a terminal.
TEST(ProgressBlock, TheBytesOfTheBlocksLines) {
  struct Rules {
    const char* running;
    const char* left;
  };
  const Rules rules[] = {
      {"  Program RUVM - simulation running...", "  Simulations left in set:"},
      {"  Program RUVB - simulation running...", "      Simulations left in set:"}};
  struct Figures {
    const char* what;
    SetProgress p;
    float minutesUsed;
  };
  const float huge = std::numeric_limits<float>::max();
  const Figures figures[] = {
      {"first of three", {1, 2, 33.33334f, 0}, 0.0125f},
      {"last of a set", {1000000, 0, 100, 0}, 2.5f},
      {"fractional count", {10, 0.5f, 95.2381f, 0}, 0.001f},
      {"widest figures", {-1.234567e38f, -huge, -1.234567e-30f, 0}, 1e30f},
      {"time left beyond its field", {1, 99999999.0f, 1e-6f, 0}, 1234.5f},
      {"nothing measured yet", {1, 4, 20, 0}, 0},
  };
  for (const bool terminal : {false, true}) {
    for (const Rules& r : rules) {
      SimulatorRules simulator;
      simulator.runningLine = r.running;
      simulator.leftText = r.left;
      for (const Figures& f : figures) {
        Session byLines, byBlock;
        if (terminal) {
          byLines.onTerminal(1);
          byBlock.onTerminal(1);
        }
        byLines.run([&](console::Console& con) {
          writeBlockLines(con, simulator, f.p, "23:59:58", f.minutesUsed);
        });
        byBlock.run([&](console::Console& con) {
          std::string bytes = "unchanged";
          ProgressBlock(con, simulator).append(bytes, f.p, "23:59:58", f.minutesUsed);
          ASSERT_TRUE(bytes.starts_with("unchanged"));
          con.printEncodedLines(std::string_view(bytes).substr(9));
        });
        EXPECT_EQ(byBlock.screen(), byLines.screen()) << f.what << ", " << r.left;
      }
    }
  }
}

}  // namespace
}  // namespace simengine
