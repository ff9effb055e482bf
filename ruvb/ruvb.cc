#include "ruvb/ruvb.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/rounding.h"
#include "ruvb/populations.h"
#include "simengine/engine.h"

namespace ruvb {

namespace {

using console::Console;
using simengine::SimulatorRun;

constexpr std::string_view kCodePrompt = "  ? PLEASE ENTER CODE >";
constexpr std::string_view kCodesLine = "  ### Codes: To continue: 1, to exit: 0 (zero/blank).";

void printLines(Console& con, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) con.printLine(line);
}

void welcomeScreen(SimulatorRun& run) {
  Console& con = run.console;
  con.clearScreen();
  printLines(con, {" ",
                   "      SIMULATION OF SEQUENTIAL EXPERIMENTS - BINOMINAL DATA",
                   "                   PROGRAM 'RUVB' - V.1.0",
                   "                              #                            ",
                   "  Welcome to a program that I hope you will like.  To profit from",
                   "  the program, you must have elementary knowledge about sequential",
                   "  experiments.",
                   "  The program will assist you in planning a sequential experiment",
                   "  which is tailored to the data expected to emerge.",
                   "  Note: The program RUVB simulates binomial experiments only.",
                   "  For experiments based on measurement data, use the program 'RUVM'.",
                   "                              #",
                   "  Please note codelists. Codes 0 (zero/blank) or X often exits program.",
                   kCodesLine});
  for (;;) {
    const float code = con.askNumber(kCodePrompt);
    if (code == 1) return;
    if (code == 0) simengine::endScreen(run);
  }
}

void introductionScreen(SimulatorRun& run) {
  Console& con = run.console;
  con.clearScreen();
  printLines(con, {" ",
                   "                      INTRODUCTION",
                   "                           #",
                   "  The present program is an aid to designing group sequential",
                   "  (also termed Repeated Significance Tests - R.S.T.) experiments.",
                   "  The program will establish two binomial populations according",
                   "  to your specifications. The program will then perform sets of",
                   "  simulated experiments. Interim and final t-tests are done according",
                   "  to your specifications. In this way, Power and Level of",
                   "  Significance may be studied and sample sizes determined. ",
                   "  - For practical reasons, instead of the chi square tests ",
                   "  conventionally used for binominal data, t-tests are used here.",
                   "  The results from these two types of test in the present situation",
                   "  are identical.",
                   "  For further information see files DOKRUV1.DOC and DOKRUV2.DOC",
                   "  ### Results of the simulations are written on the file RUV.DAT",
                   " ",
                   kCodesLine});
  for (;;) {
    const float code = con.askNumber(kCodePrompt);
    if (code == 1) return;
    if (code == 0) simengine::endScreen(run);
    printLines(con, {" ", kCodesLine});
  }
}

constexpr std::string_view kNotLarger =
    "  ### This proportion must NOT be LARGER in Group A than in Group B...";
constexpr std::string_view kLevelNote =
    "  If 'PA' is set = 'PB', resulting *Power = realised Level of significance!";

void showPopulationsScreen(Console& con) {
  con.clearScreen();
  printLines(con, {"     *** Program RUVB is ready to simulate enumeration data ***",
                   " ",
                   "  Imagine a 2 x 2 table, containing proportions. Like this:",
                   " ",
                   "                                Factor",
                   "                         ..present  ..absent      Sum",
                   "                         __________ __________",
                   "                        |          |          |",
                   "         Population A   |    PA    |  1 - PA  |  1.00",
                   "                        |----------|----------|",
                   "         Population B   |    PB    |  1 - PB  |  1.00",
                   "                        |__________|_________ |",
                   " ",
                   "  ### Now please ENTER proportions with factor PRESENT...:",
                   kNotLarger,
                   kLevelNote});
}

bool isProportion(float value) { return value >= 0 && value <= 1; }

// Asks PA and PB until they are in order and confirmed with "Y"; leaves them
// in run.binomial.
void populationsScreen(SimulatorRun& run) {
  Console& con = run.console;
  for (;;) {
    showPopulationsScreen(con);
    for (;;) {
      const float PA = con.askNumber(
          "  ? ENTER 'PA': Proportion with Factor present, Population A (0.nn) >");
      const float PB = con.askNumber(
          "  ? ENTER 'PB': Proportion with Factor present, Population B (0.nn) >");
      if (!isProportion(PA) || !isProportion(PB)) break;
      if (PA > PB) {
        printLines(con, {kNotLarger, kLevelNote});
        continue;
      }
      con.printLine("  Are these proportions in order? Yes / No / eXit...");
      const std::string code = con.askText("  ? ENTER CODE - Y/N/X >");
      if (code == "Y") {
        run.binomial.PA = PA;
        run.binomial.PB = PB;
        return;
      }
      if (code == "X") simengine::endScreen(run);
      break;
    }
  }
}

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

void informationScreen(SimulatorRun& run) {
  Console& con = run.console;
  const simengine::BinomialPopulations& p = run.binomial;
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
  printStandardizedShift(con, "  Shift/S.D.(A) - 'Standardized shift, A':", p.standardizedShiftA,
                         p.populationA);
  printStandardizedShift(con, "  Shift/S.D.(B) - 'Standardized shift, B':", p.standardizedShiftB,
                         p.populationB);
  con.printLine("                           ***");
}

void testDetails(SimulatorRun& run) {
  Console& con = run.console;
  simengine::SimulationSpec& spec = run.spec;

  float maxSampleSize = 0;
  float interimTests = 0;
  for (;;) {
    printLines(con, {" ", "  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
    do {
      con.printLine("  ### Below: Maximum sample size MUST be <= 500.- !");
      maxSampleSize = con.askNumber("  ? ENTER maximum sample size >");
      if (maxSampleSize < 1) simengine::endScreen(run);
    } while (maxSampleSize > 500);
    printLines(con, {"  ### Below, enter NUMBER OF INTERIM TESTS...",
                     "  If number of interim tests is set = maximum sample size,",
                     "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
    interimTests = con.askNumber("  ? ENTER number >");
    if (interimTests <= maxSampleSize) break;
  }
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;

  if (interimTests == 0 || interimTests > 1) {
    spec.interimStep = console::roundHalfEven(maxSampleSize / (interimTests + 1));
  } else {
    con.printLine("  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.");
    spec.interimStep = console::roundHalfEven(con.askNumber("  ? ENTER sample size for interim test >"));
  }

  for (;;) {
    con.printLine("  ### Below: Nominal P must be <= 0.1 - !");
    if (interimTests == 0) break;
    const float P = con.askNumber("  ? Nominal P of each INTERIM test(s) >");
    if (P == 0) simengine::endScreen(run);
    if (P <= 0.1f) {
      spec.criticalPInterim = P;
      break;
    }
  }
  for (;;) {
    const float P = con.askNumber("  ? Nominal P of FINAL test >");
    if (P == 0) simengine::endScreen(run);
    if (P <= 0.1f) {
      spec.criticalPFinal = P;
      break;
    }
  }
  const float experiments = con.askNumber("  ? Number of experiments to be simulated in set >");
  if (experiments == 0) simengine::endScreen(run);
  spec.experiments = experiments;
}

void runRuvb(Console& con) {
  SimulatorRun run(con);
  simengine::startUp(run);
  welcomeScreen(run);
  introductionScreen(run);
  populationsScreen(run);
  run.binomial = makePopulations(run.binomial.PA, run.binomial.PB);
  informationScreen(run);
  for (;;) {
    testDetails(run);
    // F9 means nothing before the set starts: a press noticed so far must not
    // halt the set at its first check point.
    con.discardInterruptKey();
    simengine::specifySet(run, simengine::ruvbProfile());
  }
}

}  // namespace ruvb
