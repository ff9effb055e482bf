#include "ruvm/measurement_simulator.h"

#include <cmath>

#include "console/number_format.h"
#include "simengine/engine_lines.h"

namespace ruvm {
namespace {

using simengine::EngineLines;
using simengine::writeLine;
using simengine::Zone;

constexpr std::string_view kNoTransformation = "  # No transformation of data.";
constexpr std::string_view kLogTransformation = "  # Logarithmic transformation of data.";

constexpr simengine::SimulatorRules kRules{
    .specifyingText = "  *** RUVM - Specifying a set of simulations at: ",
    .estimateFactor = 2.3f,
    .otherCodesStartAuto = false,
    .autoCodeLine2 = "  #           Shift of group B: 2",
    .autoCodeLine3 = "  #           Max. sample size: 3",
    .positiveIncrementOnly = false,
    .startText = "  XXX Start of run (and set): ",
    .runningLine = "  Program RUVM - simulation running...",
    .leftText = "  Simulations left in set:",
    .haltTitle = "  XXX Simulations temporarily halted.",
    .haltPowerText = "      Overall Power estimate:",
    .blankAfterMinutes = true,
    .seeFileText = "  ### See file 'RUV.DAT' for details of this simulation.",
    .sampleSizeLimit = 100,
    .autoScreenLine = "  XXX Auto mode: Starting next set of simulations!",
    .autoFileLine = "  XXX Chimp mode: Starting next set of simulations!",
    .requireMeasurableDifference = false,
};

}  // namespace

const simengine::SimulatorRules& MeasurementSimulator::rules() const { return kRules; }

float MeasurementSimulator::logShift() const {
  const float logMean = distribution.logMean;
  const float moved = std::log(std::exp(logMean) + shift) - logMean;
  return std::isfinite(moved) ? moved : 0.0f;
}

void MeasurementSimulator::prepareGroups(simengine::GroupRule& rule) const {
  rule.tableA = simengine::makeDrawTable(distribution);
  rule.bothFromTableA = true;
  rule.logOfDraws = transformation == 2;
  rule.addToB = simulationType != "A";
  rule.addB = rule.logOfDraws ? logShift() : shift;
}

bool MeasurementSimulator::raiseCodeTwo(float increment) {
  if (!shiftRaising) {
    shiftRaising = true;
    raisedShift = shift;
  }
  raisedShift = raisedShift + increment;
  // The set runs with the shift as its blocks show it, as typed.
  shift = console::asShown(raisedShift);
  // Under the logarithm the shift moves the log-scale mean: it needs
  // e^logMean + shift above 0.
  if (transformation == 2) {
    const float mean = std::exp(distribution.logMean) + raisedShift;
    if (!(mean > 0)) return false;
  }
  return true;
}

void MeasurementSimulator::specificationScreen(simengine::SimulatorRun& run) {
  const simengine::IntervalDistribution& d = distribution;
  const simengine::SimulationSpec& spec = run.spec;
  EngineLines lines(run);
  lines.screen("  Distribution:");
  lines.screen("  ", d.shapeNote);
  lines.screen("  Theoretical mean value - S.D.: ", d.mean, " - ", d.sd);
  lines.screen("  Minimum - maximum:", d.minimum, " - ", d.maximum);
  lines.screen("  Maximum sample size (steps) specified: ", spec.maxSampleSize);
  lines.screen("  Number of interim tests: ", spec.interimTests);
  lines.screen("  Critical P's (interim - final):", spec.criticalPInterim, " - ",
               spec.criticalPFinal);
  lines.screen("  Number of simulations in set specified:", spec.experiments);
  lines.screen("  Type of simulation:", simulationType);
  lines.screen("  Shift specified:", shift);
  lines.screen(transformation == 2 ? kLogTransformation : kNoTransformation);
}

void MeasurementSimulator::specificationFile(simengine::SimulatorRun& run) {
  const simengine::IntervalDistribution& d = distribution;
  const simengine::SimulationSpec& spec = run.spec;
  EngineLines lines(run);
  lines.file("  Distribution:");
  lines.file("  ", d.shapeNote);
  lines.file("           *** Tabulation of the ENTERed distribution ***");
  lines.file(" ");
  const int count = simengine::scaleIntervals(d);
  for (int i = 1; i <= count; ++i) {
    lines.file("  Intv.#", static_cast<float>(i), " *Low/High:", d.limits[i], d.limits[i + 1],
               Zone{}, " *Proportion:", d.proportions[i]);
  }
  lines.file(" ");
  lines.file("  Theoretical mean value - S.D.: ", d.mean, " - ", d.sd);
  lines.file("  Minimum - maximum:", d.minimum, " - ", d.maximum);
  lines.file("  Maximum sample (steps) specified: ", spec.maxSampleSize);
  lines.file("  Number of interim tests: ", spec.interimTests);
  lines.file("  Critical P's (interim and final):", spec.criticalPInterim, Zone{},
             spec.criticalPFinal);
  lines.file("  Number of simulations in set specified:", spec.experiments);
  lines.file("  Type of simulation:", simulationType);
  lines.file("  Shift specified:", shift);
  lines.file(transformation == 2 ? kLogTransformation : kNoTransformation);
}

void MeasurementSimulator::haltSetLines(simengine::SimulatorRun& run) {
  console::Console& con = run.console;
  const simengine::IntervalDistribution& d = distribution;
  const simengine::SimulationSpec& spec = run.spec;
  const simengine::SetProgress& r = run.engine.progress;
  writeLine(con, "  *** Simulation performed was number:", r.experimentNumber);
  writeLine(con, "  Simulations left in set:", r.experimentsLeft,
            "  Per cent done:", r.percentDone);
  writeLine(con, "  Distribution:", " ", d.shapeNote);
  writeLine(con, "  Theoretical mean value - S.D.: ", d.mean, " - ", d.sd);
  writeLine(con, "  Minimum - maximum:", d.minimum, " - ", d.maximum);
  writeLine(con, "  Type of simulation:", simulationType);
  writeLine(con, "  Shift specified:", shift);
  writeLine(con, "  Maximum sample size (steps) specified: ", spec.maxSampleSize);
  writeLine(con, "  Number of interim tests: ", spec.interimTests);
  writeLine(con, "  Critical P's (interim - final):", spec.criticalPInterim, " - ",
            spec.criticalPFinal);
  writeLine(con, "  Number of simulations in set specified:", spec.experiments);
}

void MeasurementSimulator::controlHeadLines(simengine::SimulatorRun& run) {
  EngineLines lines(run);
  lines.file("  # Type of simulation:", simulationType);
  lines.file(transformation == 2 ? kLogTransformation : kNoTransformation);
}

void MeasurementSimulator::controlShiftLines(simengine::SimulatorRun& run) {
  EngineLines lines(run);
  lines.file("  # Entered Shift (after transformation):", transformation == 2 ? logShift() : shift);
}

}  // namespace ruvm
