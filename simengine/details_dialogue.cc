#include "simengine/details_dialogue.h"

#include "console/rounding.h"
#include "simengine/ask_until_valid.h"
#include "simengine/data_files.h"
#include "simengine/detail_ranges.h"
#include "simengine/end_screen.h"
#include "simengine/engine.h"

namespace simengine {
namespace {

/// The nominal P of the interim tests and of the final test.
void askTwoPs(SimulatorRun& run, const DetailsTexts& texts) {
  console::Console& con = run.console;
  SetDescription& spec = run.spec;
  // A negative P has no critical value: it is refused like one above 0.1.
  float interimP = spec.schedule.interimP();
  for (;;) {
    con.printLine("  ### Below: Nominal P must be <= 0.1 - !");
    if (!texts.interimPWithoutInterimTests && spec.interimTests == 0) break;
    const float p = con.askNumber(texts.interimPPrompt, "p-interim");
    if (p == 0) endScreen(run);
    if (isNominalP(p)) {
      interimP = p;
      break;
    }
  }
  const float finalP = askUntilValid(run, texts.finalPPrompt, isNominalP, "p-final");
  spec.schedule = LookSchedule::ofTwoPs(interimP, finalP);
}

/// The maximum sample size and the number of interim tests, and the step of
/// a single one, into run.spec; false for more interim tests than
/// observations.
bool askSizeAndTests(SimulatorRun& run, const DetailsTexts& texts, const LookSchedule& schedule) {
  console::Console& con = run.console;
  SetDescription& spec = run.spec;
  // Above 10000, not whole, or 1 (no degree of freedom for the t-test): the
  // line and the question again; a size at which the schedule's tests are
  // not all made, with the line that says so.
  float maxSampleSize = 0;
  for (;;) {
    con.printLine(texts.sizeRuleLine);
    maxSampleSize = con.askNumber("  ? ENTER maximum sample size >", "maximum-sample-size");
    if (maxSampleSize < 1) endScreen(run);
    if (!isMaxSampleSize(maxSampleSize)) continue;
    if (schedule.heldBy(maxSampleSize)) break;
    writeSizeRule(con, schedule.listedTests(),
                  nearestSizesHolding(schedule.listedTests(), maxSampleSize));
  }

  con.printLine("  ### Below, enter NUMBER OF INTERIM TESTS...");
  con.printLine("  If number of interim tests is set = maximum sample size,");
  con.printLine("  a 'clean' (not group/R.S.T) sequential experiment is simulated!");
  // A negative or fractional number of tests has no schedule: the prompt
  // again; with a nominal P for each test, any number but one less than the
  // tests with the line that says so.
  float interimTests = 0;
  for (;;) {
    interimTests = con.askNumber("  ? ENTER number >", "interim-tests");
    if (const auto needed = schedule.interimTestsNeeded(); needed && interimTests != *needed) {
      writeInterimTestsRule(con, schedule.listedTests());
      continue;
    }
    if (interimTests > maxSampleSize) return false;
    if (isWholeCount(interimTests)) break;
  }
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;

  if (interimTests != 1) {
    spec.interimStep = testSpacing(maxSampleSize, interimTests);
  } else {
    con.printLine("  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.");
    spec.interimStep = askInterimTestStep(con, maxSampleSize, schedule.interimTestBeforeFinal());
  }
  return true;
}

}  // namespace

float testSpacing(float maxSampleSize, float interimTests) {
  return console::roundHalfEven(maxSampleSize / (interimTests + 1));
}

bool askTestDetails(SimulatorRun& run, const DetailsTexts& texts,
                    const std::function<void()>& beforePs) {
  console::Console& con = run.console;
  SetDescription& spec = run.spec;
  if (texts.clearScreen)
    con.clearScreen();
  else
    con.printLine(" ");
  con.printLine("  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...");
  con.printLine(" ");
  // With a nominal P for each test the P's are not asked, and the tests are
  // those of the schedule. The set's P's change only with the last answer
  // about them: going back keeps them.
  const LookSchedule schedule = LookSchedule::ofEachTest(run.options.nominalP);
  // Looks at chosen steps give the maximum sample size and the interim
  // tests, which are then not asked.
  const std::vector<float>& looks = run.options.looks;
  if (!looks.empty()) {
    spec.maxSampleSize = looks.back();
    spec.interimTests = static_cast<float>(looks.size() - 1);
    spec.interimStep = looks.front();
  } else if (!askSizeAndTests(run, texts, schedule)) {
    return false;
  }

  if (beforePs) beforePs();
  if (schedule.asksPs())
    askTwoPs(run, texts);
  else
    spec.schedule = schedule;
  spec.schedule = spec.schedule.withLooks(looks, run.options.futilityP);
  // A negative or fractional number of experiments is asked again.
  spec.experiments = askUntilValid(run, texts.experimentsPrompt, isWholeCount, "experiments");
  return true;
}

void runSimulator(SimulatorRun& run, const std::function<void()>& opening,
                  const std::function<void()>& details) {
  startUp(run);
  opening();
  for (;;) {
    details();
    // F9 means nothing before the set starts: a press noticed so far must not
    // halt the set at its first check point.
    run.console.discardInterruptKey();
    specifySet(run);
  }
}

}  // namespace simengine
