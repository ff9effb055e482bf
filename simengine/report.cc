#include "simengine/report.h"

#include <cmath>
#include <limits>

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

}  // namespace

void updatePerformanceIndex(SimulatorRun& run) {
  const SetResult& r = run.engine.result;
  if (r.minutesUsed > 0 && r.experimentsRun > 0) {
    // One formula in double precision: an extreme old index or estimate
    // then still gives the index this machine has shown.
    const double index = static_cast<double>(run.performanceIndex) / (100.0 * r.minutesUsed) *
                         r.percentDone * run.engine.estimatedMinutesWide;
    if (std::isfinite(index) && index > 0 && index <= std::numeric_limits<float>::max() &&
        static_cast<float>(index) > 0) {
      run.performanceIndex = static_cast<float>(index);
    }
  }
}

void savePerformanceIndex(SimulatorRun& run) {
  checkPoint(run);
  console::TextFile file = run.console.openOutput("RUVFAC.DAT");
  file.printNumber(run.performanceIndex);
  file.newLine();
  file.closeFile();
}

float powerStandardError(float overallPower, float experiments) {
  const float p = overallPower * 0.01f;
  const float variance = p * (1 - p) / experiments;
  return shown(std::sqrt(variance) * 100);
}

void writeReport(SimulatorRun& run) {
  Simulator& simulator = run.simulator;
  const SimulatorRules& rules = simulator.rules();
  console::Console& con = run.console;
  const SimulationSpec& spec = run.spec;
  SetResult& r = run.engine.result;
  console::LinesTogether block(run.results);
  EngineLines lines(run);
  const bool ran = r.experimentsRun > 0;

  lines.file(ruv_dat::kEndOfSetText, con.timeText(),
             Templated{ruv_dat::kIndexTemplate, run.performanceIndex});
  lines.file(Templated{ruv_dat::kHoursUsedTemplate, r.minutesUsed / 60});
  lines.file(Templated{ruv_dat::kMinutesUsedTemplate, r.minutesUsed});
  if (rules.blankAfterMinutes) lines.file(" ");
  lines.clearScreen();
  lines.screen("  XXX End of set at: ", con.timeText(),
               Templated{"  Performance Index of set: ###.#", run.performanceIndex});
  lines.screen("                    *** Result of simulation ***");
  lines.screen("  Number of simulations in set:", spec.experiments);
  lines.file(" ");
  lines.file(ruv_dat::kResultTitle);
  lines.file(" ");

  const SetWork& work = run.engine.work;
  const int steps = work.schedule.steps;
  r.overallPower = 0;
  for (int k = 1; k <= steps; ++k) {
    const float power =
        ran ? shown(static_cast<float>(r.rejections[k]) * 100 / spec.experiments) : 0.0f;
    r.overallPower = r.overallPower + power;
    const float step = static_cast<float>(k);
    if (r.tested[k]) {
      const float p = work.schedule.nominalP[k];
      if (std::isfinite(work.critical[k])) {
        lines.file(ruv_dat::kStepText, step, ruv_dat::kStepPText, p, ruv_dat::kStepTText, work.critical[k],
                   ruv_dat::kStepPowerText, power, ruv_dat::kStepCumulativeText, r.overallPower);
      } else {
        lines.file(ruv_dat::kStepText, step, ruv_dat::kStepPText, p, ruv_dat::kStepNoTText,
                   ruv_dat::kStepPowerText, power, ruv_dat::kStepCumulativeText, r.overallPower);
      }
    } else {
      lines.file(ruv_dat::kStepText, step, ruv_dat::kStepNoTestText);
    }
  }
  lines.screen("  *** Overall Power of run (Pct.):", r.overallPower);
  lines.file(ruv_dat::kOverallPowerText, r.overallPower);
  r.lastOverallPower = r.overallPower;
  r.powerStandardError = ran ? powerStandardError(r.overallPower, spec.experiments) : 0.0f;
  lines.screen("      St. error of Power:", r.powerStandardError);
  lines.file(ruv_dat::kStandardErrorText, r.powerStandardError);
  lines.screen("      Number of interim tests: ", spec.interimTests);
  lines.screen("      Critical P's (interim and final):", spec.criticalPInterim, Zone{},
               spec.criticalPFinal);
  lines.file(ruv_dat::kReportPsText, spec.criticalPInterim, Zone{},
             spec.criticalPFinal);

  // The control of method over every observation of the set, also those
  // drawn after an experiment stopped.
  // The averages and deviations are worked out in double precision from the
  // double sums: an average rounded to a stored number first would leave
  // data far from zero (a scale moved by 100,000) without spread.
  const bool any = ran && steps >= 1;
  const float observations = spec.maxSampleSize * spec.experiments;
  const double meanA = r.sumA / observations;
  const double meanB = r.sumB / observations;
  const float averageA = any ? shown(meanA) : 0.0f;
  const float averageB = any ? shown(meanB) : 0.0f;
  const float observedShift = shown(averageB - averageA);
  const float denominator = spec.experiments * spec.maxSampleSize - 1;
  auto deviation = [&](double sum, double sumSq, double mean) {
    if (!any || !(denominator > 0)) return 0.0f;
    const double squares = sumSq - sum * mean;
    return squares > 0 ? shown(std::sqrt(squares / denominator)) : 0.0f;
  };
  const float sdA = deviation(r.sumA, r.sumSqA, meanA);
  const float sdB = deviation(r.sumB, r.sumSqB, meanB);
  lines.screen("      Observed Shift:", observedShift);
  lines.screen(rules.seeFileText);
  lines.screen("  Normal end of run.");

  lines.file(ruv_dat::kControlHeading);
  simulator.controlHeadLines(run);
  lines.file(ruv_dat::kAverageAText, averageA);
  lines.file(ruv_dat::kAverageBText, averageB);
  simulator.controlShiftLines(run);
  lines.file(ruv_dat::kObservedShiftText, observedShift);
  lines.file(ruv_dat::kExtremesAText, any ? r.maxA : 0.0f, ruv_dat::kExtremesGap, any ? r.minA : 0.0f);
  lines.file(ruv_dat::kExtremesBText, any ? r.maxB : 0.0f, ruv_dat::kExtremesGap, any ? r.minB : 0.0f);
  lines.file(ruv_dat::kDeviationAText, sdA);
  lines.file(ruv_dat::kDeviationBText, sdB);
  lines.file(ruv_dat::kNormalEnd);

  r.lastShift = simulator.currentShift();
  r.lastPInterim = spec.criticalPInterim;
  r.lastPFinal = spec.criticalPFinal;
  r.lastMaxSampleSize = spec.maxSampleSize;
}

}  // namespace simengine
