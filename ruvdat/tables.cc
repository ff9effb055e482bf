#include "ruvdat/tables.h"

#include "console/code_page.h"
#include "console/number_format.h"
#include "ruvdat/decimal_text.h"
#include "ruvdat/set_figures.h"

namespace ruvdat {
namespace {

// A figure of ruvdat's own with `places` decimals, or an empty field.
std::string decimalsOrEmpty(const std::optional<double>& value, int places) {
  return value ? fixedDecimal(*value, places) : std::string();
}

// A share of the experiments in per cent as the file writes its powers.
std::string shareText(double percent) {
  std::string text = console::formatNumber(static_cast<float>(percent));
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The figures of a list as the file writes them, separated by blanks.
std::string figureList(const std::vector<Figure>& figures) {
  std::string text;
  for (const Figure& f : figures) text += (text.empty() ? "" : " ") + f.text;
  return text;
}

}  // namespace

FigureTexts figureTexts(const SetFigures& figures, std::size_t steps) {
  FigureTexts t;
  t.normalTheoryPower = decimalsOrEmpty(figures.normalTheoryPower, 4);
  t.expectedSampleSize = decimalsOrEmpty(figures.expectedSampleSize, 4);
  if (figures.expectedSampleSizeError)
    t.expectedSampleSizeError = plainDecimal(*figures.expectedSampleSizeError, 4);
  t.normalTheoryExpectedSampleSize = decimalsOrEmpty(figures.normalTheoryExpectedSampleSize, 4);
  t.exactPower = decimalsOrEmpty(figures.exactPower, 4);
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
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string setsCsv(const std::vector<SetRecord>& sets, ExactWork* work) {
  std::string out =
      "set,program,started,type,distribution,max_sample_size,interim_tests,p_interim,p_final,shift,"
      "pa,pb,"
      "transformation,experiments,overall_power,power_se,observed_shift,seed,normal_theory_power,"
      "expected_sample_size,expected_sample_size_se,normal_theory_expected_sample_size,exact_"
      "power,looks,futility_p,overall_power_futility_not_followed,"
      "normal_theory_power_futility_not_followed\n";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const SetRecord& s = sets[i];
    std::string note;
    console::appendUtf8FromCp437(note, s.distribution);
    const FigureTexts figures = figureTexts(setFigures(s, {.work = work, .number = i + 1}), 0);
    const std::string fields[] = {std::to_string(i + 1),
                                  std::string(programName(s.program)),
                                  startedText(s),
                                  s.type,
                                  note,
                                  s.maxSampleSize.text,
                                  s.interimTests.text,
                                  s.pInterim.text,
                                  s.pFinal.text,
                                  s.shift.text,
                                  s.pa.text,
                                  s.pb.text,
                                  s.transformation,
                                  s.experiments.text,
                                  s.overallPower.text,
                                  s.powerStandardError.text,
                                  s.observedShift.text,
                                  s.seed,
                                  figures.normalTheoryPower,
                                  figures.expectedSampleSize,
                                  figures.expectedSampleSizeError,
                                  figures.normalTheoryExpectedSampleSize,
                                  figures.exactPower,
                                  figureList(s.looks),
                                  figureList(s.futilityP),
                                  s.nonBindingPower.text,
                                  decimalsOrEmpty(normalTheoryNonBindingPercent(s), 4)};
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

std::string stepsCsv(const std::vector<SetRecord>& sets, std::optional<std::size_t> only,
                     ExactWork* work) {
  std::string out =
      "set,step,p,t,power,cumulative_power,stopping_share,exact_cumulative_power,futility_share\n";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (only && *only != i + 1) continue;
    // The steps print no figure of normal theory.
    const FigureTexts figures =
        figureTexts(setFigures(sets[i], {.normalTheory = false, .work = work, .number = i + 1}),
                    sets[i].steps.size());
    for (std::size_t k = 0; k < sets[i].steps.size(); ++k) {
      const TestedStep& s = sets[i].steps[k];
      out += std::to_string(i + 1) + ',' + std::to_string(s.step) + ',' + csvField(s.p.text) + ',' +
             csvField(s.t.text) + ',' + csvField(s.power.text) + ',' +
             csvField(s.cumulativePower.text) + ',' + figures.stopping[k] + ',' +
             figures.exactCumulative[k] + ',' +
             (k < sets[i].futilityShares.size() ? csvField(sets[i].futilityShares[k].text)
                                                : std::string()) +
             '\n';
    }
  }
  return out;
}

}  // namespace ruvdat
