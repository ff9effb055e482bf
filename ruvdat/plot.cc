/*
 * Builds gnuplot scripts as text from the records of sets; nothing here starts the tool or opens a
 * file. A script for one set draws its cumulative figures at each test step, and a script for
 * several sets draws one point per set, placed by the raised parameter when automaticRun finds one
 * and by file order otherwise. Both kinds set the encoding and terminal first, then titles and
 * ranges, then an inline data block, and last a plot command that picks columns of that block by
 * number. A change to the columns of a row must therefore be matched in the plot command below it.
 */
#include "ruvdat/plot.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ruvdat/decimal_text.h"
#include "ruvdat/normal_theory.h"
#include "ruvdat/set_figures.h"

namespace ruvdat {
namespace {

/// A text as a quoted string of the plotting commands.
std::string quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // Inside single quotes gnuplot treats only the quote itself as special, and doubling it gives
    // one: it's becomes 'it''s'. A line break would end the command in the middle of the string,
    // so it becomes a blank.
    if (c == '\'') out += '\'';
    if (c == '\n' || c == '\r') c = ' ';
    out += c;
  }
  return out + "'";
}

std::string figure(double value, int decimals = 4) { return fixedDecimal(value, decimals); }

/// A value of the horizontal axis to seven significant digits.
std::string shortFigure(double value) {
  char text[48];
  // to_chars ignores the locale, so the decimal point stays a point, and it writes no terminating
  // zero, so the length must come from written.ptr. Seven digits with sign, point and exponent fit
  // well within 48 characters.
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
  return std::string(text, written.ptr);
}

// A bare "set output" sends the drawing to standard output. With noenhanced, characters such as _
// and ^ in titles are drawn as they stand.
std::string terminalLines(const PlotTarget& target) {
  switch (target.kind) {
    case PlotTarget::Kind::terminal:
      // Text that is turned cannot be set on a terminal: the vertical axis
      // says its unit in its tick labels.
      return "set terminal dumb size " + std::to_string(kChartColumns) + "," +
             std::to_string(kChartLines) + " nofeed noenhanced\nset output\nset format y '%g %%'\n";
    case PlotTarget::Kind::svg:
      // The picture goes to the standard output, which is the file ruvdat
      // made for it: no name reaches the tool.
      return "set terminal svg size 800,500 dynamic noenhanced font 'sans,12' background "
             "'#ffffff'\n"
             "set output\nset grid\n";
    case PlotTarget::Kind::png:
      return "set terminal pngcairo size 800,500 noenhanced font 'sans,10' background '#ffffff'\n"
             "set output\nset grid\n";
  }
  return {};
}

std::string describe(const SetRecord& s, std::size_t number) {
  std::string text =
      "Set " + std::to_string(number) + " (" + (s.program == Program::ruvm ? "RUVM" : "RUVB");
  if (!s.started.empty()) text += ", started " + startedText(s);
  return text + ")";
}

// A set without a standardized shift counts as power, not level; only a shift of exactly 0 makes
// it a level.
bool isLevel(const SetRecord& s) {
  const auto theta = standardizedShift(s);
  return theta && *theta == 0;
}

std::string oneSet(const SetRecord& s, std::size_t number, const PlotTarget& target) {
  std::vector<double> looks;
  std::vector<double> nominal;
  bool numeric = true;
  for (const TestedStep& t : s.steps) {
    if (!t.p.value) {
      // One P without a value drops the theory curve for the whole set, since the calculation
      // takes a nominal P for each look.
      numeric = false;
      break;
    }
    looks.push_back(t.step);
    nominal.push_back(*t.p.value);
  }
  std::vector<double> theory;
  const auto theta = standardizedShift(s);
  if (numeric && theta) {
    // A failed calculation costs only the theory curve; the simulated steps are still drawn.
    try {
      theory = groupSequentialCumulative(looks, nominal, *theta);
    } catch (const std::exception&) {
      theory.clear();
    }
  }
  // RUVB: the exact figure of its test beside the simulated one.
  const SetFigures figures =
      s.program == Program::ruvb ? setFigures(s, {.normalTheory = false}) : SetFigures{};
  const std::vector<double>& exact = figures.exactCumulative;
  const bool level = isLevel(s);
  const std::string what = level ? "level" : "power";
  std::string out = terminalLines(target);
  out += "set title " +
         quoted(describe(s, number) + ": cumulative " + what + " at its test steps") + "\n";
  out += "set xlabel " + quoted("Step (observations per group)") + "\n";
  out += "set ylabel " +
         quoted(level ? "Cumulative level (per cent)" : "Cumulative power (per cent)") + "\n";
  // The vertical axis starts at 0 and its top follows the data, but never goes beyond 105.
  out += "set key below\nset yrange [0:*<105]\nset xrange [0:*]\nset datafile missing '?'\n";
  // Room at the right and at the top, so that no mark falls on the border.
  out += "set offsets 0, graph 0.04, graph 0.05, 0\n";
  out += "$steps << EOD\n";
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    // The columns are step, simulated, normal theory and exact, with ? for a figure that is
    // lacking. Theory is a fraction and is multiplied by 100, so 0.05 is drawn as 5; the exact
    // figure goes in unscaled.
    out += std::to_string(s.steps[i].step) + " " + s.steps[i].cumulativePower.text + " " +
           (i < theory.size() ? figure(100 * theory[i]) : std::string("?")) + " " +
           (i < exact.size() ? figure(exact[i]) : std::string("?")) + "\n";
  }
  out += "EOD\n";
  // The simulated steps drawn last, so that their marks stay on top.
  std::string plot = "plot ";
  // Each optional curve ends with a comma, which is valid because the simulated curve always
  // follows. The last cumulative value is the one named in the key.
  if (!theory.empty()) {
    plot += "$steps using 1:3 with linespoints dashtype 2 pointtype 6 title " +
            quoted("normal theory (" + figure(100 * theory.back()) + " %)") + ", ";
  }
  if (!exact.empty() && figures.exactPower) {
    plot += "$steps using 1:4 with linespoints dashtype 3 pointtype 4 title " +
            quoted("exact (" + figure(*figures.exactPower) + " %)") + ", ";
  }
  out += plot + "$steps using 1:2 with linespoints pointtype 7 title " +
         quoted("simulated (" + s.overallPower.text + " %)") + "\n";
  // Closing the output makes the tool finish the picture, such as the end tag of an SVG.
  if (target.kind != PlotTarget::Kind::terminal) out += "set output\n";
  return out;
}

std::string allSets(const std::vector<SetPoint>& sets, const PlotTarget& target) {
  const auto run = automaticRun(sets);
  bool anyLevel = false;
  bool anyPower = false;
  // The conditional picks which of the two flags is set, so a mixed file sets both and gets the
  // combined axis label.
  for (const SetPoint& s : sets) (s.level ? anyLevel : anyPower) = true;
  const std::string ylabel = anyLevel && anyPower ? "Overall power or level (per cent)"
                             : anyLevel           ? "Overall level (per cent)"
                                                  : "Overall power (per cent)";
  std::string out = terminalLines(target);
  if (run) {
    out += "set title " +
           quoted("Automatic run of " +
                  std::string(sets[0].program == Program::ruvm ? "RUVM" : "RUVB") + ", " +
                  std::to_string(sets.size()) + " sets: " + (anyPower ? "power" : "level") +
                  " with 95 % intervals") +
           "\n";
    out += "set xlabel " + quoted(run->label) + "\n";
    out += "set offsets graph 0.05, graph 0.05, 0, 0\n";
  } else {
    out += "set title " +
           quoted(std::to_string(sets.size()) + " sets in file order: overall " +
                  (anyPower ? "power" : "level") + " with 95 % intervals") +
           "\n";
    out += "set xlabel " + quoted("Set") + "\n";
    // Half a unit is left on both sides of the points: 12 sets give [0.5:12.5].
    out += "set xrange [0.5:" + std::to_string(sets.size()) + ".5]\n";
    if (sets.size() <= 20) out += "set xtics 1\n";
  }
  out += "set ylabel " + quoted(ylabel) + "\n";
  out += "set key below\nset yrange [0:*<105]\nset datafile missing '?'\n";
  out += "$sets << EOD\n";
  bool anyTheory = false;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const SetPoint& s = sets[i];
    const auto& power = s.overallPower.value;
    const auto& se = s.powerStandardError;
    const auto& theory = s.normalTheory;
    anyTheory = anyTheory || theory.has_value();
    // The third column is the half-length of the error bar: a standard error of 2 gives 3.92, and
    // a missing one gives 0, a point without a visible bar. Normal theory is already in per cent
    // here, unlike in oneSet.
    out += (run ? shortFigure(run->values[i]) : std::to_string(i + 1)) + " " +
           (power ? s.overallPower.text : std::string("?")) + " " +
           (se ? figure(1.96 * *se) : std::string("0")) + " " +
           (theory ? figure(*theory) : std::string("?")) + "\n";
  }
  out += "EOD\n";
  std::string plot = "plot ";
  if (anyTheory) {
    // Lines join the theory points only in an automatic run, where the horizontal axis is a
    // parameter; in file order neighbouring sets need not be related.
    plot += "$sets using 1:4 with " + std::string(run ? "linespoints" : "points") +
            " dashtype 2 pointtype 6 title " + quoted("normal theory") + ", ";
  }
  out += plot + "$sets using 1:2:3 with yerrorbars pointtype 7 title " +
         quoted("simulated, +-1.96 standard errors") + "\n";
  if (target.kind != PlotTarget::Kind::terminal) out += "set output\n";
  return out;
}

}  // namespace

namespace {

// The figures of a set that tell which parameter an automatic run raised.
SetPoint parameterPointOf(const SetRecord& s) {
  SetPoint p;
  p.program = s.program;
  p.autoCode = s.autoCode;
  p.pFinal = s.pFinal.value;
  p.maxSampleSize = s.maxSampleSize.value;
  p.shift = s.shift.value;
  p.pb = s.pb.value;
  return p;
}

}  // namespace

// Adds the figures that are drawn to those that automaticRun needs. The normal theory is worked
// out here, once per set, so the record itself is no longer needed afterwards.
SetPoint setPointOf(const SetRecord& s) {
  SetPoint p = parameterPointOf(s);
  p.overallPower = s.overallPower;
  p.powerStandardError = s.powerStandardError.value;
  p.normalTheory = normalTheoryPercent(s);
  p.level = isLevel(s);
  return p;
}

// Converts with parameterPointOf rather than setPointOf, which spares the normal theory
// calculation.
std::optional<RaisedParameter> automaticRun(const std::vector<SetRecord>& sets) {
  std::vector<SetPoint> points;
  for (const SetRecord& s : sets) points.push_back(parameterPointOf(s));
  return automaticRun(points);
}

std::optional<RaisedParameter> automaticRun(const std::vector<SetPoint>& sets) {
  if (sets.size() < 2) return std::nullopt;
  // The code is taken from the second set, and the loop compares it from there on; the first set's
  // own code plays no part, but its program must match.
  const int code = sets[1].autoCode;
  if (code < 1 || code > 3) return std::nullopt;
  for (std::size_t i = 1; i < sets.size(); ++i) {
    if (sets[i].autoCode != code || sets[i].program != sets[0].program) return std::nullopt;
  }
  RaisedParameter raised;
  const bool ruvm = sets[0].program == Program::ruvm;
  raised.label = code == 1   ? "Nominal P (interim and final)"
                 : code == 3 ? "Maximum sample size (observations per group)"
                 : ruvm      ? "Shift of group B"
                             : "Proportion present in group B (PB)";
  for (const SetPoint& s : sets) {
    // Code 2 depends on the program: the shift for RUVM, PB for RUVB. A single missing value
    // rejects the whole run, so a result holds exactly one value per set, in the same order, and
    // allSets can index it by set.
    const auto& value = code == 1 ? s.pFinal : code == 3 ? s.maxSampleSize : ruvm ? s.shift : s.pb;
    if (!value) return std::nullopt;
    raised.values.push_back(*value);
  }
  return raised;
}

std::string plotScript(const std::vector<SetRecord>& sets, std::optional<std::size_t> set,
                       const PlotTarget& target) {
  // The number counts from 1, so 3 reads sets[2]; it must lie between 1 and the number of sets.
  if (set) return plotScript(sets[*set - 1], *set, target);
  std::vector<SetPoint> points;
  for (const SetRecord& s : sets) points.push_back(setPointOf(s));
  return plotScript(points, target);
}

std::string plotScript(const std::vector<SetPoint>& sets, const PlotTarget& target) {
  // The script's own texts are ASCII; the tool reads them as UTF-8.
  return "set encoding utf8\n" + allSets(sets, target);
}

std::string plotScript(const SetRecord& set, std::size_t number, const PlotTarget& target) {
  return "set encoding utf8\n" + oneSet(set, number, target);
}

}  // namespace ruvdat
