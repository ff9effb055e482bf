#include "ruvb/binomial_simulator.h"

#include "console/number_format.h"
#include "ruvb/ruv_dat_lines.h"
#include "simengine/engine_lines.h"
#include "simengine/ruv_dat_lines.h"

namespace ruvb {
namespace {

using simengine::EngineLines;
using simengine::writeLine;
using simengine::Zone;

constexpr simengine::SimulatorRules kRules{
    .specifyingText = ruv_dat::kSpecifyingText,
    .screenPs = simengine::TwoPsLine::zoned("  Critical P's (interim and final):"),
    .experimentsText = ruv_dat::kExperimentsText,
    .autoFileBlockShort = true,
    .haltShowsProgress = false,
    .otherCodesStartAuto = true,
    .autoCodeLine2 = "  #           Proportion 'present' in group B: 2",
    .autoCodeLine3 = "  #           Max Sample Size: 3",
    .positiveIncrementOnly = true,
    .startText = ruv_dat::kStartText,
    .runningLine = "  Program RUVB - simulation running...",
    .leftText = "      Simulations left in set:",
    .haltTitle = "  XXX Simulation temporarily halted.",
    .haltPowerText = "      Overall Power estimate (Per cent):",
    .blankAfterMinutes = false,
    .seeFileText = "  ### See file 'RUV.DAT' for more details of this simulation.",
    .sampleSizeLimit = 500,
    .autoScreenLine = ruv_dat::kAutoLine,
    .autoFileLine = ruv_dat::kAutoLine,
    .requireMeasurableDifference = true,
};

using ruv_dat::kBinomialLine;

template <class Emit>
void populationTable(const BinomialPopulations& b, Emit&& emit) {
  emit("                         Factor");
  emit("                  ..present  ..absent      Sum");
  emit("                  __________ __________");
  emit("                 |          |          |");
  emit(ruv_dat::kRowAText, ruv_dat::kCellOpen, b.PA, ruv_dat::kCellClose, ruv_dat::kCellOpen,
       1.0f - b.PA, ruv_dat::kRowEnd);
  emit("                 |----------|----------|");
  emit(ruv_dat::kRowBText, ruv_dat::kCellOpen, b.PB, ruv_dat::kCellClose, ruv_dat::kCellOpen,
       1.0f - b.PB, ruv_dat::kRowEnd);
  emit("                 |__________|_________ |");
}

// A standardized shift in the file, or the text that says it has no value.
void standardizedShiftLine(EngineLines& lines, std::string_view label, float shift,
                           const simengine::IntervalDistribution& population) {
  if (hasStandardizedShift(population)) {
    lines.file(label, shift);
  } else {
    lines.file(label, kNoStandardizedShift);
  }
}

}  // namespace

const simengine::SimulatorRules& BinomialSimulator::rules() const { return kRules; }

void BinomialSimulator::prepareGroups(simengine::GroupRule& rule) const {
  rule.tableA = simengine::makeDrawTable(populations.populationA);
  rule.tableB = simengine::makeDrawTable(populations.populationB);
  rule.bothFromTableA = false;
  rule.logOfDraws = false;
  rule.addToB = false;
  rule.addB = 0;
}

bool BinomialSimulator::raiseCodeTwo(float increment) {
  BinomialPopulations& b = populations;
  b.PB = b.PB + increment;
  if (b.PB > 1) return false;
  b.meanDifference = b.PB - b.PA;
  // PB goes on as raised and is shown so; population B is drawn as from PB
  // typed as shown, so that the set is the one a user gets who starts it
  // alone with the figures of its blocks.
  b.populationB = makePopulations(b.PA, console::asShown(b.PB)).populationB;
  return true;
}

float BinomialSimulator::codeTwoValue() const { return console::asShown(populations.PB); }

void BinomialSimulator::specificationScreen(simengine::SimulatorRun& run,
                                            simengine::BlockPart part) {
  EngineLines lines(run);
  if (part == simengine::BlockPart::head) {
    lines.screen("  Distributions:");
    lines.screen(kBinomialLine);
    lines.screen(" ");
    populationTable(populations, [&lines](const auto&... items) { lines.screen(items...); });
    lines.screen(" ");
  }
}

void BinomialSimulator::specificationFile(simengine::SimulatorRun& run, simengine::BlockPart part,
                                          bool full) {
  const BinomialPopulations& b = populations;
  EngineLines lines(run);
  if (part == simengine::BlockPart::head) {
    lines.file(ruv_dat::kDistributionsText);
    if (!full) return;
    lines.file(kBinomialLine);
    lines.file(ruv_dat::kPopulationAText, b.populationA.mean, b.populationA.sd);
    lines.file(ruv_dat::kPopulationBText, b.populationB.mean, b.populationB.sd);
    lines.file(ruv_dat::kDifferenceText, b.meanDifference);
    standardizedShiftLine(lines, ruv_dat::kStandardizedAText, b.standardizedShiftA, b.populationA);
    standardizedShiftLine(lines, ruv_dat::kStandardizedBText, b.standardizedShiftB, b.populationB);
    return;
  }
  lines.file(" ");
  populationTable(b, [&lines](const auto&... items) { lines.file(items...); });
  lines.file(" ");
}

void BinomialSimulator::haltLines(simengine::SimulatorRun& run) {
  console::Console& con = run.console;
  con.printLine("  Distributions:");
  con.printLine(kBinomialLine);
  con.printLine(" ");
  populationTable(populations, [&con](const auto&... items) { writeLine(con, items...); });
  con.printLine(" ");
}

}  // namespace ruvb
