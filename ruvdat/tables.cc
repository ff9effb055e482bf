/*
 * Turns the sets read from a RUV.DAT file into two CSV tables, one row per set or one row per
 * tested step, and adds theoretical figures to the file's own. For the normal theory power, a
 * set's shift is divided by the standard deviation of the values it draws, and the result goes
 * with the scheduled tests to groupSequentialPower. A figure that cannot be computed travels as an
 * empty optional and ends as an empty field, so the columns stay aligned. Nothing is kept between
 * calls.
 */
#include "ruvdat/tables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "console/code_page.h"
#include "console/number_format.h"
#include "ruvdat/decimal_text.h"
#include "ruvdat/normal_theory.h"
#include "ruvdat/set_figures.h"

namespace ruvdat {
namespace {

// Mean and mean square of a value uniform on [a, b], or of its logarithm.
struct Moments {
  double mean;
  double square;
};

// Needs a < b, and a > 0 under the logarithm. The plain case on [1, 3] gives mean 2 and square
// 13/3, hence variance 13/3 - 4 = 1/3.
Moments uniformMoments(double a, double b, bool logarithm) {
  if (!logarithm) return {(a + b) / 2, (a * a + a * b + b * b) / 3};
  // On a relatively tiny interval the differences below would cancel to rounding noise and be
  // divided by almost nothing, so the interval counts as the single point a.
  if (b - a < 1e-12 * b) {
    const double l = std::log(a);
    return {l, l * l};
  }
  // Antiderivatives of log x and of its square; their difference over [a, b] divided by the length
  // is the mean.
  auto first = [](double x) { return x * std::log(x) - x; };
  auto second = [](double x) {
    const double l = std::log(x);
    return x * (l * l - 2 * l + 2);
  };
  return {(first(b) - first(a)) / (b - a), (second(b) - second(a)) / (b - a)};
}

// The standard deviation of the values an RUVM set draws: uniform within
// each interval (as far as it lies inside the range the candidates are
// spread over), each interval weighted by its proportion and its length.
std::optional<double> scaleDeviation(const SetRecord& set, bool logarithm) {
  double weight = 0;
  double mean = 0;
  double square = 0;
  for (const ScaleInterval& i : set.intervals) {
    double low = i.low;
    double high = i.high;
    if (set.hasRange) {
      low = std::max(low, set.minimum);
      high = std::min(high, set.maximum);
    }
    // Written as negations so that a NaN is skipped too. Intervals wholly outside the range drop
    // out here, before the logarithm check, so they cannot spoil the set.
    if (!(high > low) || !(i.proportion > 0)) continue;
    // A drawn interval reaching zero or below has no logarithm, which leaves the whole set without
    // a deviation.
    if (logarithm && !(low > 0)) return std::nullopt;
    // The proportion acts as a height, not as the interval's total share: width 2 at .1 weighs as
    // much as width 1 at .2.
    const double w = i.proportion * (high - low);
    const Moments m = uniformMoments(low, high, logarithm);
    weight += w;
    mean += w * m.mean;
    square += w * m.square;
  }
  if (!(weight > 0)) return std::nullopt;
  mean /= weight;
  const double variance = square / weight - mean * mean;
  // Rounding can bring the variance of a very narrow distribution to zero or below; the caller
  // divides by the root, so such a result is refused.
  if (!(variance > 0) || !std::isfinite(variance)) return std::nullopt;
  return std::sqrt(variance);
}

std::string percentText(double percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", percent);
  return text;
}

// A figure of ruvdat's own with `places` decimals, or an empty field.
std::string decimalsOrEmpty(const std::optional<double>& value, int places) {
  return value ? fixedDecimal(*value, places) : std::string();
}

// A share of the experiments in per cent as the file writes its powers.
std::string shareText(double percent) {
  std::string text = console::formatNumber(static_cast<float>(percent));
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  // Strips the padding blanks around the number; a text of blanks alone gives an empty field.
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

std::optional<double> figureValue(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The number must reach the end of the text, so "12x" is refused; an overflow comes back from
  // strtod as infinity and is refused as well.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> standardizedShift(const SetRecord& set) {
  if (set.program == Program::ruvb) {
    const auto pa = figureValue(set.pa);
    const auto pb = figureValue(set.pb);
    if (!pa || !pb) return std::nullopt;
    // With PA .2 and PB .4 this is (.16 + .24) / 2 = .2, and the shift becomes .2 / sqrt(.2),
    // about .447. PA and PB both 0 give no variance and so no result.
    const double variance = (*pa * (1 - *pa) + *pb * (1 - *pb)) / 2;
    if (!(variance > 0)) return std::nullopt;
    return (*pb - *pa) / std::sqrt(variance);
  }
  if (set.type != "B") return 0.0;
  const bool logarithm = set.transformation == "log";
  const auto shift = figureValue(logarithm ? set.enteredShift : set.shift);
  if (!shift) return std::nullopt;
  // Answered before the deviation is sought, so a zero shift needs no usable intervals.
  if (*shift == 0) return 0.0;
  const auto sd = scaleDeviation(set, logarithm);
  if (!sd) return std::nullopt;
  // A shift of .5 over a deviation of 1.4776 gives about .338.
  return *shift / *sd;
}

std::optional<double> normalTheoryPercent(const SetRecord& set) {
  const auto theta = standardizedShift(set);
  // The tests of the set's schedule: a final test that no experiment came
  // to still belongs to the design.
  const auto tests = scheduledTests(set);
  if (!theta || !tests || tests->empty()) return std::nullopt;
  // The two lists run in parallel: entry k of each belongs to the same test.
  std::vector<double> looks;
  std::vector<double> nominal;
  for (const StepTest& t : *tests) {
    looks.push_back(t.step);
    nominal.push_back(t.nominalP);
  }
  try {
    const double power = groupSequentialPower(looks, nominal, *theta);
    if (!std::isfinite(power)) return std::nullopt;
    return 100 * power;
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // A quote inside a quoted field is doubled: say "x" becomes "say ""x""". Line ends stay as
    // they are within the quotes.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string setsCsv(const std::vector<SetRecord>& sets) {
  // The column order here must match the order of the fields array below; nothing checks it at run
  // time.
  std::string out =
      "set,program,started,type,distribution,max_sample_size,interim_tests,p_interim,p_final,shift,"
      "pa,pb,"
      "transformation,experiments,overall_power,power_se,observed_shift,seed,normal_theory_power,"
      "expected_sample_size,expected_sample_size_se,normal_theory_expected_sample_size,exact_"
      "power\n";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const SetRecord& s = sets[i];
    std::string note;
    // The note is held in code page 437, while the CSV is written in UTF-8.
    console::appendUtf8FromCp437(note, s.distribution);
    const auto theory = normalTheoryPercent(s);
    const SetFigures figures = setFigures(s);
    // The file's figures are passed on as text, never through a double, so a seed such as
    // 18446744073709551615 keeps all its digits.
    const std::string fields[] = {std::to_string(i + 1),
                                  std::string(programName(s.program)),
                                  startedText(s),
                                  s.type,
                                  note,
                                  s.maxSampleSize,
                                  s.interimTests,
                                  s.pInterim,
                                  s.pFinal,
                                  s.shift,
                                  s.pa,
                                  s.pb,
                                  s.transformation,
                                  s.experiments,
                                  s.overallPower,
                                  s.powerStandardError,
                                  s.observedShift,
                                  s.seed,
                                  theory ? percentText(*theory) : std::string(),
                                  decimalsOrEmpty(figures.expectedSampleSize, 4),
                                  figures.expectedSampleSizeError
                                      ? plainDecimal(*figures.expectedSampleSizeError, 4)
                                      : std::string(),
                                  decimalsOrEmpty(figures.normalTheoryExpectedSampleSize, 4),
                                  decimalsOrEmpty(figures.exactPower, 4)};
    bool first = true;
    for (const std::string& f : fields) {
      if (!first) out += ',';
      first = false;
      out += csvField(f);
    }
    out += '\n';
  }
  return out;
}

std::string stepsCsv(const std::vector<SetRecord>& sets, std::optional<std::size_t> only) {
  std::string out = "set,step,p,t,power,cumulative_power,stopping_share,exact_cumulative_power\n";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // Sets are numbered from 1, so 0 or a number past the last set leaves just the header. The
    // check precedes setFigures, which spares the work for unwanted sets.
    if (only && *only != i + 1) continue;
    const SetFigures figures = setFigures(sets[i]);
    for (std::size_t k = 0; k < sets[i].steps.size(); ++k) {
      const TestedStep& s = sets[i].steps[k];
      // The lists of shares and exact powers may be shorter than the steps, or empty; a step
      // beyond their end gets an empty field.
      const std::string stopping =
          k < figures.stopping.size() ? shareText(figures.stopping[k]) : std::string();
      const std::string exact = k < figures.exactCumulative.size()
                                    ? fixedDecimal(figures.exactCumulative[k], 4)
                                    : std::string();
      out += std::to_string(i + 1) + ',' + csvField(s.step) + ',' + csvField(s.p) + ',' +
             csvField(s.t) + ',' + csvField(s.power) + ',' + csvField(s.cumulativePower) + ',' +
             stopping + ',' + exact + '\n';
    }
  }
  return out;
}

}  // namespace ruvdat
