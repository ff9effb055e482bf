/*
 * Writes set records as CSV in two tables, one row per set and one row per tested step. Figures
 * read from the file mostly keep the file's own text, while computed ones come from setFigures and
 * become text in figureTexts. A figure a set does not have is an empty field, so the later columns
 * stay in place. Each whole table is its header followed by the rows of one set after another, and
 * the order of the names in a header must match the order in which its row function writes the
 * fields.
 */
#include "ruvdat/tables.h"

#include <cmath>

#include "console/code_page.h"
#include "ruvdat/decimal_text.h"
#include "ruvdat/set_figures.h"

namespace ruvdat {
namespace {

// A figure of ruvdat's own with `places` decimals, or an empty field.
std::string decimalsOrEmpty(const std::optional<double>& value, int places) {
  return value ? fixedDecimal(*value, places) : std::string();
}

// A share of the experiments in per cent as the file writes its powers.
std::string shareText(double percent) { return trimmedFigure(static_cast<float>(percent)); }

// The figures of a list as the file writes them, separated by blanks.
std::string figureList(const std::vector<Figure>& figures) {
  std::string text;
  for (const Figure& f : figures) text += (text.empty() ? "" : " ") + f.text;
  return text;
}

// The nominal P of each test in order, as the file writes them, a blank
// between: a schedule's own, or the interim P once for each interim test
// and the final P.
std::string scheduleText(const SetRecord& s) {
  std::string text;
  // The blank goes before each P but the first, so the list neither starts nor ends with one.
  auto add = [&text](const std::string& p) { text += (text.empty() ? "" : " ") + p; };
  if (!s.schedule.empty()) {
    for (const Figure& p : s.schedule) add(p.text);
    return text;
  }
  if (s.pFinal.empty()) return text;
  const double interim = s.interimTests.value.value_or(0);
  // Only a whole count from 1 to a million is written out, which keeps the cast to int in range
  // and the text bounded. With 2 interim tests at .01 and a final P of .02 the result is .01 .01
  // .02; with 0 it is .02 alone.
  if (interim > 0 && interim == std::floor(interim) && interim <= 1e6 && !s.pInterim.empty()) {
    for (int k = 0; k < static_cast<int>(interim); ++k) add(s.pInterim.text);
  }
  add(s.pFinal.text);
  return text;
}

}  // namespace

std::string countText(const Figure& count) {
  // Up to 9e15 a double holds whole numbers exactly and the cast below fits. A fraction such as
  // 1.5, a NaN or an infinity fails one of these tests and keeps its text.
  if (!count.value || *count.value != std::floor(*count.value) || std::fabs(*count.value) > 9e15)
    return count.text;
  return std::to_string(static_cast<long long>(*count.value));
}

FigureTexts figureTexts(const SetFigures& figures, std::size_t steps) {
  FigureTexts t;
  t.normalTheoryPower = decimalsOrEmpty(figures.normalTheoryPower, 4);
  t.expectedSampleSize = decimalsOrEmpty(figures.expectedSampleSize, 4);
  // The error goes through plainDecimal, not fixedDecimal: the table is expected to show 0,
  // without decimals, where every experiment stopped at the first test.
  if (figures.expectedSampleSizeError)
    t.expectedSampleSizeError = plainDecimal(*figures.expectedSampleSizeError, 4);
  t.normalTheoryExpectedSampleSize = decimalsOrEmpty(figures.normalTheoryExpectedSampleSize, 4);
  t.exactPower = decimalsOrEmpty(figures.exactPower, 4);
  // Both lists get exactly one entry per step, empty where the figures run short, so stepsCsvRows
  // can index them without a check.
  for (std::size_t k = 0; k < steps; ++k) {
    t.stopping.push_back(k < figures.stopping.size() ? shareText(figures.stopping[k])
                                                     : std::string());
    t.exactCumulative.push_back(k < figures.exactCumulative.size()
                                    ? fixedDecimal(figures.exactCumulative[k], 4)
                                    : std::string());
  }
  return t;
}

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // A quote within the text is doubled, so a reader can tell it from the closing one: say "x"
    // becomes "say ""x""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string setsCsvHeader() {
  // A new column needs its name here and its value at the same place in setsCsvRow, as nothing in
  // the code ties the two together.
  return "set,program,started,type,distribution,max_sample_size,interim_tests,p_interim,p_final,"
         "schedule,shift,pa,pb,transformation,experiments,overall_power,power_se,observed_shift,"
         "seed,normal_theory_power,expected_sample_size,expected_sample_size_se,"
         "normal_theory_expected_sample_size,exact_power,looks,futility_p,"
         "overall_power_futility_not_followed,normal_theory_power_futility_not_followed\n";
}

std::string setsCsvRow(const SetRecord& s, std::size_t number, ExactWork* work) {
  std::string note;
  // The file's note is in code page 437 and the table in UTF-8: byte AF becomes C2 BB.
  console::appendUtf8FromCp437(note, s.distribution);
  // No steps are asked for, as this row has no column for a single step's figures.
  const FigureTexts figures = figureTexts(setFigures(s, {.work = work, .number = number}), 0);
  const std::string fields[] = {
      std::to_string(number), std::string(programName(s.program)), startedText(s), s.type, note,
      countText(s.maxSampleSize), countText(s.interimTests),
      // A number: a schedule's interim P's are in the schedule's column.
      s.schedule.empty() ? s.pInterim.text : std::string(), s.pFinal.text, scheduleText(s),
      s.shift.text, s.pa.text, s.pb.text, s.transformation, countText(s.experiments),
      s.overallPower.text, s.powerStandardError.text, s.observedShift.text, s.seed,
      figures.normalTheoryPower, figures.expectedSampleSize, figures.expectedSampleSizeError,
      figures.normalTheoryExpectedSampleSize, figures.exactPower, figureList(s.looks),
      figureList(s.futilityP), s.nonBindingPower.text,
      decimalsOrEmpty(normalTheoryNonBindingPercent(s), 4)};
  std::string out;
  bool first = true;
  for (const std::string& f : fields) {
    if (!first) out += ',';
    first = false;
    out += csvField(f);
  }
  return out + '\n';
}

std::string setsCsv(const std::vector<SetRecord>& sets, ExactWork* work) {
  std::string out = setsCsvHeader();
  // The same work is passed on for each set, so the whole table is charged to one account.
  for (std::size_t i = 0; i < sets.size(); ++i) out += setsCsvRow(sets[i], i + 1, work);
  return out;
}

std::string stepsCsvHeader() {
  return "set,step,p,t,power,cumulative_power,stopping_share,exact_cumulative_power,"
         "futility_share,normal_theory_efficacy_share,normal_theory_futility_share\n";
}

std::string stepsCsvRows(const SetRecord& set, std::size_t number, ExactWork* work) {
  // The steps print no figure of normal theory.
  const FigureTexts figures = figureTexts(
      setFigures(set, {.normalTheory = false, .work = work, .number = number}), set.steps.size());
  // Normal theory's stops only for a set with futility bounds: the steps
  // print no other figure of normal theory.
  const auto stops = normalTheoryStops(set);
  std::string out;
  for (std::size_t k = 0; k < set.steps.size(); ++k) {
    const TestedStep& s = set.steps[k];
    // The file's texts pass through csvField; the computed figures are joined as they are. The
    // last entry of the futility stops is left out: with five entries, the first four steps show a
    // share and the fifth an empty field.
    out +=
        std::to_string(number) + ',' + std::to_string(s.step) + ',' + csvField(s.p.text) + ',' +
        csvField(s.t.text) + ',' + csvField(s.power.text) + ',' + csvField(s.cumulativePower.text) +
        ',' + figures.stopping[k] + ',' + figures.exactCumulative[k] + ',' +
        (k < set.futilityShares.size() ? csvField(set.futilityShares[k].text) : std::string()) +
        ',' + (stops && k < stops->efficacy.size() ? fixedDecimal(stops->efficacy[k], 4) : "") +
        ',' + (stops && k + 1 < stops->futility.size() ? fixedDecimal(stops->futility[k], 4) : "") +
        '\n';
  }
  return out;
}

std::string stepsCsv(const std::vector<SetRecord>& sets, std::optional<std::size_t> only,
                     ExactWork* work) {
  std::string out = stepsCsvHeader();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // A set chosen alone keeps its number in the file, so set 10 still has 10 in its first column.
    // A number no set has leaves only the header.
    if (!only || *only == i + 1) out += stepsCsvRows(sets[i], i + 1, work);
  }
  return out;
}

}  // namespace ruvdat
