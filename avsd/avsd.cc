/*
 * Asks for measurements one at a time, then reports their count, average, variance, standard
 * deviation, extremes and range. runAvsd owns the one MeasurementSet of a run and fills its
 * places, running extremes and count during and after the entry. calculate works from these, so
 * they must be final before it is called. Sets of fewer than two measurements are reported without
 * it.
 */
#include "avsd/avsd.h"

#include <cmath>
#include <limits>

namespace avsd {

void calculate(MeasurementSet& set) {
  const int n = static_cast<int>(set.observationCount);
  set.sum = 0;
  set.sumOfSquares = 0;
  // Places count from 1, matching the numbers shown to the user; place 0 stays unused.
  for (int j = 1; j <= n; ++j) {
    set.sum = set.sum + set.measurements[j];
    set.sumOfSquares = set.sumOfSquares + set.measurements[j] * set.measurements[j];
  }
  set.average = set.sum / set.observationCount;
  // The squared deviations from the average are summed in double precision.
  // The shorter route through the single-precision sum of squares loses the
  // variance of close measurements to rounding (seven times 1234.567 would
  // show a standard deviation of 0.4 instead of 0).
  double squaredDeviations = 0;
  // For 2, 4 and 6 the average is 4, the squared deviations add up to 4 + 0 + 4 = 8, and 8 / (3 -
  // 1) gives a variance of 4.
  for (int j = 1; j <= n; ++j) {
    const double deviation = static_cast<double>(set.measurements[j]) - set.average;
    squaredDeviations += deviation * deviation;
  }
  const double variance = squaredDeviations / (set.observationCount - 1);
  // Converting a double beyond float's range is undefined, so the limit is tested before the cast;
  // the infinity is then caught by the isfinite test in runAvsd.
  set.variance = variance <= std::numeric_limits<float>::max()
                     ? static_cast<float>(variance)
                     : std::numeric_limits<float>::infinity();
  set.standardDeviation = std::sqrt(set.variance);
  set.range = set.runningMaximum - set.runningMinimum;
}

namespace {

void showBanner(console::Console& con) {
  con.clearScreen();
  con.printLine("                    *** Program AVSD ***");
  con.printLine("  The purpose of the present program is to calculate, for a");
  con.printLine("  small set of measurements (numbers, observations), their");
  con.printLine("  average and standard deviation. ");
  con.printLine("  The data are not stored, and must therefore be entered from");
  con.printLine("  the keyboard for each 'run'. ");
  con.printLine(" ");
  con.printLine("  ### Data must be positive numbers or zero.");
  con.printLine("  ### Entering a negative number starts calculations.");
}

void reportLine(console::Console& con, const char* label, float value) {
  con.printText(label);
  con.printNumber(value);
  con.newLine();
}

}  // namespace

void runAvsd(console::Console& con) {
  MeasurementSet set;
  float measurementNumber = 1;
  for (;;) {
    showBanner(con);
    const int place = static_cast<int>(measurementNumber);
    float value = 0;
    // The sign is looked at only after this loop, so a negative number typed by mistake can still
    // be withdrawn.
    for (bool confirmed = false; !confirmed;) {
      con.printText("  You will now be asked for measurement number:");
      con.printNumber(measurementNumber);
      con.newLine();
      value = con.askNumber("  ? Enter measurement >");
      for (;;) {
        const std::string answer = con.askText("  ? Data OK - Enter Y or N >");
        if (answer == "Y") {
          confirmed = true;
          break;
        }
        if (answer == "N") break;
      }
    }
    // Leaves before storing, so the ending number is neither counted nor part of the extremes.
    if (value < 0) break;
    set.measurements[place] = value;
    // The minimum starts from the first measurement, so that values above
    // any fixed starting bound are reported truly.
    if (place == 1 || value < set.runningMinimum) set.runningMinimum = value;
    // A start from 0 is enough here, as no negative value gets this far.
    if (value > set.runningMaximum) set.runningMaximum = value;
    // Raised before the test for a full table, so that both ways out leave it one above the number
    // stored: after the 100th, 101 - 1 gives 100.
    measurementNumber = measurementNumber + 1;
    if (place == MeasurementSet::kPlaces) {
      con.printLine("  ### 100 measurements entered: the table is full.");
      break;
    }
  }

  set.observationCount = measurementNumber - 1;
  con.printLine(" ");
  con.printLine("  *** RESULT OF CALCULATIONS:");
  reportLine(con, "            Number of observations entered:", set.observationCount);
  if (set.observationCount < 1) {
    con.printLine("            ### No measurements: nothing to calculate.");
  } else if (set.observationCount < 2) {
    // calculate would divide by 1 - 1 here, so the average is the measurement itself and the range
    // is worked out below.
    set.average = set.measurements[1];
    reportLine(con, "            Average:", set.average);
    con.printLine("            Variance: (needs two or more measurements)");
    con.printLine("            Standard deviation: (needs two or more measurements)");
    reportLine(con, "            Minimum:", set.runningMinimum);
    reportLine(con, "            Maximum:", set.runningMaximum);
    reportLine(con, "            Range:", set.runningMaximum - set.runningMinimum);
  } else {
    calculate(set);
    // Results beyond the range of the suite's numbers end the program the
    // suite's way rather than showing the largest number as a result.
    for (const float result :
         {set.sum, set.average, set.variance, set.standardDeviation, set.range}) {
      // sumOfSquares is not tested: for 3E+19 entered twice it overflows while the reported
      // results still fit.
      if (!std::isfinite(result)) con.fail("Overflow");
    }
    reportLine(con, "            Average:", set.average);
    reportLine(con, "            Variance:", set.variance);
    reportLine(con, "            Standard deviation:", set.standardDeviation);
    reportLine(con, "            Minimum:", set.runningMinimum);
    reportLine(con, "            Maximum:", set.runningMaximum);
    reportLine(con, "            Range:", set.range);
  }
  con.printLine("               *** Normal end of program ***");
  con.endProgram();
}

}  // namespace avsd
