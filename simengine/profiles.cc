// The two simulators' profiles: RUVM's measurement data and RUVB's 0/1 data.

#include <cmath>

#include "simengine/engine.h"
#include "simengine/set_output.h"
#include "simengine/simulator_profile.h"

namespace simengine {
namespace {

// The two labels the specification output can end with; transformationLabel picks one, and both
// the screen and the file version of the RUVM specification use it.
constexpr std::string_view kNoTransformation = "  # No transformation of data.";
constexpr std::string_view kLogTransformation = "  # Logarithmic transformation of data.";

// Only code 2 counts as logarithmic; whatever else the specification holds is reported as no
// transformation. ruvmRaiseShift and ruvmPrepareGroups test for the same code, so a new
// transformation code has to be handled in all three places, or the label and the simulated data
// would disagree.
std::string_view transformationLabel(const SimulationSpec& spec) {
  return spec.transformation == 2 ? kLogTransformation : kNoTransformation;
}

// ---------------------------------------------------------------- RUVM

float ruvmEstimateIntervals(const SimulatorRun& run) { return run.distribution.intervalCount; }

// Shows the set on the screen before it runs. The intervals of the distribution are not listed
// here; ruvmSpecificationFile tabulates them.
void ruvmSpecificationScreen(SimulatorRun& run) {
  const IntervalDistribution& d = run.distribution;
  const SimulationSpec& spec = run.spec;
  // ruvmProfile() holds a pointer to this very function, but building the profile only stores the
  // pointer and does not call it, so there is no recursion.
  EngineLines lines(run, ruvmProfile());
  lines.screen("  Distribution:");
  lines.screen("  ", d.shapeNote);
  lines.screen("  Theoretical mean value - S.D.: ", d.mean, " - ", d.sd);
  lines.screen("  Minimum - maximum:", d.minimum, " - ", d.maximum);
  lines.screen("  Maximum sample size (steps) specified: ", spec.maxSampleSize);
  lines.screen("  Number of interim tests: ", spec.interimTests);
  lines.screen("  Critical P's (interim - final):", spec.criticalPInterim, " - ",
               spec.criticalPFinal);
  lines.screen("  Number of simulations in set specified:", spec.experiments);
  lines.screen("  Type of simulation:", spec.simulationType);
  lines.screen("  Shift specified:", spec.shift);
  lines.screen(transformationLabel(spec));
}

// Writes the same specification as the screen version to the file, with the table of intervals
// added. The wording of some labels differs between the two, so a text changed in one is not
// changed in the other.
void ruvmSpecificationFile(SimulatorRun& run) {
  const IntervalDistribution& d = run.distribution;
  const SimulationSpec& spec = run.spec;
  EngineLines lines(run, ruvmProfile());
  lines.file("  Distribution:");
  lines.file("  ", d.shapeNote);
  lines.file("           *** Tabulation of the ENTERed distribution ***");
  lines.file(" ");
  const int count = scaleIntervals(d);
  // Intervals are numbered from 1, and interval i lies between limits[i] and limits[i + 1]. With a
  // count of 3 the loop reads limits 1 to 4 and proportions 1 to 3, so there must be one more
  // limit than there are proportions.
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
  lines.file("  Type of simulation:", spec.simulationType);
  lines.file("  Shift specified:", spec.shift);
  lines.file(transformationLabel(spec));
}

// Writes directly to the console and not through EngineLines. The first lines come from the
// engine's latest result, the others from the distribution and the specification as they stand at
// the halt.
void ruvmHaltSetLines(SimulatorRun& run) {
  console::Console& con = run.console;
  const IntervalDistribution& d = run.distribution;
  const SimulationSpec& spec = run.spec;
  const SetResult& r = run.engine.result;
  writeLine(con, "  *** Simulation performed was number:", r.experimentNumber);
  writeLine(con, "  Simulations left in set:", r.experimentsLeft,
            "  Per cent done:", r.percentDone);
  writeLine(con, "  Distribution:", " ", d.shapeNote);
  writeLine(con, "  Theoretical mean value - S.D.: ", d.mean, " - ", d.sd);
  writeLine(con, "  Minimum - maximum:", d.minimum, " - ", d.maximum);
  writeLine(con, "  Type of simulation:", spec.simulationType);
  writeLine(con, "  Shift specified:", spec.shift);
  writeLine(con, "  Maximum sample size (steps) specified: ", spec.maxSampleSize);
  writeLine(con, "  Number of interim tests: ", spec.interimTests);
  writeLine(con, "  Critical P's (interim - final):", spec.criticalPInterim, " - ",
            spec.criticalPFinal);
  writeLine(con, "  Number of simulations in set specified:", spec.experiments);
}

// Reads the field that ruvmRaiseShift changes, so after a raise it gives the new shift.
float ruvmCurrentShift(const SimulatorRun& run) { return run.spec.shift; }

// Moves group B's shift on by the increment for the next set, and returns false if the logarithm
// cannot take the new shift. The sum is stored before the test, so the specification keeps the new
// shift even when the result is false.
bool ruvmRaiseShift(SimulatorRun& run) {
  run.spec.shift = run.spec.shift + run.engine.increment;
  // Under the logarithm the shift moves the log-scale mean: it needs
  // e^logMean + shift above 0.
  if (run.spec.transformation == 2) {
    // The increment may be negative for RUVM, so the sum can fall to 0 or below. With logMean 0, a
    // shift of -0.6 and an increment of -0.5, the shift becomes -1.1 and raised is 1 - 1.1 = -0.1,
    // which is refused.
    const float raised = std::exp(run.distribution.logMean) + run.spec.shift;
    // Written as a negated comparison so that a NaN is refused as well; raised <= 0 would let it
    // pass.
    if (!(raised > 0)) return false;
  }
  return true;
}

// Both groups draw from the same distribution, which is why the profile sets oneTable. They can
// differ only by what is added to group B.
void ruvmPrepareGroups(const SimulatorRun& run, GroupRule& rule) {
  rule.tableA = makeDrawTable(run.distribution);
  rule.tableB = rule.tableA;
  rule.logarithm = run.spec.transformation == 2;
  // Simulation type "A" leaves group B unshifted; every other type shifts it.
  rule.shiftB = run.spec.simulationType != "A";
  // With the logarithm the amount comes from the engine's logShift, not from the specified shift.
  // ruvmRaiseShift changes only the specified shift, so logShift must match it by the time this
  // runs.
  rule.addB = rule.logarithm ? run.engine.logShift : run.spec.shift;
}

// ---------------------------------------------------------------- RUVB

constexpr std::string_view kBinomialLine =
    "  Binomial, with observations '1' or '0' - 'factor present / absent.";

// Lays out the two populations as a table, calling emit once per line with a varying number of
// items. The callers pass generic lambdas, so one layout serves the screen, the file and the halt
// display.
template <class Emit>
void populationTable(const BinomialPopulations& b, Emit&& emit) {
  emit("                         Factor");
  emit("                  ..present  ..absent      Sum");
  emit("                  __________ __________");
  emit("                 |          |          |");
  // The sum is fixed text: the second figure is 1 minus the first, so a PA of 0.25 shows 0.25 and
  // 0.75.
  emit("  Population A   |", "   ", b.PA, "   |", "   ", 1.0f - b.PA, "   |  1.00");
  emit("                 |----------|----------|");
  emit("  Population B   |", "   ", b.PB, "   |", "   ", 1.0f - b.PB, "   |  1.00");
  emit("                 |__________|_________ |");
}

// A binomial population has just two classes, the proportions 1 and 2 that ruvbRaisePB shifts
// between, so the run is not consulted.
float ruvbEstimateIntervals(const SimulatorRun&) { return 2; }

void ruvbSpecificationScreen(SimulatorRun& run) {
  const SimulationSpec& spec = run.spec;
  EngineLines lines(run, ruvbProfile());
  lines.screen("  Distributions:");
  lines.screen(kBinomialLine);
  lines.screen(" ");
  populationTable(run.binomial, [&lines](const auto&... items) { lines.screen(items...); });
  lines.screen(" ");
  lines.screen("  Maximum sample size (steps) specified: ", spec.maxSampleSize);
  lines.screen("  Number of interim tests: ", spec.interimTests);
  lines.screen("  Critical P's (interim and final):", spec.criticalPInterim, Zone{},
               spec.criticalPFinal);
  lines.screen("  Number of simulations specified in set:", spec.experiments);
}

// A standardized shift in the file, or the text that says it has no value.
void standardizedShiftLine(EngineLines& lines, const char* label, float shift,
                           const IntervalDistribution& population) {
  if (hasStandardizedShift(population)) {
    lines.file(label, shift);
  } else {
    lines.file(label, kNoStandardizedShift);
  }
}

void ruvbSpecificationFile(SimulatorRun& run) {
  const SimulationSpec& spec = run.spec;
  const BinomialPopulations& b = run.binomial;
  EngineLines lines(run, ruvbProfile());
  lines.file("  Distributions:");
  // With start code 2 the file gets only the heading and the population table; the averages,
  // shifts and test settings are left out.
  if (run.engine.startCode != 2) {
    lines.file(kBinomialLine);
    lines.file("  Distribution A, Average and S.Dev.:", b.populationA.mean, b.populationA.sd);
    lines.file("  Distribution B, Average and S.Dev.:", b.populationB.mean, b.populationB.sd);
    lines.file("  Difference betw. means - 'Shift'=", b.meanDifference);
    // Each population is tested separately, so one line can show a figure while the other shows
    // the text.
    standardizedShiftLine(lines, "  Shift/S.D.(A) - 'Standardized shift, A':",
                          b.standardizedShiftA, b.populationA);
    standardizedShiftLine(lines, "  Shift/S.D.(B) - 'Standardized shift, B':",
                          b.standardizedShiftB, b.populationB);
    lines.file("  Maximum sample (steps) specified: ", spec.maxSampleSize);
    lines.file("  Number of interim tests: ", spec.interimTests);
    lines.file("  Critical P's (interim and final):", spec.criticalPInterim, Zone{},
               spec.criticalPFinal);
    lines.file("  Number of simulations specified in set:", spec.experiments);
  }
  lines.file(" ");
  populationTable(b, [&lines](const auto&... items) { lines.file(items...); });
  lines.file(" ");
}

// Shorter than RUVM's version: after the population table come only the sample size and the
// interim tests, without the critical P's or the number of simulations.
void ruvbHaltSetLines(SimulatorRun& run) {
  console::Console& con = run.console;
  con.printLine("  Distributions:");
  con.printLine(kBinomialLine);
  con.printLine(" ");
  populationTable(run.binomial, [&con](const auto&... items) { writeLine(con, items...); });
  con.printLine(" ");
  writeLine(con, "  Maximum sample size  -  interim tests: ", run.spec.maxSampleSize, Zone{},
            run.spec.interimTests);
}

// For RUVB the shift is the difference PB - PA, which ruvbRaisePB keeps up to date.
float ruvbCurrentShift(const SimulatorRun& run) { return run.binomial.meanDifference; }

// Raises the proportion 'present' in group B by moving the increment from class 1 to class 2, so
// that their sum stays the same. With PA 0.25, PB 0.5 and an increment of 0.25, PB and
// proportions[2] become 0.75, proportions[1] falls from 0.5 to 0.25 and the difference becomes
// 0.5. The average and S.D. of population B and the standardized shifts are not worked out again
// here.
bool ruvbRaisePB(SimulatorRun& run) {
  BinomialPopulations& b = run.binomial;
  const float increment = run.engine.increment;
  b.PB = b.PB + increment;
  b.populationB.proportions[2] = b.populationB.proportions[2] + increment;
  // A PB of exactly 1 is still accepted. Only the upper end is tested, which fits the profile's
  // positiveIncrementOnly. On false, PB and proportions[2] are already raised while proportions[1]
  // and the difference are not.
  if (b.PB > 1) return false;
  b.populationB.proportions[1] = b.populationB.proportions[1] - increment;
  b.meanDifference = b.PB - b.PA;
  return true;
}

// The groups differ through their own tables, so nothing is added to group B and no logarithm is
// taken.
void ruvbPrepareGroups(const SimulatorRun& run, GroupRule& rule) {
  rule.tableA = makeDrawTable(run.binomial.populationA);
  rule.tableB = makeDrawTable(run.binomial.populationB);
  rule.logarithm = false;
  rule.shiftB = false;
  rule.addB = 0;
}

}  // namespace

// The profile is built on the first call and the same object is returned from then on, so
// references to it stay valid while the program runs.
const SimulatorProfile& ruvmProfile() {
  // Designated initializers must follow the order in which SimulatorProfile declares its members;
  // a new entry has to go in at its declared place.
  static const SimulatorProfile profile{
      .specifyingText = "  *** RUVM - Specifying a set of simulations at: ",
      .estimateIntervals = ruvmEstimateIntervals,
      .estimateFactor = 2.3f,
      .specificationScreen = ruvmSpecificationScreen,
      .specificationFile = ruvmSpecificationFile,
      .otherCodesStartAuto = false,
      .autoCodeLine2 = "  #           Shift of group B: 2",
      .autoCodeLine3 = "  #           Max. sample size: 3",
      .positiveIncrementOnly = false,
      .startText = "  XXX Start of run (and set): ",
      .runningLine = "  Program RUVM - simulation running...",
      .leftText = "  Simulations left in set:",
      .haltTitle = "  XXX Simulations temporarily halted.",
      .haltSetLines = ruvmHaltSetLines,
      .haltPowerText = "      Overall Power estimate:",
      .currentShift = ruvmCurrentShift,
      .blankAfterMinutes = true,
      .seeFileText = "  ### See file 'RUV.DAT' for details of this simulation.",
      .typeLinesInControl = true,
      .raiseCodeTwo = ruvmRaiseShift,
      .sampleSizeLimit = 100,
      .autoScreenLine = "  XXX Auto mode: Starting next set of simulations!",
      .autoFileLine = "  XXX Chimp mode: Starting next set of simulations!",
      .prepareGroups = ruvmPrepareGroups,
      .binomialGuard = false,
      .oneTable = true,
  };
  return profile;
}

// Built once, like RUVM's profile. The behaviour differs in the hooks and in the switches: only
// positive increments, a sample size limit of 500 instead of 100, the binomial guard, and a table
// for each group.
const SimulatorProfile& ruvbProfile() {
  static const SimulatorProfile profile{
      .specifyingText = "  *** RUVB - Specifying a set of simulations at: ",
      .estimateIntervals = ruvbEstimateIntervals,
      .estimateFactor = 1,
      .specificationScreen = ruvbSpecificationScreen,
      .specificationFile = ruvbSpecificationFile,
      .otherCodesStartAuto = true,
      .autoCodeLine2 = "  #           Proportion 'present' in group B: 2",
      .autoCodeLine3 = "  #           Max Sample Size: 3",
      .positiveIncrementOnly = true,
      .startText = "  XXX Start of a set of simulations: ",
      .runningLine = "  Program RUVB - simulation running...",
      .leftText = "      Simulations left in set:",
      .haltTitle = "  XXX Simulation temporarily halted.",
      .haltSetLines = ruvbHaltSetLines,
      .haltPowerText = "      Overall Power estimate (Per cent):",
      .currentShift = ruvbCurrentShift,
      .blankAfterMinutes = false,
      .seeFileText = "  ### See file 'RUV.DAT' for more details of this simulation.",
      .typeLinesInControl = false,
      .raiseCodeTwo = ruvbRaisePB,
      .sampleSizeLimit = 500,
      .autoScreenLine = "  XXX Auto option: Starting next set of simulations!",
      .autoFileLine = "  XXX Auto option: Starting next set of simulations!",
      .prepareGroups = ruvbPrepareGroups,
      .binomialGuard = true,
      .oneTable = false,
  };
  return profile;
}

}  // namespace simengine
