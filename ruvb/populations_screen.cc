/*
 * Asks for PA and PB until both lie in range, PA is not above PB and the user confirms them, then
 * stores the populations built from them in the run. The information screen reads these stored
 * populations for its means, deviations and shifts, so it has to come after the populations
 * screen. The range check is shared with the design reader, which keeps both ways of entry to the
 * same limits.
 */
#include "ruvb/populations_screen.h"

#include <string>
#include <string_view>

#include "ruvb/populations.h"
#include "ruvb/screens.h"
#include "simengine/end_screen.h"

namespace ruvb {

namespace {

using console::Console;

constexpr std::string_view kNotLarger =
    "  ### This proportion must NOT be LARGER in Group A than in Group B...";
constexpr std::string_view kLevelNote =
    "  If 'PA' is set = 'PB', resulting *Power = realised Level of significance!";

void showPopulationsScreen(Console& con) {
  con.clearScreen();
  printLines(
      con, {"     *** Program RUVB is ready to simulate enumeration data ***", " ",
            "  Imagine a 2 x 2 table, containing proportions. Like this:", " ",
            "                                Factor",
            "                         ..present  ..absent      Sum",
            "                         __________ __________",
            "                        |          |          |",
            "         Population A   |    PA    |  1 - PA  |  1.00",
            "                        |----------|----------|",
            "         Population B   |    PB    |  1 - PB  |  1.00",
            "                        |__________|_________ |", " ",
            "  ### Now please ENTER proportions with factor PRESENT...:", kNotLarger, kLevelNote});
}

// The choice rests on the population's deviation, not on the value: a shift of 0 also arises when
// PA equals PB, and is then a true result to print.
void printStandardizedShift(Console& con, std::string_view text, float value,
                            const simengine::IntervalDistribution& population) {
  con.printText(text);
  if (hasStandardizedShift(population)) {
    con.printNumber(value);
  } else {
    con.printText(kNoStandardizedShift);
  }
  con.newLine();
}

}  // namespace

// Both ends are allowed, and a NaN is refused because its comparisons are false.
bool isProportion(float value) { return value >= 0 && value <= 1; }

void populationsScreen(BinomialRun& run) {
  Console& con = run.console;
  // The outer loop clears and redraws the whole screen; the inner one asks again below what
  // already stands there.
  for (;;) {
    showPopulationsScreen(con);
    for (;;) {
      // The last argument is the key under which a design file's answer is found, so a new name
      // must be given in the design reader too.
      const float PA = con.askNumber(
          "  ? ENTER 'PA': Proportion with Factor present, Population A (0.nn) >", "pa");
      const float PB = con.askNumber(
          "  ? ENTER 'PB': Proportion with Factor present, Population B (0.nn) >", "pb");
      // Tested after both questions and before the order: 1.2 with 0.4 redraws the screen, while
      // 0.5 with 0.4 repeats the two notes and asks for both again.
      if (!isProportion(PA) || !isProportion(PB)) break;
      if (PA > PB) {
        printLines(con, {kNotLarger, kLevelNote});
        continue;
      }
      con.printLine("  Are these proportions in order? Yes / No / eXit...");
      const std::string code = con.askText("  ? ENTER CODE - Y/N/X >", "populations-in-order");
      if (code == "Y") {
        run.binomial.populations = makePopulations(PA, PB);
        return;
      }
      if (code == "X") simengine::endScreen(run);
      // An answer other than Y or X drops both proportions and starts over on a fresh screen.
      break;
    }
  }
}

void informationScreen(BinomialRun& run) {
  Console& con = run.console;
  const BinomialPopulations& p = run.binomial.populations;
  con.clearScreen();
  printLines(con, {" ", "  *** INFORMATION CONCERNING THE ENTERED DISTRIBUTIONS ***", " ",
                   "  The distributions are binomial, with observations 0(zero) or 1(one)."});
  con.printText("  Distribution A, Average and S.Dev.:");
  con.printNumber(p.populationA.mean);
  con.printNumber(p.populationA.sd);
  con.newLine();
  con.printText("  Distribution B, Average and S.Dev.:");
  con.printNumber(p.populationB.mean);
  con.printNumber(p.populationB.sd);
  con.newLine();
  con.printText("  Difference betw. means - 'Shift'=");
  con.printNumber(p.meanDifference);
  con.newLine();
  // With PA 0 and PB 0.4, population A has no spread, so this line shows the text for no value
  // while the line for B shows a number.
  printStandardizedShift(con, "  Shift/S.D.(A) - 'Standardized shift, A':", p.standardizedShiftA,
                         p.populationA);
  printStandardizedShift(con, "  Shift/S.D.(B) - 'Standardized shift, B':", p.standardizedShiftB,
                         p.populationB);
  con.printLine("                           ***");
}
}  // namespace ruvb
