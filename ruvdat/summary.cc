/*
 * Lays out one stored set, or several, as plain-text pages. For each page summaryPage joins the
 * sections in order: title, program and seed, distribution, shift, looks, results and the commands
 * for a new run. The section helpers return finished text with line ends, wrapped by labelled or
 * padded into table columns by right and centred. The extra figures are worked out once per page
 * and handed to resultLines both as numbers and as texts; trailing blanks are stripped only when
 * the whole page stands.
 */
#include "ruvdat/summary.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "console/code_page.h"
#include "ruvdat/decimal_text.h"
#include "ruvdat/input_file.h"
#include "ruvdat/replay.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/tables.h"

namespace ruvdat {
namespace {

/// Where the text of a labelled line begins.
constexpr std::size_t kLabelColumns = 16;

/// The columns a UTF-8 text takes: one a character.
std::size_t columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // In UTF-8 each byte after the first of a character has 10 as its top bits, so skipping those
    // bytes counts characters: a two-byte letter counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

/// `label` and `text` on lines of at most kSummaryColumns, the text broken
/// at blanks and continued under itself; a word longer than a line is cut.
std::string labelled(const std::string& label, const std::string& text) {
  // 79 columns less the 16 of the label leave 63 for the text.
  const std::size_t width = kSummaryColumns - kLabelColumns;
  std::string out;
  std::string line;
  // Only the first line carries the label: once `out` holds something, the head is empty and 16
  // blanks stand in for it. The label must not be wider than 16 columns, since the subtraction is
  // unsigned.
  auto flush = [&]() {
    const std::string head = out.empty() ? label : std::string();
    out += head + std::string(kLabelColumns - columns(head), ' ') + line + "\n";
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // Blanks in a row give empty words; skipping them makes one blank of the run.
    if (word.empty()) continue;
    // A per cent sign stays with its number.
    if (!line.empty() && word != "%" && columns(line) + 1 + columns(word) > width) flush();
    // A word wider than a line has already caused a flush of whatever stood before it, so the
    // pieces cut here start on an empty line. What is left of the word goes on as an ordinary word
    // and may share its line with the next.
    while (columns(word) > width) {
      line += word.substr(0, width);
      word.erase(0, width);
      flush();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // An empty text still gives one line, so that its label is not lost.
  if (!line.empty() || out.empty()) flush();
  return out;
}

/// `text` right-aligned in `width` columns.
std::string right(const std::string& text, std::size_t width) {
  // A text wider than the column is returned whole, not cut; the test also keeps the unsigned
  // difference from wrapping.
  const std::size_t n = columns(text);
  return (n < width ? std::string(width - n, ' ') : std::string()) + text;
}

/// `text` centred in `width` columns.
std::string centred(const std::string& text, std::size_t width) {
  const std::size_t n = columns(text);
  // An odd blank goes to the right: "significant", 11 columns in 26, gets 7 before and 8 after.
  const std::size_t before = n < width ? (width - n) / 2 : 0;
  const std::string out = std::string(before, ' ') + text;
  return out + std::string(width > columns(out) ? width - columns(out) : 0, ' ');
}

/// A number in the suite's rendering, without its blanks.
std::string shown(double value) { return trimmedFigure(static_cast<float>(value)); }

/// A per cent of ruvdat's own, to four significant digits.
std::string percentText(double percent) {
  // Written as a negation so that a NaN gives "0" too, along with zero and negative values.
  if (!(percent > 0)) return "0";
  if (percent >= 100) return "100";
  return plainDecimal(percent, 4);
}

/// The 95 % score interval (Wilson's) of a share of `percent` per cent of
/// `n` experiments: it keeps its width where the share is 0 or 100 %.
std::pair<double, double> wilsonInterval(double percent, double n) {
  // The point of the standard normal distribution with 2.5 % above it, for a two-sided 95 %.
  constexpr double z = 1.959963984540054;
  const double p = std::clamp(percent / 100, 0.0, 1.0);
  const double z2 = z * z / n;
  // The centre is pulled from the share towards one half, the more so the fewer the experiments.
  // 50 % of 100 gives about 40.4 to 59.6; 0 % of 100 gives 0 to about 3.7, where an interval of
  // the share plus or minus its standard error would have no width. `n` must be above 0.
  const double centre = (p + z2 / 2) / (1 + z2);
  const double half = z / (1 + z2) * std::sqrt(p * (1 - p) / n + z2 / (4 * n));
  // Rounding could carry an end just past 0 or 100 %, so both are held within.
  return {100 * std::max(0.0, centre - half), 100 * std::min(1.0, centre + half)};
}

/// A shell command on lines of at most kSummaryColumns, indented by two:
/// broken at blanks, the line ending in " \"; a word longer than a line is
/// cut with "\" at the end of the line and goes on at its start, where the
/// shell joins the two.
std::string commandLines(const std::string& command) {
  const std::size_t width = kSummaryColumns - 2;  // room for " \"
  std::string out;
  std::string line = "  ";
  std::size_t at = 0;
  bool firstWord = true;
  while (at < command.size()) {
    std::size_t end = command.find(' ', at);
    if (end == std::string::npos) end = command.size();
    std::string word = command.substr(at, end - at);
    at = end + 1;
    // The first word never causes a break, which would leave a line with nothing but a backslash.
    // Lengths are in bytes here, so text beyond ASCII breaks earlier than its columns need.
    if (!firstWord && line.size() + 1 + word.size() > width) {
      out += line + " \\\n";
      line = "    ";
    } else if (!firstWord) {
      line += " ";
    }
    firstWord = false;
    // A cut word needs only "\" after it, not " \", so its line may hold 78 bytes instead of 77.
    while (line.size() + word.size() > width + 1) {
      const std::size_t room = width + 1 - line.size();
      out += line + word.substr(0, room) + "\\\n";
      word.erase(0, room);
      // The rest of the word must begin in the first column: an indent here would reach the shell
      // as blanks inside the word.
      line.clear();
    }
    line += word;
  }
  return out + line + "\n";
}

/// A set without a shift: its overall power is the level.
bool givesLevel(const SetRecord& s) {
  // Without a standardized shift to compare with 0, the type recorded in the set decides.
  const auto theta = standardizedShift(s);
  return theta ? *theta == 0 : s.type == "A";
}

std::string distributionLines(const SetRecord& s) {
  if (s.program == Program::ruvb) {
    return labelled("Populations:", "proportion with the factor present " + s.pa.text +
                                        " in A (PA), " + s.pb.text + " in B (PB)");
  }
  std::string note;
  // The note is stored in code page 437; it is turned into UTF-8 first because the column counts
  // expect that.
  console::appendUtf8FromCp437(note, s.distribution);
  std::string details;
  if (!s.mean.empty()) details += "mean " + s.mean.text + ", S.D. " + s.sd.text + "; ";
  details += s.transformation == "log" ? "log transformation" : "no transformation";
  return labelled("Distribution:", note.empty() ? "(no description)" : note) +
         labelled("", details);
}

std::string shiftLines(const SetRecord& s) {
  const auto theta = standardizedShift(s);
  // Left out of the line, comma and all, when the set does not give enough to work it out.
  const std::string standardized =
      theta ? ", standardized shift " + fixedDecimal(*theta, 4) + " S.D." : std::string();
  if (s.program == Program::ruvb) {
    if (givesLevel(s)) return labelled("Shift:", "none (PA = PB): the overall level");
    const double difference = s.pb.value.value_or(0) - s.pa.value.value_or(0);
    return labelled("Shift:", "PB - PA = " + shown(difference) + standardized);
  }
  // Any type other than B is shown as A.
  if (s.type != "B") return labelled("Type:", "A, no shift: the overall level");
  std::string text = "B, shift " + s.shift.text;
  // Under the logarithm the shift has two values, so the one on the transformed scale is shown
  // beside the other.
  if (s.transformation == "log" && !s.enteredShift.empty())
    text += " (" + s.enteredShift.text + " after the transformation)";
  return labelled("Type:", text + standardized);
}

std::string looksLines(const SetRecord& s) {
  std::string design = "at most " + countText(s.maxSampleSize) + " observations per group, " +
                       countText(s.interimTests) +
                       (s.interimTests.value == 1.0 ? " interim test" : " interim tests");
  if (!s.schedule.empty()) design += ", a nominal P for each test (--nominal-p)";
  if (!s.looks.empty()) design += ", the looks at chosen steps (--looks)";
  std::string out = labelled("Design:", design);
  if (!s.futilityP.empty()) {
    out += labelled("Futility:",
                    "an interim test whose one-sided P is above its futility P "
                    "stops the experiment (--futility-p)");
  }
  const bool futility = !s.futilityP.empty();
  // The tested steps come first in the schedule, so test k and `s.steps[k]` are the same look, and
  // tests from `s.steps.size()` on are those no experiment came to. With steps 70 and 140 tested
  // out of 210, the third row shows 210 as "not reached".
  const auto tests = scheduledTests(s);
  if (!tests || tests->empty()) return out + labelled("Looks:", "none: the set made no test");
  out += "\n" + right("look", 10) + right("step", 9) + right("nominal P", 15) +
         right("critical t", 15) + (futility ? right("futility P", 13) : "") + "\n";
  for (std::size_t k = 0; k < tests->size(); ++k) {
    const StepTest& t = (*tests)[k];
    const bool tested = k < s.steps.size();
    // A tested look shows the P as the set's record has it; one not reached has only the number
    // from the schedule.
    const std::string p = tested ? s.steps[k].p.text : shown(t.nominalP);
    const std::string critical = !tested                ? "not reached"
                                 : s.steps[k].t.empty() ? "none"
                                                        : s.steps[k].t.text;
    // The futility column stays blank for a look beyond the list of futility P's.
    out += right(std::to_string(k + 1), 10) + right(std::to_string(t.step), 9) + right(p, 15) +
           right(critical, 15) +
           (futility && k < s.futilityP.size() ? right(s.futilityP[k].text, 13) : "") + "\n";
  }
  if (tests->size() > s.steps.size())
    out += labelled("", "Not reached: every experiment had stopped before the look.");
  return out + "\n";
}

std::string resultLines(const SetRecord& s, const SetFigures& f, const FigureTexts& texts) {
  const std::string what = givesLevel(s) ? "level" : "power";
  std::string out = labelled("Experiments:", countText(s.experiments));
  std::string overall = s.overallPower.text + " %";
  if (!s.powerStandardError.empty()) overall += ", standard error " + s.powerStandardError.text;
  out += labelled(what == "level" ? "Overall level:" : "Overall power:", overall);
  // At least one experiment is needed, as the interval divides by their number; a fraction of an
  // experiment is dropped.
  if (s.overallPower.value && s.experiments.value && *s.experiments.value >= 1) {
    const auto [low, high] =
        wilsonInterval(*s.overallPower.value, std::floor(*s.experiments.value));
    out += labelled(
        "", "95 % interval " + percentText(low) + " % to " + percentText(high) + " % (Wilson's)");
  }
  if (!texts.normalTheoryPower.empty())
    out += labelled("", "normal theory " + texts.normalTheoryPower + " %");
  if (!s.nonBindingPower.empty()) {
    // The figures above follow the futility rule; these do not.
    out += labelled("", "futility not followed: " + s.nonBindingPower.text + " %");
    if (const auto free = normalTheoryNonBindingPercent(s))
      out += labelled("", "futility not followed, normal theory " + fixedDecimal(*free, 4) + " %");
  }
  // A figure that was worked out comes before the reasons for its absence; with neither, as for an
  // RUVM set, nothing is said of it.
  if (!texts.exactPower.empty()) {
    out += labelled("", "exact " + texts.exactPower + " % (RUVB's test over the counts of 1's)");
  } else if (f.exactTooLarge) {
    out += labelled("", "exact: the set is too large to work it out");
  } else if (f.exactLeftOut) {
    out += labelled("", "exact: left out, as the command's bound on that work is spent");
  }
  if (!texts.expectedSampleSize.empty()) {
    std::string size = texts.expectedSampleSize + " observations per group";
    if (!texts.expectedSampleSizeError.empty())
      size += ", standard error " + texts.expectedSampleSizeError;
    out += labelled("Expected size:", size);
    if (!texts.normalTheoryExpectedSampleSize.empty())
      out += labelled("", "normal theory " + texts.normalTheoryExpectedSampleSize);
  }
  if (s.steps.empty()) return out;

  // Per cent of the experiments at each tested look.
  const bool exact = !f.exactCumulative.empty();
  constexpr std::size_t kColumn = 13;
  out += "\nPer cent of the experiments at each look";
  out += s.futilityShares.empty() ? ":\n" : " (stopping: for efficacy or futility):\n";
  // The 14 columns are those of "look" and "step" below, 6 and 8. With five columns of 13 the full
  // table takes 79, the page's limit, so a further column would not fit.
  out += std::string(14, ' ') + centred("significant", 2 * kColumn) +
         centred("stopping", 2 * kColumn) + (exact ? centred("exact", kColumn) : "") + "\n";
  out += right("look", 6) + right("step", 8) + right("at it", kColumn) +
         right("up to it", kColumn) + right("at it", kColumn) + right("up to it", kColumn) +
         (exact ? right("up to it", kColumn) : "") + "\n";
  // Adds up the unrounded shares, so rounding in the rows does not build up. Experiments that run
  // to the final test count as stopping there: shares of 0, .04, .13, .23 and 99.6 end at 100,
  // while the significant ones may end far lower. Without shares the column stays blank.
  double stopped = 0;
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    const TestedStep& step = s.steps[k];
    std::string upTo;
    if (k < f.stopping.size()) {
      stopped += f.stopping[k];
      upTo = shown(stopped);
    }
    // `texts.stopping`, and `texts.exactCumulative` when the exact column is shown, are read
    // without a check and must have an entry for each step; summaryPage passes the number of steps
    // to figureTexts.
    out += right(std::to_string(k + 1), 6) + right(std::to_string(step.step), 8) +
           right(step.power.text, kColumn) + right(step.cumulativePower.text, kColumn) +
           right(texts.stopping[k], kColumn) + right(upTo, kColumn) +
           (exact ? right(texts.exactCumulative[k], kColumn) : "") + "\n";
  }
  return out;
}

std::string replayLines(const SetRecord& s, std::size_t number, const std::string& file) {
  const auto answers = replayAnswers(replaySetOf(s));
  // A string in place of the answers is the reason why the set cannot be run from them.
  if (const auto* why = std::get_if<std::string>(&answers))
    return labelled("Run again:", "not from answers: " + *why);
  const std::string name = "set" + std::to_string(number) + ".ans";
  std::string write = "ruvdat replay --set " + std::to_string(number) + " --answers " + name;
  // A file name that begins with "-" follows "--", so that it is not taken for an option.
  if (!file.empty()) write += std::string(file.front() == '-' ? " -- " : " ") + shellWord(file);
  // The order matters: the first command writes the answers file that the second one uses.
  return "To run the set again, write its answers and run them:\n" + commandLines(write) +
         commandLines(replayCommand(std::get<Replay>(answers), name));
}

}  // namespace

std::string summaryPage(const SetRecord& s, std::size_t number, const std::string& file,
                        ExactWork* work) {
  const std::string name = shownName(file.empty() ? "RUV.DAT" : file);
  std::string title = "Set " + std::to_string(number) + " of " + name;
  // A long file name would take the title past the page's width, so the title then goes without
  // it.
  if (columns(title) > kSummaryColumns) title = "Set " + std::to_string(number);
  std::string out = title + "\n" + std::string(columns(title), '=') + "\n";
  const std::string program = s.program == Program::ruvm ? "RUVM" : "RUVB";
  out += labelled("Program:", program + ", started " + startedText(s));
  out += labelled("Seed:", s.seed.empty() ? "not recorded" : s.seed);
  out += distributionLines(s) + shiftLines(s) + looksLines(s);
  // The set's exact work is charged to `work` here, so one page after another draws on the same
  // bound.
  const SetFigures f = setFigures(s, {.work = work, .number = number});
  out += resultLines(s, f, figureTexts(f, s.steps.size()));
  out += "\n" + replayLines(s, number, file);
  // No line ends in blanks, which a protocol's editor would keep.
  std::string page;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    // For a line of blanks alone the search gives npos, and npos + 1 is 0, so the whole line is
    // emptied.
    line.erase(line.find_last_not_of(' ') + 1);
    page += line + "\n";
    at = end + 1;
  }
  return page;
}

std::string summaryPages(const std::vector<SetRecord>& sets, std::optional<std::size_t> only,
                         const std::string& file, ExactWork* work) {
  std::string out;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // Sets passed over cost no work on their figures. A number outside the list, 0 included, gives
    // an empty text.
    if (only && *only != i + 1) continue;
    out += (out.empty() ? "" : "\n") + summaryPage(sets[i], i + 1, file, work);
  }
  return out;
}

}  // namespace ruvdat
