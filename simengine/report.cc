#include "simengine/report.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "console/failure_text.h"
#include "simengine/engine_lines.h"
#include "simengine/ruv_dat_lines.h"

namespace simengine {
namespace {

/// A figure for a screen or file: a value that has none (no observation to
/// average) is shown as 0, and -0 as 0.
float shown(double value) {
  if (!std::isfinite(value) || value == 0) return 0;
  return static_cast<float>(value);
}

/// In place of the report's pointer to the file, where the report could not
/// be written there.
constexpr std::string_view kReportLostText =
    "  ### The report of this simulation could not be written to 'RUV.DAT'.";

}  // namespace

float powerStandardError(float overallPower, float experiments) {
  const float p = overallPower * 0.01f;
  const float variance = p * (1 - p) / experiments;
  return shown(std::sqrt(variance) * 100);
}

float countStandardError(std::int64_t significant, float experiments) {
  const double p = static_cast<double>(significant) / experiments;
  return shown(std::sqrt(p * (1 - p) / experiments) * 100);
}

SetSummary summarizeSet(const SetTotals& totals, const SetWork& work, const SetDescription& spec) {
  SetSummary s;
  const bool ran = totals.experimentsRun > 0;
  const int steps = work.schedule.steps;
  // The power up to a step and the overall power come from the whole count
  // of experiments significant so far, rounded once: a sum of the rounded
  // step powers would drift (a set in which every experiment is significant
  // would show 99.99999 % with an error of 2.4E-04).
  std::int64_t significant = 0;
  for (int k = 1; k <= steps; ++k) {
    const auto at = static_cast<std::size_t>(k);
    significant += totals.rejections[at];
    s.stepPower[at] =
        ran ? shown(static_cast<float>(totals.rejections[at]) * 100 / spec.experiments) : 0.0f;
    s.powerSoFar[at] =
        ran ? shown(static_cast<double>(significant) * 100 / spec.experiments) : 0.0f;
  }
  s.overallPower = steps >= 1 ? s.powerSoFar[static_cast<std::size_t>(steps)] : 0.0f;
  for (int k = 1; k <= steps; ++k) {
    const auto at = static_cast<std::size_t>(k);
    s.futilityShare[at] =
        ran ? shown(static_cast<double>(totals.futilityStops[at]) * 100 / spec.experiments) : 0.0f;
  }
  s.nonBindingPower =
      ran ? shown(static_cast<double>(totals.rejectedIgnoringFutility) * 100 / spec.experiments)
          : 0.0f;
  s.powerStandardError = ran ? countStandardError(significant, spec.experiments) : 0.0f;

  // The control of method over every observation of the set, also those
  // drawn after an experiment stopped.
  // The averages and deviations are worked out in double precision from the
  // double sums: an average rounded to a stored number first would leave
  // data far from zero (a scale moved by 100,000) without spread.
  const bool any = ran && steps >= 1;
  if (!any) return s;
  const GroupTotals& a = totals.observations.a;
  const GroupTotals& b = totals.observations.b;
  const float observations = spec.maxSampleSize * spec.experiments;
  const double meanA = a.sum / observations;
  const double meanB = b.sum / observations;
  s.averageA = shown(meanA);
  s.averageB = shown(meanB);
  s.observedShift = shown(s.averageB - s.averageA);
  const float denominator = spec.experiments * spec.maxSampleSize - 1;
  auto deviation = [&](const GroupTotals& g, double mean) {
    if (!(denominator > 0)) return 0.0f;
    const double squares = g.sumSq - g.sum * mean;
    return squares > 0 ? shown(std::sqrt(squares / denominator)) : 0.0f;
  };
  s.sdA = deviation(a, meanA);
  s.sdB = deviation(b, meanB);
  s.maxA = a.max;
  s.minA = a.min;
  s.maxB = b.max;
  s.minB = b.min;
  return s;
}

void writeReport(SimulatorRun& run) {
  Simulator& simulator = run.simulator;
  const SimulatorRules& rules = simulator.rules();
  console::Console& con = run.console;
  const SetDescription& spec = run.spec;
  const SetWork& work = run.engine.work;
  const SetTotals& totals = run.engine.totals;
  const SetProgress& progress = run.engine.progress;
  CompletedSet& last = run.engine.lastCompleted;
  const SetSummary s = summarizeSet(totals, work, spec);
  console::LinesTogether block(run.results);
  EngineLines lines(run);

  lines.file(ruv_dat::kEndOfSetText, con.timeText(),
             Templated{ruv_dat::kIndexTemplate, run.performanceIndex});
  lines.file(Templated{ruv_dat::kHoursUsedTemplate, progress.minutesUsed / 60});
  lines.file(Templated{ruv_dat::kMinutesUsedTemplate, progress.minutesUsed});
  if (rules.blankAfterMinutes) lines.file(" ");
  lines.clearScreen();
  lines.screen("  XXX End of set at: ", con.timeText(),
               Templated{"  Performance Index of set: ###.#", run.performanceIndex});
  lines.screen("                    *** Result of simulation ***");
  lines.screen("  Number of simulations in set:", spec.experiments);
  lines.file(" ");
  lines.file(ruv_dat::kResultTitle);
  lines.file(" ");

  for (int k = 1; k <= work.schedule.steps; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const float step = static_cast<float>(k);
    if (totals.tested[at]) {
      const float p = work.schedule.nominalP[at];
      if (std::isfinite(work.critical[at])) {
        lines.file(ruv_dat::kStepText, step, ruv_dat::kStepPText, p, ruv_dat::kStepTText,
                   work.critical[at], ruv_dat::kStepPowerText, s.stepPower[at],
                   ruv_dat::kStepCumulativeText, s.powerSoFar[at]);
      } else {
        lines.file(ruv_dat::kStepText, step, ruv_dat::kStepPText, p, ruv_dat::kStepNoTText,
                   ruv_dat::kStepPowerText, s.stepPower[at], ruv_dat::kStepCumulativeText,
                   s.powerSoFar[at]);
      }
      if (work.schedule.futilityP[at] > 0) {
        lines.file(ruv_dat::kFutilityStepText, s.futilityShare[at], ruv_dat::kFutilityTText,
                   work.futilityT[at]);
      }
    } else {
      lines.file(ruv_dat::kStepText, step, ruv_dat::kStepNoTestText);
    }
  }
  lines.screen("  *** Overall Power of run (Pct.):", s.overallPower);
  lines.file(ruv_dat::kOverallPowerText, s.overallPower);
  last.overallPower = s.overallPower;
  lines.screen("      St. error of Power:", s.powerStandardError);
  lines.file(ruv_dat::kStandardErrorText, s.powerStandardError);
  if (work.schedule.futility) {
    lines.screen("      Power, futility not followed:", s.nonBindingPower);
    lines.file(ruv_dat::kNonBindingPowerText, s.nonBindingPower);
  }
  lines.screen("      Number of interim tests: ", spec.interimTests);
  spec.schedule.writePs(TwoPsLine::zoned("      Critical P's (interim and final):"),
                        [&lines](const auto&... items) { lines.screen(items...); });
  spec.schedule.writePs(TwoPsLine::zoned(ruv_dat::kReportPsText),
                        [&lines](const auto&... items) { lines.file(items...); });

  lines.screen("      Observed Shift:", s.observedShift);

  lines.file(ruv_dat::kControlHeading);
  simulator.controlHeadLines(run);
  lines.file(ruv_dat::kAverageAText, s.averageA);
  lines.file(ruv_dat::kAverageBText, s.averageB);
  simulator.controlShiftLines(run);
  lines.file(ruv_dat::kObservedShiftText, s.observedShift);
  lines.file(ruv_dat::kExtremesAText, s.maxA, ruv_dat::kExtremesGap, s.minA);
  lines.file(ruv_dat::kExtremesBText, s.maxB, ruv_dat::kExtremesGap, s.minB);
  lines.file(ruv_dat::kDeviationAText, s.sdA);
  lines.file(ruv_dat::kDeviationBText, s.sdB);
  lines.file(ruv_dat::kNormalEnd);
  // The report is in the file before the screen points to it: a report that
  // cannot be written (a full disk) is said so, in place of the pointer.
  const int lost = block.end();
  if (lost != 0) {
    lines.screen(kReportLostText);
    con.fail(console::failureText(lost, false, false));
  }
  lines.screen(rules.seeFileText);
  lines.screen("  Normal end of run.");

  last.shift = simulator.currentShift();
  last.schedule = spec.schedule;
  last.maxSampleSize = spec.maxSampleSize;
}

}  // namespace simengine
