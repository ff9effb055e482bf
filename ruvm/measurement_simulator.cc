/*
 * Supplies the engine with what is particular to RUVM: its texts and rules, how groups A and B are
 * drawn, how the shift is raised between automatic sets, and the lines describing a set on screen
 * and in the file. The distribution, transformation, type and shift are public state filled in
 * before a set runs. Log-scale shifts rest on distribution.logMean, so computeStatistics must have
 * run since the limits last changed.
 */
#include "ruvm/measurement_simulator.h"

#include <cmath>

#include "console/number_format.h"
#include "ruvm/ruv_dat_lines.h"
#include "simengine/engine_lines.h"
#include "simengine/ruv_dat_lines.h"

namespace ruvm {
namespace {

using simengine::EngineLines;
using simengine::writeLine;
using simengine::Zone;

using ruv_dat::kLogTransformation;
using ruv_dat::kNoTransformation;

constexpr simengine::SimulatorRules kRules{
    .specifyingText = ruv_dat::kSpecifyingText,
    .screenPs = simengine::TwoPsLine::gapped("  Critical P's (interim - final):", " - "),
    .experimentsText = ruv_dat::kExperimentsText,
    .autoFileBlockShort = false,
    .haltShowsProgress = true,
    .otherCodesStartAuto = false,
    .autoCodeLine2 = "  #           Shift of group B: 2",
    .autoCodeLine3 = "  #           Max. sample size: 3",
    .positiveIncrementOnly = false,
    .startText = ruv_dat::kStartText,
    .runningLine = "  Program RUVM - simulation running...",
    .leftText = "  Simulations left in set:",
    .haltTitle = "  XXX Simulations temporarily halted.",
    .haltPowerText = "      Overall Power estimate:",
    .blankAfterMinutes = true,
    .seeFileText = "  ### See file 'RUV.DAT' for details of this simulation.",
    .sampleSizeLimit = 100,
    .autoScreenLine = "  XXX Auto mode: Starting next set of simulations!",
    .autoFileLine = ruv_dat::kAutoFileLine,
    .requireMeasurableDifference = false,
};

}  // namespace

const simengine::SimulatorRules& MeasurementSimulator::rules() const { return kRules; }

// Moves the mean on the raw scale and takes the difference of the logarithms. With e^logMean = 4
// and shift 1 this is ln 5 - ln 4, about .223. If e^logMean + shift is 0 or below, the logarithm
// is not finite and the result is 0.
float MeasurementSimulator::logShift() const {
  const float logMean = distribution.logMean;
  const float moved = std::log(std::exp(logMean) + shift) - logMean;
  return std::isfinite(moved) ? moved : 0.0f;
}

void MeasurementSimulator::prepareGroups(simengine::GroupRule& rule) const {
  rule.tableA = simengine::makeDrawTable(distribution);
  // Both groups share one table, so they differ in distribution only by what is added to B.
  rule.bothFromTableA = true;
  rule.logOfDraws = transformation.logarithm();
  rule.addToB = simulationType != "A";
  // Reads logOfDraws, so that must be set first. Adding on the log scale multiplies the raw
  // observation: in the example of 4 moved to 5, by 1.25.
  rule.addB = rule.logOfDraws ? logShift() : shift;
}

bool MeasurementSimulator::raiseCodeTwo(float increment) {
  // Only the first raise copies shift; later ones build on raisedShift, so a shift set elsewhere
  // after that is not picked up. Keeping the unrounded sum apart stops the rounding for display
  // from piling up over the sets.
  if (!shiftRaising) {
    shiftRaising = true;
    raisedShift = shift;
  }
  raisedShift = raisedShift + increment;
  // The set runs with the shift as its blocks show it, as typed.
  shift = console::asShown(raisedShift);
  // Under the logarithm the shift moves the log-scale mean: it needs
  // e^logMean + shift above 0.
  if (transformation.logarithm()) {
    const float mean = std::exp(distribution.logMean) + raisedShift;
    // Written as a negation so that a mean that is not a number is refused too. With e^logMean = 4
    // and shift 1, increments of -2 give means 3 and 1, then -1, which returns false. By then
    // shift already holds the refused value.
    if (!(mean > 0)) return false;
  }
  return true;
}

// Called once for each part of the block: the head describes the distribution, any other part the
// type, shift and transformation. The shift appears as specified, also under the logarithm.
void MeasurementSimulator::specificationScreen(simengine::SimulatorRun& run,
                                               simengine::BlockPart part) {
  const simengine::IntervalDistribution& d = distribution;
  EngineLines lines(run);
  if (part == simengine::BlockPart::head) {
    lines.screen("  Distribution:");
    lines.screen("  ", d.shapeNote);
    lines.screen("  Theoretical mean value - S.D.: ", d.mean, " - ", d.sd);
    lines.screen("  Minimum - maximum:", d.minimum, " - ", d.maximum);
    return;
  }
  lines.screen("  Type of simulation:", simulationType);
  lines.screen("  Shift specified:", shift);
  lines.screen(transformation.logarithm() ? kLogTransformation : kNoTransformation);
}

// The file's counterpart of specificationScreen, with the tabulation of intervals added to the
// head. The last parameter is ignored, so the block is the same whether or not a full one is asked
// for.
void MeasurementSimulator::specificationFile(simengine::SimulatorRun& run,
                                             simengine::BlockPart part, bool /*full*/) {
  const simengine::IntervalDistribution& d = distribution;
  EngineLines lines(run);
  if (part == simengine::BlockPart::head) {
    lines.file(ruv_dat::kDistributionText);
    lines.file(ruv_dat::kNoteIndent, d.shapeNote);
    lines.file(ruv_dat::kTabulationTitle);
    lines.file(" ");
    const int count = simengine::scaleIntervals(d);
    for (int i = 1; i <= count; ++i) {
      lines.file(ruv_dat::kIntervalText, static_cast<float>(i), ruv_dat::kLowHighText, d.limits[i],
                 d.limits[i + 1], Zone{}, ruv_dat::kProportionText, d.proportions[i]);
    }
    lines.file(" ");
    lines.file(ruv_dat::kMeanSdText, d.mean, ruv_dat::kRangeGap, d.sd);
    lines.file(ruv_dat::kMinMaxText, d.minimum, ruv_dat::kRangeGap, d.maximum);
    return;
  }
  lines.file(ruv_dat::kTypeText, simulationType);
  lines.file(ruv_dat::kShiftText, shift);
  lines.file(transformation.logarithm() ? kLogTransformation : kNoTransformation);
}

// Writes straight to the console, not through EngineLines. The heading and shape note share one
// line and the transformation is left out, which helps a halt screen that a test holds to 24
// lines.
void MeasurementSimulator::haltLines(simengine::SimulatorRun& run) {
  console::Console& con = run.console;
  const simengine::IntervalDistribution& d = distribution;
  writeLine(con, "  Distribution:", " ", d.shapeNote);
  writeLine(con, "  Theoretical mean value - S.D.: ", d.mean, " - ", d.sd);
  writeLine(con, "  Minimum - maximum:", d.minimum, " - ", d.maximum);
  writeLine(con, "  Type of simulation:", simulationType);
  writeLine(con, "  Shift specified:", shift);
}

void MeasurementSimulator::controlHeadLines(simengine::SimulatorRun& run) {
  EngineLines lines(run);
  lines.file(ruv_dat::kControlTypeText, simulationType);
  lines.file(transformation.logarithm() ? kLogTransformation : kNoTransformation);
}

void MeasurementSimulator::controlShiftLines(simengine::SimulatorRun& run) {
  EngineLines lines(run);
  // Gives the shift on the scale of the observations, so it can be set against the observed one:
  // in the golden test 1 against 5.498747 - 4.490052 = 1.008695.
  lines.file(ruv_dat::kEnteredShiftText, transformation.logarithm() ? logShift() : shift);
}

}  // namespace ruvm
