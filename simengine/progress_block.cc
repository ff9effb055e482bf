/*
 * Estimates the time a set still needs and renders the progress block as screen bytes. The
 * constructor encodes the fixed texts, and the append methods put the formatted figures between
 * them. Line ends are part of the stored texts, so the pieces fit only in this order, with the
 * figures before the time left.
 */
#include "simengine/progress_block.h"

#include "console/number_format.h"

namespace simengine {

TimeLeft timeLeft(float minutesUsed, float percentDone) {
  const float f = percentDone / 100;
  // The small term keeps the division defined at 0 per cent.
  const float total = minutesUsed / (f + 0.0001f);
  const float minutesLeft = total * (1 - f);
  return {minutesLeft / 60, minutesLeft};
}

namespace {

std::string encoded(const console::Console& screen, std::string_view cp437) {
  std::string out;
  screen.encodeForScreen(cp437, out);
  return out;
}

}  // namespace

// No figure makes a line of the block wrap: the longest rendering is 15
// characters, and the widest line, the experiments left with the per cent
// done, holds at most 76 columns with RUVB's text.
ProgressBlock::ProgressBlock(const console::Console& screen, const SimulatorRules& rules)
    : head_(encoded(
          screen, "  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n" +
                      std::string(rules.runningLine) + "\n  *** Simulation performed was number:")),
      left_(encoded(screen, std::string("\n").append(rules.leftText))),
      percent_(encoded(screen, "  Per cent done:")),
      halt_(encoded(screen, "\n  ### To halt simulations touch F9 ###\n")),
      hours_(encoded(screen, "  \xAF\xAF\xAF Est'd time left, in hours: ")),
      minutes_(encoded(screen, "  \xAF\xAF\xAF In minutes: ")),
      end_(encoded(screen, "\n \n")) {}

void ProgressBlock::appendFigures(std::string& out, const SetProgress& p) const {
  out += head_;
  out += console::formatNumber(p.experimentNumber);
  out += left_;
  out += console::formatNumber(p.experimentsLeft);
  out += percent_;
  out += console::formatNumber(p.percentDone);
  out += halt_;
}

void ProgressBlock::appendTimeLeft(std::string& out, const SetProgress& p,
                                   std::string_view timeText, float minutesUsed) const {
  // Both figures give the whole time left: 90 minutes appear as 1.50 hours and as 90.00 minutes.
  const TimeLeft t = timeLeft(minutesUsed, p.percentDone);
  out += "  ";
  out += timeText;
  out += hours_;
  out += console::formatTemplate("###.##", t.hours);
  out += minutes_;
  out += console::formatTemplate("###.##", t.minutes);
  out += end_;
}

}  // namespace simengine
