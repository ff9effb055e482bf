#include "simengine/engine.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "console/number_format.h"
#include "console/rounding.h"
#include "simengine/detail_ranges.h"
#include "simengine/end_screen.h"
#include "simengine/engine_lines.h"
#include "simengine/keyed_stream.h"
#include "simengine/performance_index.h"
#include "simengine/report.h"
#include "simengine/ruv_dat_lines.h"
#include "simengine/set_loop.h"
#include "simengine/set_pilot.h"
#include "simengine/time_estimate.h"

namespace simengine {
namespace {

/// A date of the console, mm-dd-yyyy, as year-month-day.
std::string isoDate(const std::string& monthDayYear) {
  if (monthDayYear.size() != 10) return monthDayYear;
  return monthDayYear.substr(6, 4) + "-" + monthDayYear.substr(0, 2) + "-" +
         monthDayYear.substr(3, 2);
}

/// The automatic options: which parameter to raise, and by how much.
void askAutoOptions(SimulatorRun& run) {
  AutomaticRun& a = run.engine.automatic;
  const SimulatorRules& rules = run.simulator.rules();
  EngineLines lines(run);
  lines.clearScreen();
  lines.screen(" ");
  lines.screen("  # You have selected the 'Auto' option. Then, at each new start, an");
  lines.screen("  # increment may be added to one out of the three main parameters.");
  lines.screen("  # Below, codes: To increase at each new start...");
  lines.screen("  #           P value: 1");
  lines.screen(rules.autoCodeLine2);
  lines.screen(rules.autoCodeLine3);
  if (run.options.until) {
    lines.screen("  # The run ends with the first set whose value reaches", *run.options.until);
  }
  for (;;) {
    const float code = lines.askNumber("  ? ENTER code >", "auto");
    if (code == 0) endScreen(run);
    if (code < 0 || code > 3) continue;
    a.code = AutoCode::of(code);
    break;
  }
  // The maximum sample size stays whole: a fractional one is never reached
  // by a step, and its final test would never be made.
  const auto suits = [&a](float increment) {
    return a.code.kind != AutoCode::Kind::maxSampleSize || std::trunc(increment) == increment;
  };
  if (!rules.positiveIncrementOnly) {
    // An increment of 0 would run the same set again and again without end.
    for (;;) {
      const float increment = lines.askNumber("  ? ENTER Increment >", "increment");
      if (increment == 0 || !suits(increment)) continue;
      a.increment = increment;
      return;
    }
  }
  for (;;) {
    lines.screen("  # Increment is amount to add to variable at each new start.");
    lines.screen("  # Note that the simulations start after next input!");
    const float increment = lines.askNumber("  ? ENTER Increment >", "increment");
    if (increment == 0) endScreen(run);
    if (increment < 0 || !suits(increment)) continue;
    a.increment = increment;
    return;
  }
}

/// The start question; false for Redo.
bool askStart(SimulatorRun& run) {
  StartCode& start = run.engine.automatic.start;
  EngineLines lines(run);
  lines.screen("  # Below: 'Auto': When a set of simulations is complete,");
  lines.screen("    the program starts another set without user intervention.");
  for (;;) {
    const float code =
        lines.askNumber("  ? ENTER to *START* - One set: 1, Auto: 2, Redo: 3 >", "start");
    if (code == 0) endScreen(run);
    if (code == 3) {
      start = {StartCode::Kind::redo, code};
      return false;
    }
    if (code == 1) {
      start = {StartCode::Kind::oneSet, code};
      return true;
    }
    if (code == 2 || (run.simulator.rules().otherCodesStartAuto && code > 0 && code < 3)) {
      start = {code == 2 ? StartCode::Kind::automatic : StartCode::Kind::automaticAsking, code};
      askAutoOptions(run);
      return true;
    }
  }
}

/// Raises the parameter of the automatic mode; false when a limit is passed
/// and the automatic sets end. The sums go on as raised, and the set runs
/// with each as its blocks show it (console::asShown), which is what a user
/// types who starts that set alone: from its seed it then gives the same
/// report. The figures shown and the limits are those of the sums.
bool raiseForNextSet(SimulatorRun& run) {
  AutomaticRun& e = run.engine.automatic;
  SetDescription& spec = run.spec;
  if (e.code.kind == AutoCode::Kind::ownParameter) return run.simulator.raiseCodeTwo(e.increment);
  if (!e.raising) {
    e.raising = true;
    e.pRaise.begin(spec.schedule);
    e.raisedSize = spec.maxSampleSize;
  }
  if (e.code.kind == AutoCode::Kind::maxSampleSize) {
    // With an end of the user's own the sizes go on up to the largest one
    // the dialogue takes; without it, to the simulator's own ceiling.
    const float limit = run.options.until ? static_cast<float>(kLargestMaxSampleSize)
                                          : run.simulator.rules().sampleSizeLimit;
    const bool startedAbove = e.raisedSize > limit;
    e.raisedSize = e.raisedSize + e.increment;
    spec.maxSampleSize = console::asShown(e.raisedSize);
    // Looks at chosen steps go up with the size, in proportion.
    spec.schedule.scaleLooksTo(spec.maxSampleSize);
    // One observation per group leaves the t-test no degree of freedom; a
    // schedule needs room for all its tests.
    if (!spec.schedule.heldBy(spec.maxSampleSize)) return false;
    if (e.raisedSize > limit) {
      // A run that began above the ceiling would otherwise end without a
      // word after its first set.
      if (startedAbove && !run.options.until) {
        EngineLines(run).screen("  XXX Auto sets end above a max. sample size of " +
                                std::to_string(static_cast<int>(limit)) +
                                ": --until sets the end.");
      }
      return false;
    }
    return e.raisedSize >= 2;
  }
  return e.pRaise.raise(spec.schedule, e.increment, spec.interimTests);
}

/// The value that automatic mode raises, as the current set runs with it:
/// the final P for code 1 (and any code that acts as 1), the simulator's own
/// for code 2, the maximum sample size for code 3.
float raisedValue(const SimulatorRun& run) {
  switch (run.engine.automatic.code.kind) {
    case AutoCode::Kind::ownParameter:
      return run.simulator.codeTwoValue();
    case AutoCode::Kind::maxSampleSize:
      return run.spec.maxSampleSize;
    case AutoCode::Kind::pValues:
      break;
  }
  return run.spec.schedule.finalP();
}

/// The set just run reached the end given by --until: its raised value is
/// at or past it in the direction the increment goes.
bool untilReached(const SimulatorRun& run) {
  if (!run.options.until) return false;
  const float value = raisedValue(run);
  const float until = *run.options.until;
  return run.engine.automatic.increment > 0 ? value >= until : value <= until;
}

/// The next automatic set, or the end screen.
void continueOrEnd(SimulatorRun& run) {
  EngineState& e = run.engine;
  SetDescription& spec = run.spec;
  if (e.automatic.start.kind == StartCode::Kind::oneSet) endScreen(run);
  // A set of fewer than one experiment runs none, and no increment changes
  // that: further automatic sets would only repeat it without end.
  if (e.totals.experimentsRun == 0) endScreen(run);
  if (untilReached(run) || !raiseForNextSet(run)) endScreen(run);
  // Each set of the run has a seed of its own, derived from the one before,
  // so that any of them can be replayed alone.
  e.seed.current = followingSeed(e.seed.current);
  if (spec.schedule.chosenSteps().empty())
    spec.interimStep = console::roundHalfEven(spec.maxSampleSize / (spec.interimTests + 1));
  else
    spec.interimStep = spec.schedule.chosenSteps().front();
  const SimulatorRules& rules = run.simulator.rules();
  console::LinesTogether block(run.results);
  EngineLines lines(run);
  lines.screen(" ");
  lines.screen(rules.autoScreenLine);
  const AutomaticRun& a = e.automatic;
  lines.screen("  XXX Code is:", a.code.typed, Zone{}, "   Increment:", a.increment);
  lines.screen(" ");
  lines.file(" ");
  lines.file(rules.autoFileLine);
  lines.file(ruv_dat::kCodeIsText, a.code.typed, Zone{}, ruv_dat::kIncrementText, a.increment);
  lines.file(" ");
}

/// Sets shorter than this, by the model, are estimated by the model alone:
/// a pilot would take a good part of their time.
constexpr double kPilotAtLeast = 0.1;

/// The set's estimated seconds. The model's: the set's time on the machine
/// of index 1, divided by this machine's index. Where the clock times work
/// and the set is not short, a pilot measures the set's own work instead,
/// and the model, divided by the index, adds what the pilot cannot see.
/// The parts are kept, for the index to learn from.
double estimatedSeconds(SimulatorRun& run) {
  SetEstimate& estimate = run.engine.estimate;
  const SetLoad load = setLoad(run);
  const double index = static_cast<double>(run.performanceIndex);
  const double model = baselineSeconds(load) / index;
  estimate.modelMinutesWide = model / 60;
  estimate.pilotMinutesWide = 0;
  estimate.unseenMinutesWide = 0;
  if (!(model >= kPilotAtLeast)) return model;
  SetLoad one = load;
  one.experiments = 1;
  one.threads = 1;
  one.everyBlock = false;
  const std::optional<double> measured = pilotSeconds(run, load, baselineSeconds(one) / index);
  if (!measured) return model;
  const double unseen = unseenByPilotSeconds(load, *measured * index) / index;
  estimate.pilotMinutesWide = *measured / 60;
  estimate.unseenMinutesWide = unseen / 60;
  return *measured + unseen;
}

/// The specification block of a set with its time estimate; false for Redo.
bool specifyOneSet(SimulatorRun& run) {
  console::Console& con = run.console;
  EngineState& e = run.engine;
  Simulator& simulator = run.simulator;
  const SimulatorRules& rules = simulator.rules();
  // The specification block and the start line stay together in the file
  // (the start question lets other programs write while it waits).
  console::LinesTogether block(run.results);
  EngineLines lines(run);

  // In double precision, so that no huge set passes the range of a stored
  // number on the way.
  const double hours = estimatedSeconds(run) / 3600;
  const bool storable = std::fabs(hours) * 60 <= std::numeric_limits<float>::max();
  SetEstimate& estimate = e.estimate;
  estimate.hours = storable ? static_cast<float>(hours) : std::numeric_limits<float>::infinity();
  estimate.minutes = estimate.hours * 60;
  estimate.minutesWide = storable ? static_cast<double>(estimate.minutes) : hours * 60;

  lines.file(" ");
  lines.file(ruv_dat::kRuleLine);
  lines.file(rules.specifyingText, con.timeText());
  lines.file(" ");
  lines.clearScreen();
  lines.screen(" ");
  lines.screen(rules.specifyingText, con.timeText());
  lines.screen(" ");
  // The set's seed is the last line of the set's block, on the screen and in
  // RUV.DAT: with it and the same answers the set runs again to the same
  // report.
  const std::string seedLine = std::string(ruv_dat::kSeedText) + std::to_string(e.seed.current);
  const SetDescription& spec = run.spec;
  const auto screenLine = [&lines](const auto&... items) { lines.screen(items...); };
  const auto fileLine = [&lines](const auto&... items) { lines.file(items...); };
  simulator.specificationScreen(run, BlockPart::head);
  lines.screen("  Maximum sample size (steps) specified: ", spec.maxSampleSize);
  lines.screen("  Number of interim tests: ", spec.interimTests);
  spec.schedule.writePs(rules.screenPs, screenLine);
  spec.schedule.writeLooks(screenLine);
  lines.screen(rules.experimentsText, spec.experiments);
  simulator.specificationScreen(run, BlockPart::tail);
  lines.screen(seedLine);
  const bool full =
      !(rules.autoFileBlockShort && e.automatic.start.kind == StartCode::Kind::automatic);
  simulator.specificationFile(run, BlockPart::head, full);
  if (full) {
    lines.file(ruv_dat::kMaxSampleText, spec.maxSampleSize);
    lines.file(ruv_dat::kInterimTestsText, spec.interimTests);
    spec.schedule.writePs(TwoPsLine::zoned(ruv_dat::kCriticalPsText), fileLine);
    spec.schedule.writeLooks(fileLine);
    lines.file(rules.experimentsText, spec.experiments);
  }
  simulator.specificationFile(run, BlockPart::tail, full);
  lines.file(seedLine);
  // The file also gives the date, which the times of day of the set's lines
  // leave out.
  lines.file(std::string(ruv_dat::kDateText) + isoDate(con.dateText()));
  if (storable) {
    lines.screen(Templated{"  \xAF\xAF\xAF Est'd HOURS needed to run specified set: ###.##",
                           estimate.hours});
    lines.screen(Templated{"  \xAF\xAF\xAF Est'd MINUTES needed to run specified set: ###.##",
                           estimate.minutes});
  } else {
    // Beyond the range of the suite's numbers: said in words, never shown as
    // the largest number, which would read as a true estimate.
    lines.screen("  \xAF\xAF\xAF Est'd HOURS needed to run specified set: beyond 1E+38");
    lines.screen("  \xAF\xAF\xAF Est'd MINUTES needed to run specified set: beyond 1E+38");
  }
  lines.screen(" ");
  lines.file(" ");

  // Automatic sets of code 2 follow each other without the question.
  if (e.automatic.start.kind != StartCode::Kind::automatic && !askStart(run)) return false;

  lines.file(rules.startText, con.timeText());
  lines.screen(rules.startText, con.timeText());
  e.start.time = con.timeText();
  e.start.seconds = con.monotonicSeconds();
  lines.screen("  ...SIMULATION RUNNING...");
  return true;
}

}  // namespace

void specifySet(SimulatorRun& run) {
  EngineState& e = run.engine;
  run.console.discardInterruptKey();
  if (!e.seed.chosen) {
    // The first set's seed: given on the command line, else from the
    // system's entropy source, below the bound of the seeds chosen here.
    e.seed.current = run.options.seed ? *run.options.seed : chosenSeed(run.console.entropySeed());
    e.seed.chosen = true;
    // Until a set is complete, its figures on the halt screen are 0, its
    // P's in the form of the run's.
    e.lastCompleted.schedule = run.spec.schedule.cleared();
  }
  for (;;) {
    if (!specifyOneSet(run)) return;
    runSet(run);
    learnPerformanceIndex(run);
    writeReport(run);
    savePerformanceIndex(run);
    continueOrEnd(run);
  }
}

}  // namespace simengine
