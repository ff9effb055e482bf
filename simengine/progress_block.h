#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "simengine/set_totals.h"
#include "simengine/simulator.h"

namespace simengine {

/// The time left after `minutesUsed` with `percentDone` of the set done.
struct TimeLeft {
  float hours;
  float minutes;
};
TimeLeft timeLeft(float minutesUsed, float percentDone);

/// The progress block after an experiment (its five lines, the time-left
/// line and a blank line) in the screen's own bytes, as writing its lines one
/// by one would put them on the screen. The fixed texts are encoded once per
/// set; per block only the figures are rendered, so that the thread that
/// makes the blocks does little more than format and copy their bytes.
class ProgressBlock {
 public:
  ProgressBlock(const console::Console& screen, const SimulatorRules& rules);

  /// Appends the block for the figures `p`, at the time of day `timeText`
  /// (hh:mm:ss) and `minutesUsed` since the start of the set.
  void append(std::string& out, const SetProgress& p, std::string_view timeText,
              float minutesUsed) const {
    appendFigures(out, p);
    appendTimeLeft(out, p, timeText, minutesUsed);
  }
  /// The block in two parts: its first five lines,
  void appendFigures(std::string& out, const SetProgress& p) const;
  /// and the time-left line with the blank line.
  void appendTimeLeft(std::string& out, const SetProgress& p, std::string_view timeText,
                      float minutesUsed) const;

 private:
  std::string head_;     ///< The first two lines and the number's text.
  std::string left_;     ///< The line end, then the text before the experiments left.
  std::string percent_;  ///< Before the per cent done.
  std::string halt_;     ///< The line end and the F9 line.
  std::string hours_;    ///< Before the hours left.
  std::string minutes_;  ///< Before the minutes left.
  std::string end_;      ///< The line end and the blank line.
};

}  // namespace simengine
