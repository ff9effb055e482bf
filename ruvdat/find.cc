#include "ruvdat/find.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "ruvdat/decimal_text.h"
#include "ruvdat/monotone_fit.h"

namespace ruvdat {
namespace {

/// The raised parameter as find names it.
struct Parameter {
  std::string column;   ///< Its column in `ruvdat sets`.
  std::string subject;  ///< "nominal P", "maximum sample size", ...
  std::string plural;   ///< The scan's values: "nominal P", "maximum sample sizes", ...
  bool whole = false;   ///< A sample size: answered as a whole number.
};

// A code other than 1 or 3 falls through to the program's own effect parameter, so the caller
// passes only codes that automaticRun has accepted.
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
std::string shown(double value) { return trimmedFigure(static_cast<float>(value)); }

/// `value` rounded at the decimal `place` (10^place), up, down or nearest.
double roundAt(double value, int place, int direction) {
  const double unit = std::pow(10.0, place);
  const double units = value / unit;
  // The 1e-9 absorbs floating-point noise in the division: 60.0000000001 units rounded up stay 60
  // instead of becoming 61. Up and down mean towards plus and minus infinity.
  const double whole = direction > 0   ? std::ceil(units - 1e-9)
                       : direction < 0 ? std::floor(units + 1e-9)
                                       : std::round(units);
  return whole * unit;
}

/// The decimal place of the third significant digit of `value`.
int thirdDigitPlace(double value) {
  // For .00791 the logarithm is about -2.1, its floor -3 and the place -5, so roundAt keeps 791
  // units of .00001. Zero has no logarithm and gets a fixed place.
  return value == 0 ? -3 : static_cast<int>(std::floor(std::log10(std::fabs(value)))) - 2;
}

/// What a set of find's scan is made of, each as a refusal names it: the
/// raised parameter is one of the last three, everything else stays.
enum class Aspect {
  program,
  type,
  distribution,
  transformation,
  pa,
  interimTests,
  schedule,  ///< A nominal P for each test, and how many.
  pShape,    ///< The P's against the final P.
  p,
  shift,
  size,
};

std::string aspectName(Aspect aspect, Program program) {
  switch (aspect) {
    case Aspect::program:
      return "the program";
    case Aspect::type:
      return "the type (A or B)";
    case Aspect::distribution:
      return "the distribution";
    case Aspect::transformation:
      return "the transformation";
    case Aspect::pa:
      return "PA";
    case Aspect::interimTests:
      return "the number of interim tests";
    case Aspect::schedule:
      return "the number of nominal P's (--nominal-p)";
    case Aspect::pShape:
      return "the nominal P's against the final P";
    case Aspect::p:
      return "the nominal P's";
    case Aspect::shift:
      return program == Program::ruvm ? "the shift" : "PB";
    case Aspect::size:
      return "the maximum sample size";
  }
  return {};
}

/// Whether two figures are the same: the same value, or the same text
/// where one is no number.
bool same(const Figure& a, const Figure& b) {
  return a.value && b.value ? *a.value == *b.value : a.text == b.text;
}

/// Whether `x` and `y` agree to one part in a thousand (a P typed to four
/// significant digits, a schedule that single precision scaled).
bool near(double x, double y) {
  return std::fabs(x - y) <= 1e-3 * std::max(std::fabs(x), std::fabs(y));
}

/// The P's of a set other than its final P, in order.
std::vector<double> otherPs(const SetRecord& s) {
  std::vector<double> ps;
  if (!s.schedule.empty()) {
    for (std::size_t k = 0; k + 1 < s.schedule.size(); ++k)
      ps.push_back(s.schedule[k].value.value_or(0));
  } else if (s.interimTests.value.value_or(0) > 0) {
    ps.push_back(s.pInterim.value.value_or(0));
  }
  return ps;
}

/// Whether the P's of two sets are one family with the final P as its
/// parameter: each P the same multiple of the final P in both, or (two P's,
/// as an automatic run raises them by one increment) the same amount from it.
bool onePFamily(const SetRecord& a, const SetRecord& b) {
  const double fa = a.pFinal.value.value_or(0);
  const double fb = b.pFinal.value.value_or(0);
  const std::vector<double> pa = otherPs(a);
  const std::vector<double> pb = otherPs(b);
  if (pa.size() != pb.size() || !(fa > 0) || !(fb > 0)) return pa.size() == pb.size() && fa == fb;
  bool factor = true;
  bool amount = true;
  for (std::size_t k = 0; k < pa.size(); ++k) {
    factor = factor && near(pa[k] / fa, pb[k] / fb);
    amount = amount && std::fabs((fa - pa[k]) - (fb - pb[k])) <= 1e-3 * std::max(fa, fb);
  }
  return factor || (amount && a.schedule.empty());
}

bool sameDistribution(const SetRecord& a, const SetRecord& b) {
  if (a.intervals.size() != b.intervals.size()) return false;
  for (std::size_t i = 0; i < a.intervals.size(); ++i) {
    const ScaleInterval& x = a.intervals[i];
    const ScaleInterval& y = b.intervals[i];
    if (!same(x.low, y.low) || !same(x.high, y.high) || !same(x.proportion, y.proportion))
      return false;
  }
  return same(a.minimum, b.minimum) && same(a.maximum, b.maximum);
}

/// The aspects in which set b differs from set a.
std::vector<Aspect> differences(const SetRecord& a, const SetRecord& b) {
  std::vector<Aspect> d;
  if (a.program != b.program) return {Aspect::program};
  if (a.program == Program::ruvm) {
    if (a.type != b.type) d.push_back(Aspect::type);
    if (!sameDistribution(a, b)) d.push_back(Aspect::distribution);
    if (a.transformation != b.transformation) d.push_back(Aspect::transformation);
  } else if (!same(a.pa, b.pa)) {
    d.push_back(Aspect::pa);
  }
  if (!same(a.interimTests, b.interimTests)) d.push_back(Aspect::interimTests);
  if (a.schedule.size() != b.schedule.size()) {
    d.push_back(Aspect::schedule);
  } else if (!onePFamily(a, b)) {
    d.push_back(Aspect::pShape);
  }
  if (!same(a.pFinal, b.pFinal)) d.push_back(Aspect::p);
  // A set of type A has no shift, whatever the file kept of one.
  const bool shifted = a.program == Program::ruvb || (a.type == "B" && b.type == "B");
  if (shifted && !same(a.program == Program::ruvm ? a.shift : a.pb,
                       b.program == Program::ruvm ? b.shift : b.pb))
    d.push_back(Aspect::shift);
  if (!same(a.maxSampleSize, b.maxSampleSize)) d.push_back(Aspect::size);
  return d;
}

bool isRaised(Aspect a) { return a == Aspect::p || a == Aspect::shift || a == Aspect::size; }

/// "sets 1 and 3", "sets 1, 3 and 4".
std::string listed(const std::vector<std::size_t>& numbers) {
  std::string text;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    text += (k == 0 ? "" : k + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[k]);
  }
  return text;
}

/// The sets' one raised parameter as an automatic run's code (1 P's, 2
/// shift or PB, 3 maximum sample size; 0 none), or the refusal that names
/// what else differs and between which sets.
std::variant<int, std::string> raisedCode(const std::vector<const SetRecord*>& sets,
                                          const std::vector<std::size_t>& numbers) {
  const SetRecord& first = *sets[0];
  // Each aspect that differs, with the first set that differs in it.
  std::vector<std::pair<Aspect, std::size_t>> found;
  for (std::size_t k = 1; k < numbers.size(); ++k) {
    for (Aspect a : differences(first, *sets[k])) {
      const bool known =
          std::any_of(found.begin(), found.end(), [a](const auto& f) { return f.first == a; });
      if (!known) found.emplace_back(a, numbers[k]);
    }
  }
  std::sort(found.begin(), found.end());
  const auto raised =
      std::count_if(found.begin(), found.end(), [](const auto& f) { return isRaised(f.first); });
  if (raised <= 1 && raised == static_cast<long>(found.size())) {
    if (found.empty()) return 0;
    return found[0].first == Aspect::p ? 1 : found[0].first == Aspect::shift ? 2 : 3;
  }
  // Grouped by the set that differs from the first.
  std::string text = "find needs sets that differ in one parameter only (the nominal P's, the " +
                     std::string(first.program == Program::ruvm ? "shift" : "PB") +
                     " or the maximum sample size):";
  std::vector<std::size_t> others;
  for (const auto& f : found) {
    if (std::find(others.begin(), others.end(), f.second) == others.end())
      others.push_back(f.second);
  }
  std::sort(others.begin(), others.end());
  for (std::size_t k = 0; k < others.size(); ++k) {
    std::vector<std::string> names;
    for (const auto& f : found) {
      if (f.second == others[k]) names.push_back(aspectName(f.first, first.program));
    }
    std::string aspects;
    for (std::size_t n = 0; n < names.size(); ++n) {
      aspects += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
    }
    text +=
        (k == 0 ? " sets " : "; sets ") + listed({numbers[0], others[k]}) + " differ in " + aspects;
  }
  return text;
}

/// The value a set has of the raised parameter.
std::optional<double> raisedValue(const SetRecord& s, int code) {
  if (code == 1) return s.pFinal.value;
  if (code == 3) return s.maxSampleSize.value;
  return (s.program == Program::ruvm ? s.shift : s.pb).value;
}

/// The answer over `sets`, those of the file numbered `numbers` (counted
/// from 1, in order, each once); `givenSets` where they were listed, not
/// taken as the last automatic run.
std::variant<FindAnswer, std::string> findInNumbered(const std::vector<const SetRecord*>& sets,
                                                     const std::vector<std::size_t>& numbers,
                                                     bool givenSets, const FindQuestion& question) {
  const bool level = question.target == FindQuestion::Target::level;
  if (numbers.size() < 2)
    return std::string("find needs two sets or more: there is no scan to fit");

  const auto raised = raisedCode(sets, numbers);
  if (const auto* why = std::get_if<std::string>(&raised)) return *why;
  const int code = std::get<int>(raised);
  const Program program = sets[0]->program;
  const bool schedule = !sets[0]->schedule.empty();
  // How the answer names the sets: by the run they are, or by their numbers.
  const std::string these = givenSets ? "these sets differ in the " : "this run raised the ";
  if (code == 0) {
    return "the sets " + listed(numbers) + " differ in none of the nominal P's, the " +
           (program == Program::ruvm ? "shift" : "PB") +
           " and the maximum sample size: there is no scan to fit";
  }
  Parameter parameter = parameterOf(code, program);
  if (schedule && code == 1) parameter = {"p_final", "final nominal P", "final nominal P's", false};
  if (schedule && code != 1) {
    return std::string("find does not take sets with a nominal P for each test (--nominal-p) ") +
           "that differ in the " + parameter.subject;
  }
  if (level && code != 1) {
    return "find --level needs sets that differ in the nominal P's; " + these + parameter.subject;
  }
  if (!level && code == 1) {
    return std::string("find --power needs sets that differ in the maximum sample size or the ") +
           (program == Program::ruvm ? "shift" : "PB") + "; " + these + "nominal P's";
  }
  const bool allLevel =
      std::all_of(sets.begin(), sets.end(), [](const SetRecord* s) { return isLevelSet(*s); });
  if (level && !allLevel) {
    return "find --level needs sets without a shift (type A, or PA = PB); these have one: ask "
           "for --power";
  }
  if (!level && allLevel) {
    return "find --power needs sets with a shift (type B, or PB above PA); these give the "
           "level: ask for --level";
  }

  std::vector<ScanPoint> points;
  double experiments = 0;
  double fewest = 0;
  double most = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const auto& power = sets[i]->overallPower.value;
    const auto& n = sets[i]->experiments.value;
    const auto value = raisedValue(*sets[i], code);
    if (!power || !n || !value)
      return "set " + std::to_string(numbers[i]) + " gives no overall power to fit";
    points.push_back({*value, *power / 100, std::floor(*n)});
    experiments += std::floor(*n);
    fewest = i == 0 ? std::floor(*n) : std::min(fewest, std::floor(*n));
    most = std::max(most, std::floor(*n));
  }
  const MonotoneFit fit = fitNondecreasing(points);
  if (fit.value.size() < 2)
    return "the sets all have one " + parameter.subject + ": there is no scan to fit";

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
      (fewest == most ? fixedDecimal(most, 0)
                      : fixedDecimal(fewest, 0) + " to " + fixedDecimal(most, 0)) +
      " experiments";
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
      std::to_string(sets.size()) + "," + fixedDecimal(experiments, 0) + "," +
      shown(fit.value.front()) + "," + shown(fit.value.back()) + "," +
      (found->coarse ? "true" : "false");
  if (schedule) {
    // Code 1 scales the first set's schedule by one factor: the schedule at
    // the found final P is that schedule times the found P over its own.
    const double factor = value / sets[0]->pFinal.value.value_or(value);
    std::string ps;
    for (const Figure& each : sets[0]->schedule) {
      const double p = factor * each.value.value_or(0);
      ps += (ps.empty() ? "" : ", ") + shown(roundAt(p, thirdDigitPlace(p), 0));
    }
    const std::string factorText = shown(roundAt(factor, thirdDigitPlace(factor), 0));
    const std::string times =
        "That is set " + std::to_string(numbers[0]) + "'s nominal P's times " + factorText;
    const std::string line = times + ": " + ps + ".";
    answer.schedule = (line.size() <= 79 ? line : times + ".") + "\n";
    std::string commas = ps;
    std::erase(commas, ' ');
    answer.csv += "," + factorText + ",\"" + commas + "\"";
  }
  answer.csv += "\n";
  return answer;
}

/// Where there is no automatic run to take.
std::string noAutomaticRun() {
  return "find needs an automatic run or the sets to take (--sets); the file holds no automatic "
         "run";
}

/// The numbers in order, each once.
std::vector<std::size_t> inOrderOnce(std::vector<std::size_t> numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

std::vector<std::size_t> lastAutomaticRun(const std::vector<SetRecord>& sets) {
  std::size_t last = sets.size();
  while (last > 0 && sets[last - 1].autoCode == 0) --last;
  if (last == 0) return {};
  std::size_t first = last - 1;
  while (first > 0 && sets[first].autoCode != 0) --first;
  std::vector<std::size_t> numbers;
  for (std::size_t n = first + 1; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

std::variant<FindAnswer, std::string> findInSets(const std::vector<SetRecord>& file,
                                                 std::vector<std::size_t> numbers,
                                                 const FindQuestion& question) {
  const bool givenSets = !numbers.empty();
  if (!givenSets) {
    numbers = lastAutomaticRun(file);
    if (numbers.empty()) return noAutomaticRun();
  }
  numbers = inOrderOnce(std::move(numbers));
  std::vector<const SetRecord*> sets;
  for (std::size_t n : numbers) sets.push_back(&file[n - 1]);
  return findInNumbered(sets, numbers, givenSets, question);
}

FindKeeper::FindKeeper(std::vector<std::size_t> numbers)
    : wanted_(inOrderOnce(std::move(numbers))) {}

void FindKeeper::take(SetRecord&& set, std::size_t number) {
  if (!wanted_.empty()) {
    if (std::binary_search(wanted_.begin(), wanted_.end(), number))
      kept_.push_back({number, std::move(set)});
    return;
  }
  // A run is a set the automatic mode did not make followed by those it
  // made after it (a file may also begin inside one). A set made by hand
  // waits aside as the start of a run that may follow; a later run
  // replaces the one kept.
  if (set.autoCode == 0) {
    start_ = NumberedSet{number, std::move(set)};
    afterAutomatic_ = false;
    return;
  }
  if (!afterAutomatic_) {
    kept_.clear();
    if (start_) kept_.push_back(std::move(*start_));
    start_.reset();
  }
  kept_.push_back({number, std::move(set)});
  afterAutomatic_ = true;
}

std::size_t FindKeeper::held() const { return kept_.size() + (start_ ? 1 : 0); }

std::variant<FindAnswer, std::string> FindKeeper::answer(const FindQuestion& question) const {
  const bool givenSets = !wanted_.empty();
  if (!givenSets && kept_.empty()) return noAutomaticRun();
  std::vector<std::size_t> numbers;
  std::vector<const SetRecord*> sets;
  for (const NumberedSet& each : kept_) {
    numbers.push_back(each.number);
    sets.push_back(&each.set);
  }
  return findInNumbered(sets, numbers, givenSets, question);
}

}  // namespace ruvdat
