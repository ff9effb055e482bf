#include "ruvdat/find.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "console/number_format.h"
#include "ruvdat/monotone_fit.h"
#include "ruvdat/plot.h"

namespace ruvdat {
namespace {

/// The raised parameter as find names it.
struct Parameter {
  std::string column;   ///< Its column in `ruvdat sets`.
  std::string subject;  ///< "nominal P", "maximum sample size", ...
  std::string plural;   ///< The scan's values: "nominal P", "maximum sample sizes", ...
  bool whole = false;   ///< A sample size: answered as a whole number.
};

Parameter parameterOf(int code, Program program) {
  if (code == 1) return {"p_final", "nominal P", "nominal P", false};
  if (code == 3) return {"max_sample_size", "maximum sample size", "maximum sample sizes", true};
  if (program == Program::ruvm) return {"shift", "shift", "shifts", false};
  return {"pb", "PB", "PB", false};
}

/// A set without a shift: its overall power is the level.
bool isLevelSet(const SetRecord& s) {
  if (s.program == Program::ruvm) return s.type == "A";
  const auto& pa = s.pa.value;
  const auto& pb = s.pb.value;
  return pa && pb && *pa == *pb;
}

/// A figure in the suite's rendering, without its blanks.
std::string shown(double value) {
  std::string text = console::formatNumber(static_cast<float>(value));
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? "0" : text.substr(first, last - first + 1);
}

/// A number of experiments.
std::string count(double experiments) {
  return std::to_string(static_cast<long long>(experiments));
}

/// `value` rounded at the decimal `place` (10^place), up, down or nearest.
double roundAt(double value, int place, int direction) {
  const double unit = std::pow(10.0, place);
  const double units = value / unit;
  const double whole = direction > 0   ? std::ceil(units - 1e-9)
                       : direction < 0 ? std::floor(units + 1e-9)
                                       : std::round(units);
  return whole * unit;
}

/// The decimal place of the third significant digit of `value`.
int thirdDigitPlace(double value) {
  return value == 0 ? -3 : static_cast<int>(std::floor(std::log10(std::fabs(value)))) - 2;
}

}  // namespace

std::variant<FindAnswer, std::string> findInRun(const std::vector<SetRecord>& sets,
                                                const FindQuestion& question) {
  const bool level = question.target == FindQuestion::Target::level;
  // A nominal P for each test: every set holds a schedule of as many tests.
  const bool schedule = !sets.empty() && !sets[0].schedule.empty();
  for (const SetRecord& s : sets) {
    if (s.schedule.size() != sets[0].schedule.size()) {
      return std::string(
          "find needs sets that all have one nominal P for each test, or none, of as many tests");
    }
  }
  const auto run = automaticRun(sets);
  if (!run) {
    return std::string("find needs the sets of one automatic run, alone in the file; these ") +
           (sets.size() == 1 ? "are one set" : "are not one automatic run");
  }
  const int code = sets[1].autoCode;
  const Program program = sets[0].program;
  Parameter parameter = parameterOf(code, program);
  if (schedule && code == 1) parameter = {"p_final", "final nominal P", "final nominal P's", false};
  if (schedule && code != 1) {
    return std::string(
               "find does not take a run with a nominal P for each test (--nominal-p) that raised "
               "the ") +
           parameter.subject;
  }
  if (level && code != 1) {
    return "find --level needs a run that raised the nominal P's; this run raised the " +
           parameter.subject;
  }
  if (!level && code == 1) {
    return std::string("find --power needs a run that raised the maximum sample size or the ") +
           (program == Program::ruvm ? "shift" : "PB") + "; this run raised the nominal P's";
  }
  const bool allLevel = std::all_of(sets.begin(), sets.end(), isLevelSet);
  if (level && !allLevel) {
    return "find --level needs sets without a shift (type A, or PA = PB); this run has one: ask "
           "for --power";
  }
  if (!level && allLevel) {
    return "find --power needs sets with a shift (type B, or PB above PA); this run gives the "
           "level: ask "
           "for --level";
  }

  std::vector<ScanPoint> points;
  double experiments = 0;
  double fewest = 0;
  double most = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const auto& power = sets[i].overallPower.value;
    const auto& n = sets[i].experiments.value;
    if (!power || !n) return "set " + std::to_string(i + 1) + " gives no overall power to fit";
    points.push_back({run->values[i], *power / 100, std::floor(*n)});
    experiments += std::floor(*n);
    fewest = i == 0 ? std::floor(*n) : std::min(fewest, std::floor(*n));
    most = std::max(most, std::floor(*n));
  }
  const MonotoneFit fit = fitNondecreasing(points);
  if (fit.value.size() < 2)
    return std::string("the run's sets all have one ") + parameter.subject +
           ": there is no scan to fit";

  const std::string what = level ? "level" : "power";
  const double target = question.percent / 100;
  const auto found = findOnFit(fit, target);
  const std::string scan = shown(fit.value.front()) + " to " + shown(fit.value.back());
  if (!found) {
    const int place = thirdDigitPlace(100 * std::max(fit.fitted.front(), fit.fitted.back()));
    return "an overall " + what + " of " + shown(question.percent) +
           " % lies outside the scan: the fitted " + what + " runs from " +
           shown(roundAt(100 * fit.fitted.front(), place, 0)) + " % to " +
           shown(roundAt(100 * fit.fitted.back(), place, 0)) + " % over " + parameter.plural + " " +
           scan;
  }

  // The figures: a sample size as the whole number it takes (the interval's
  // ends likewise, up), else three significant digits, the interval rounded
  // outwards at the same decimal.
  const int place = parameter.whole ? 0 : thirdDigitPlace(found->value);
  const double value = roundAt(found->value, place, parameter.whole ? 1 : 0);
  std::optional<double> lower;
  std::optional<double> upper;
  if (found->lower) lower = roundAt(*found->lower, place, parameter.whole ? 1 : -1);
  if (found->upper) upper = roundAt(*found->upper, place, 1);
  // An end widened to a scanned value is that value, as the scan shows it.
  if (found->coarse && found->lower == found->coarse->first) lower = found->coarse->first;
  if (found->coarse && found->upper == found->coarse->second) upper = found->coarse->second;

  const std::string lowerText = lower ? shown(*lower) : "below " + shown(fit.value.front());
  const std::string upperText = upper ? shown(*upper) : "beyond " + shown(fit.value.back());
  const std::string setsText =
      std::to_string(sets.size()) + " sets of " +
      (fewest == most ? count(most) : count(fewest) + " to " + count(most)) + " experiments";
  FindAnswer answer;
  answer.line = std::string("The ") + (level ? "" : "smallest ") + parameter.subject +
                " for an overall " + what + " of " + shown(question.percent) + " % is " +
                shown(value) + (parameter.whole ? " per group" : "") + " (95 % interval " +
                lowerText + " to " + upperText + "), from a monotone fit to " + setsText +
                " with " + parameter.plural + " " + scan + ".\n";
  if (found->coarse) {
    const std::string between = "The scan is coarse between " + shown(found->coarse->first) +
                                " and " + shown(found->coarse->second);
    const std::string line = between + ": the interval is widened to them.";
    answer.coarse = (line.size() <= 79 ? line : between + ".") + "\n";
  }
  answer.csv =
      "target,percent,parameter,value,lower,upper,sets,experiments,scan_from,scan_to,coarse" +
      std::string(schedule ? ",factor,schedule" : "") + "\n" + what + "," +
      shown(question.percent) + "," + parameter.column + "," + shown(value) + "," +
      (lower ? shown(*lower) : "") + "," + (upper ? shown(*upper) : "") + "," +
      std::to_string(sets.size()) + "," + count(experiments) + "," + shown(fit.value.front()) +
      "," + shown(fit.value.back()) + "," + (found->coarse ? "true" : "false");
  if (schedule) {
    // Code 1 scales the first set's schedule by one factor: the schedule at
    // the found final P is that schedule times the found P over its own.
    const double factor = value / run->values[0];
    std::string ps;
    for (const Figure& each : sets[0].schedule) {
      const double p = factor * each.value.value_or(0);
      ps += (ps.empty() ? "" : ", ") + shown(roundAt(p, thirdDigitPlace(p), 0));
    }
    const std::string factorText = shown(roundAt(factor, thirdDigitPlace(factor), 0));
    const std::string line = "That is set 1's nominal P's times " + factorText + ": " + ps + ".";
    answer.schedule =
        (line.size() <= 79 ? line : "That is set 1's nominal P's times " + factorText + ".") + "\n";
    std::string commas = ps;
    std::erase(commas, ' ');
    answer.csv += "," + factorText + ",\"" + commas + "\"";
  }
  answer.csv += "\n";
  return answer;
}

}  // namespace ruvdat
