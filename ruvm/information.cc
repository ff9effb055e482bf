/*
 * Takes a user from an entered interval distribution to the question on logarithmic
 * transformation. Each screen function returns the Step to run next: the tabulation leads to the
 * information screen, which goes on, back to the choice of distribution, or to the location
 * change, and that returns to the tabulation. They all work on run.measurement, so what is typed
 * here is what the simulator later draws from. Moving the location leaves the statistics behind;
 * the information screen computes them afresh on entry.
 */
#include "ruvm/information.h"

#include <cmath>
#include <string_view>

#include "ruvm/paging.h"
#include "ruvm/scale.h"
#include "ruvm/screens.h"
#include "simengine/ask_until_valid.h"
#include "simengine/end_screen.h"

namespace ruvm {

void computeStatistics(simengine::IntervalDistribution& d) {
  const int n = static_cast<int>(d.intervalCount);
  // Every limit is at least 0.5 (lower limit, width and moves are all
  // refused otherwise), so each has a logarithm.
  float mean = 0;
  float logMean = 0;
  for (int i = 1; i <= n; ++i) {
    mean = mean + (d.limits[i] + d.limits[i + 1]) * d.proportions[i] / 2;
    // This averages the logarithms of the two limits, which is not the logarithm of the midpoint;
    // MeasurementSimulator builds its log-scale shift on this value.
    logMean = logMean + (std::log(d.limits[i]) + std::log(d.limits[i + 1])) * d.proportions[i] / 2;
  }
  float variance = 0;
  // A second pass, since the deviations need the finished mean. Each interval counts as if all of
  // it lay at its midpoint, so the spread inside an interval adds nothing to sd.
  for (int i = 1; i <= n; ++i) {
    const float midpoint = (d.limits[i] + d.limits[i + 1]) / 2;
    const float deviation = midpoint - mean;
    variance = variance + deviation * (d.proportions[i] * deviation);
  }
  d.mean = mean;
  d.sd = std::sqrt(variance);
  d.logMean = logMean;
}

// The maximum is held apart from the last limit, so both are tested. An amount that is not a
// number fails the first comparison and is refused.
bool isLocationAmount(const simengine::IntervalDistribution& d, float amount) {
  const int n = static_cast<int>(d.intervalCount);
  return amount > 0 && d.limits[n + 1] + amount <= kLargestLimit &&
         d.maximum + amount <= kLargestLimit;
}

void moveLocation(simengine::IntervalDistribution& d, float amount) {
  d.minimum = d.minimum + amount;
  d.maximum = d.maximum + amount;
  // Moves every slot from 1 to the end of the array, also those past the last interval in use.
  // Slot 0 stays as it is, and lowerLimit is then read back from slot 1 so the two agree.
  for (std::size_t i = 1; i < d.limits.size(); ++i) d.limits[i] = d.limits[i] + amount;
  d.lowerLimit = d.limits[1];
}

namespace {

using console::Console;

constexpr std::string_view kEnterCode = "  ? ENTER CODE >";

}  // namespace

Step enteredScreen(MeasurementRun& run) {
  Console& con = run.console;
  con.clearScreen();
  printLines(con, {" ", "     *** Distribution SUCCESSFULLY ENTERed ***", " ",
                   "  YOU MAY NOW CHOOSE TO SEE TABULATION OF THE DISTRIBUTION."});
  for (;;) {
    const float code = con.askNumber(
        "  ? ENTER to continue (skip) 1, to see tabulation 2, exit: 0 >", "tabulation");
    if (code == 2) return Step::tabulation;
    if (code == 1) return Step::information;
    // Should endScreen return, the loop asks again; the same holds for code 0 on the screens
    // below.
    if (code == 0) simengine::endScreen(run);
  }
}

Step tabulationScreen(MeasurementRun& run) {
  Console& con = run.console;
  const simengine::IntervalDistribution& d = run.measurement.distribution;
  const int n = static_cast<int>(d.intervalCount);
  con.clearScreen();
  printLines(con, {"            *** Tabulations of the ENTERed distribution ***", " "});
  for (int i = 1; i <= n; ++i) {
    con.printText("  Intv.#");
    con.printNumber(static_cast<float>(i));
    con.printText(" *Low/High:");
    con.printNumber(d.limits[i]);
    con.printNumber(d.limits[i + 1]);
    con.nextZone();
    con.printText(" *Proportion:");
    con.printNumber(d.proportions[i]);
    con.newLine();
    pauseAfterInterval(con, i);
  }
  con.printLine(" ");
  printValues(con, "  * Minimum and maximum:", {d.minimum, d.maximum});
  constexpr std::string_view kYouCan =
      "  ### You can now: REDO or MODIFY LOCATION on the number line.";
  constexpr std::string_view kCodes = "  Codes: Continue: 1  Redo: 2  Modify loc.: 3  Exit: 0...";
  printLines(con, {" ", kYouCan, kCodes});
  for (;;) {
    const float code = con.askNumber(kEnterCode);
    // The location itself is changed from the information screen.
    if (code == 1 || code == 3) return Step::information;
    if (code == 2) return Step::choice;
    if (code == 0) simengine::endScreen(run);
    printLines(con, {kYouCan, kCodes});
  }
}

Step informationScreen(MeasurementRun& run) {
  Console& con = run.console;
  simengine::IntervalDistribution& d = run.measurement.distribution;
  // Must come before the figures are printed: after a location change, mean and logMean still
  // belong to the old limits.
  computeStatistics(d);
  con.clearScreen();
  printLines(con, {" ", "  *** INFORMATION CONCERNING THE ENTERED DISTRIBUTION ***", " "});
  con.printText("  Shape: ");
  con.printLine(d.shapeNote);
  printValues(con, "  Distribution A, Average and S.Dev.:", {d.mean, d.sd});
  printValues(con, "                  Min, max:", {d.minimum, d.maximum});
  con.printLine("                           ***");
  const std::initializer_list<std::string_view> codes = {
      "  ### Below: Modifications of location relative to zero - choose Code 3...",
      "  However, Code 3 cannot be used with enumeration data -!",
      "  ### Codes: Continue: 1, Redo: 2, Modify location: 3, Exit: 0"};
  printLines(con, codes);
  for (;;) {
    const float code = con.askNumber(kEnterCode, "information");
    if (code == 1) return Step::transformation;
    if (code == 2) return Step::choice;
    if (code == 3) return Step::location;
    if (code == 0) simengine::endScreen(run);
    printLines(con, codes);
  }
}

// Asks until an amount is accepted, leaving the distribution untouched by refused ones. The
// tabulation comes next, so the user sees the moved limits before the statistics are renewed.
Step locationChange(MeasurementRun& run) {
  simengine::IntervalDistribution& d = run.measurement.distribution;
  for (;;) {
    const float amount =
        run.console.askNumber("  ? ENTER amount to ADD to Location (Must be > zero) >");
    if (isLocationAmount(d, amount)) {
      moveLocation(d, amount);
      return Step::tabulation;
    }
  }
}

Step transformationQuestion(MeasurementRun& run) {
  Console& con = run.console;
  con.clearScreen();
  printLines(con, {" ", "  ### WOULD YOU LIKE LOGARITHMIC TRANSFORMATION OF DATA?", " "});
  // The check matters because TransformationCode::of takes every code but 2 as no transformation.
  run.measurement.transformation = TransformationCode::of(simengine::askUntilValid(
      run, "  ? ENTER CODE - 'no': 1 / Log: 2 >", [](float code) { return code == 1 || code == 2; },
      "transformation"));
  return Step::details;
}

}  // namespace ruvm
