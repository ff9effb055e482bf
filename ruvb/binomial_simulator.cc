/*
 * Simulates experiments on observations of 0 and 1 by drawing how many 1's each group has in a
 * stretch of steps, not each observation. experimentKernel() reads the shares of 1's from the
 * set's draw tables, prepares the kernel with them and hands it out; run() then adds up the counts
 * stretch by stretch and tests the running totals. Because the shares come from the tables, a
 * change to the populations reaches the draws only through prepareGroups(). The remaining methods
 * raise PB from set to set and write the specification to screen, file and halted console.
 */
#include "ruvb/binomial_simulator.h"

#include <map>

#include "console/number_format.h"
#include "ruvb/ruv_dat_lines.h"
#include "simengine/engine_lines.h"
#include "simengine/ruv_dat_lines.h"
#include "simengine/t_statistic.h"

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

// The caller's `emit` takes any number of items, so one layout serves screen, file and halted
// console. The absent cell is worked out as 1 - P: a PA of 0.3 puts 0.7 beside it.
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

// Adds up the weight of the segments whose value is exactly 1 and divides by the table's total:
// one such segment of size 3 and weight 1 in a total of 10 gives 0.3. There is no share when the
// table can't be drawn from or holds a value besides 0 and 1.
std::optional<double> shareOfOnes(const simengine::DrawTable& table) {
  if (!simengine::canDraw(table)) return std::nullopt;
  std::uint64_t ones = 0;
  for (int i = 0; i < table.segmentCount; ++i) {
    const simengine::DrawTable::Segment& s = table.segments[static_cast<std::size_t>(i)];
    if (s.value == 1.0f)
      ones += static_cast<std::uint64_t>(s.size) * s.weight;
    else if (s.value != 0.0f)
      return std::nullopt;
  }
  return static_cast<double>(ones) / static_cast<double>(table.total);
}

// Has to cut the schedule as CountKernel::prepare() does. With 50 steps and tests at 20 and 40
// there are 3 stretches, the last one untested; without a test the whole schedule is one stretch,
// and no steps give 0.
int stretchesOf(const simengine::StepSchedule& schedule) {
  int stretches = 0;
  int last = 0;
  for (int s = 1; s <= schedule.steps; ++s) {
    if (schedule.testAt[static_cast<std::size_t>(s)]) {
      ++stretches;
      last = s;
    }
  }
  return stretches + (last < schedule.steps ? 1 : 0);
}

// Must come before run(), and again whenever the schedule or a share changes. Ten steps with tests
// at 3, 6 and 9 give stretches of length 3, 3, 3 and 1, but only four entries in draws_: A and B
// for length 3, then A and B for length 1.
void CountKernel::prepare(const simengine::StepSchedule& schedule, double shareA, double shareB) {
  stretches_.clear();
  draws_.clear();
  steps_ = schedule.steps;
  // The stretches of one length share their draws: a schedule has few
  // lengths (its spacing, and the rest before the final test and after the
  // last).
  std::map<int, std::size_t> drawOfLength;
  auto add = [&](int begin, int end, bool tested) {
    const int length = end - begin;
    // The index is taken before the pair is added, so it points at group A's draw; group B's is
    // the next one, which run() relies on.
    auto [at, added] = drawOfLength.try_emplace(length, draws_.size());
    if (added) {
      draws_.emplace_back(length, shareA);
      draws_.emplace_back(length, shareB);
    }
    stretches_.push_back({end, tested, at->second});
  };
  int last = 0;
  for (int s = 1; s <= steps_; ++s) {
    if (!schedule.testAt[static_cast<std::size_t>(s)]) continue;
    add(last, s, true);
    last = s;
  }
  // The steps after the last test decide nothing but still count in the totals, so they need a
  // stretch too.
  if (last < steps_) add(last, steps_, false);
}

// Draws A before B in each stretch, through to the last even after a rejection. Changing that
// order would change the results a given stream produces.
void CountKernel::run(const simengine::SetWork& work, simengine::KeyedStream& stream,
                      simengine::ExperimentOutcome& out, simengine::CheckPointCall check) const {
  int onesA = 0, onesB = 0;
  int rejectedAt = 0, lastTested = 0, futilityAt = 0;
  for (const Stretch& stretch : stretches_) {
    check();
    onesA += draws_[stretch.draw](stream);
    onesB += draws_[stretch.draw + 1](stream);
    // Only the testing ends with a rejection; this stretch's counts are already added. A futility
    // stop doesn't end it, so a later test can still reject.
    if (rejectedAt > 0 || !stretch.tested) continue;
    lastTested = stretch.end;
    const double a = onesA, b = onesB;
    // The counts run from step 1, and serve both as sums and as sums of squares: three 1's give 3
    // for each.
    const simengine::TTestOutcome test = simengine::tTest(
        simengine::StepSums{a, b, a, b}, stretch.end,
        work.critical[static_cast<std::size_t>(stretch.end)], work.requireMeasurableDifference);
    if (test.significant)
      rejectedAt = stretch.end;
    else if (work.schedule.futility && futilityAt == 0 &&
             simengine::futilityStop(work, stretch.end, test))
      futilityAt = stretch.end;
  }
  // The control of method's figures of all steps of the experiment: a 1's
  // square is 1, and a group's largest observation is 1 where it holds a 1,
  // its smallest 0 where it holds a 0.
  simengine::ObservationTotals totals;
  // Without steps, group() would report a largest value of 0 and a smallest of 1, so the totals
  // keep their initial state.
  if (steps_ > 0) {
    auto group = [this](simengine::GroupTotals& g, int ones) {
      g.sum = ones;
      g.sumSq = ones;
      g.max = ones > 0 ? 1.0f : 0.0f;
      g.min = ones < steps_ ? 0.0f : 1.0f;
    };
    group(totals.a, onesA);
    group(totals.b, onesB);
  }
  out.totals = totals;
  out.rejectedAt = rejectedAt;
  out.lastTested = lastTested;
  out.futilityAt = futilityAt;
}

const simengine::SimulatorRules& BinomialSimulator::rules() const { return kRules; }

// Returns null unless each group is drawn from its own table of 0's and 1's, with no logarithm and
// nothing added to B. The kernel belongs to the simulator and the next call prepares it anew, so
// an earlier pointer then sees the new set.
const simengine::ExperimentKernel* BinomialSimulator::experimentKernel(
    const simengine::SetWork& work) {
  const std::optional<double> a = shareOfOnes(work.groups.tableA);
  const std::optional<double> b = shareOfOnes(work.groups.tableB);
  if (!a || !b || work.groups.bothFromTableA || work.groups.logOfDraws || work.groups.addToB)
    return nullptr;
  kernel_.prepare(work.schedule, *a, *b);
  return &kernel_;
}

void BinomialSimulator::prepareGroups(simengine::GroupRule& rule) const {
  rule.tableA = simengine::makeDrawTable(populations.populationA);
  rule.tableB = simengine::makeDrawTable(populations.populationB);
  rule.bothFromTableA = false;
  rule.logOfDraws = false;
  rule.addToB = false;
  rule.addB = 0;
}

// Returns false once PB exceeds 1, as when 0.9 is raised by 0.2; PB then keeps the raised value,
// while the difference and population B stay those of the previous set.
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

// Gives the rounded figure that population B was built from, not the running PB.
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

// The short form ends after the title line, but the table in the other part is written whatever
// `full` says.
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
