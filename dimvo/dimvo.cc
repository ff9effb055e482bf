/*
 * Runs an interactive dialogue that works out a study size or, for a size given on the command
 * line, the power it reaches or the larger statistic it finds. Each screen is a function that
 * prints its text, asks until it accepts an answer and returns the screen to show next, which the
 * loop in runDimvoWithOptions then calls. The screens share one DimvoState: the design is chosen
 * first, then the test parameters, then the statistics, and printReport reads the result. Settings
 * from the command line let the dialogue pass over the screens that would ask for them.
 */
#include "dimvo/dimvo.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "console/rounding.h"
#include "dimvo/study_questions.h"

namespace dimvo {

namespace {

using console::Console;

constexpr std::string_view kSeparator = "                            #";

// The screens, each ending at its prompt; the answer decides the next one.
enum class Screen {
  welcome,
  introduction,
  designMenu,
  choiceOfParameters,
  selectionOfBeta,
  oneOrTwoSided,
  twoSidedP,
  oneSidedP,
  statisticsEntry,
  report,
  continuation,
  signTest,
  end,
};

// The views do not own their text. They need to stay valid only for this call, as each line is
// printed before the function returns.
void printLines(Console& con, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) con.printLine(line);
}

// An empty line on this program's screens holds one blank.
void blankLine(Console& con) { con.printLine(" "); }

// A code with a fraction names no entry of a code list: it is asked again
// like a code out of the list's range.
bool isFraction(float code) { return std::trunc(code) != code; }

// What the report answers: the study size, or, for a size of the command
// line, the power it reaches or (with a power) the larger statistic it finds.
enum class Question { studySize, powerReached, statisticFound };

// The size decides first: without one the answer is a study size, whether or not a power is given.
// A size of 40 alone asks for the power reached, and a size of 40 with a power of 90 asks for the
// larger statistic.
Question questionOf(const DimvoOptions& options) {
  if (!options.size) return Question::studySize;
  return options.power ? Question::statisticFound : Question::powerReached;
}

// The power reached is the answer, not a setting.
bool usesPower(const DimvoOptions& options) {
  return questionOf(options) != Question::powerReached;
}

// A power of the command line at or below a level chosen on a screen is
// refused as the level's code.
bool powerAboveLevel(const DimvoOptions& options, float P) {
  // The option holds a percentage and P a fraction, hence the division. A power of 4 against a
  // level of 0.05 compares 0.04 with 0.05 and is refused. Without a power on the command line
  // there is nothing to compare, so the level passes.
  return !options.power || *options.power / 100 > P;
}

// The screens that follow the choice of the ordinary start, each left out
// when the command line gave its setting.
Screen afterSidedness(DimvoState& state) {
  // The sidedness code must be in the state before this is called: it is handed to setLevel
  // together with the level of the command line, and otherwise picks which of the two P screens
  // follows.
  TestParameters& parameters = state.testParameters;
  if (state.options.level) {
    setLevel(parameters, *state.options.level, parameters.sidednessCode);
    return Screen::statisticsEntry;
  }
  return parameters.sidednessCode == 1 ? Screen::oneSidedP : Screen::twoSidedP;
}

// Continues the chain once the power is settled or not needed. A sidedness from the command line
// is stored in the state first, because afterSidedness reads it from there and not from the
// options.
Screen afterBeta(DimvoState& state) {
  if (!state.options.sidedness) return Screen::oneOrTwoSided;
  state.testParameters.sidednessCode = *state.options.sidedness;
  return afterSidedness(state);
}

// Starts the chain power, sidedness, level, and goes as far along it as the command line allows.
// With a power of 80 and a two-sided test given but no level, it sets both and returns the
// two-sided P screen. When the power is the answer sought, the beta screen is passed over and no
// power is set.
Screen ordinaryStart(DimvoState& state) {
  if (!usesPower(state.options)) return afterBeta(state);
  if (!state.options.power) return Screen::selectionOfBeta;
  setPower(state.testParameters, *state.options.power);
  return afterBeta(state);
}

// "  ### n = 20 " and the rest of a line that refuses what a size of the
// command line cannot answer.
void printSizeRefusal(Console& con, float n, std::string_view rest) {
  // No blank is written after the equals sign, nor at the start of `rest`, because printNumber
  // puts one on each side of a positive number.
  con.printText("  ### n =");
  con.printNumber(n);
  con.printLine(rest);
}

// Asks until the answer is 1 or 0; other answers get the prompt alone.
Screen askOneOrZero(Console& con, std::string_view prompt, Screen onOne) {
  // The caller's text stays on the screen while the loop repeats. The comparisons are exact, so an
  // answer such as 0.5 matches neither code and is asked again.
  for (;;) {
    const float code = con.askNumber(prompt);
    if (code == 1) return onOne;
    if (code == 0) return Screen::end;
  }
}

Screen welcome(Console& con) {
  con.clearScreen();
  printLines(con, {"   ", "         STUDY SIZE DETERMINATION - PROGRAM 'DIMVO'", kSeparator,
                   "  Welcome to a program which I hope you will like.",
                   "  To profit from it, you should be familiar with concepts",
                   "  like: Error of type I and II, alpha, beta, power.",
                   "  A summary of this theory, a brief guide to the program",
                   "  as well as references are found in the file DIMVO.DOC .", kSeparator,
                   "  *** Please read codelists carefully. Code 0 (zero) stops program."});
  blankLine(con);
  return askOneOrZero(con, "  ? ENTER CODE - TO CONTINUE: 1/ EXIT: 0 >", Screen::introduction);
}

Screen introduction(Console& con) {
  con.clearScreen();
  blankLine(con);
  printLines(con, {"                      INTRODUCTION ", kSeparator,
                   "  The program DIMVO computes the study size necessary to attain a set",
                   "  power and level of significance. Three simple designs are covered:",
                   "  1) Two independent samples, collecting measurement data and",
                   "     analysing e.g. averages. Example: Clinical trials.",
                   "  2) Two independent samples, collecting enumeration data and ",
                   "     analysing proportions: Survival studies, case-control studies.",
                   "  3) 'Paired data' design - two observations per unit: Observation",
                   "     at time 1 and time 2, or of a case and its control.", kSeparator,
                   "  Statistical tests based on the t distributions are assumed,",
                   "  where a null hypothesis of no difference is tested",
                   "  against the hypothesis specified by user input data.",
                   "  - For 1) and 3), the result is applicable to rank tests.",
                   "  - 1) is applicable to correlation coefficients etc.", kSeparator});
  return askOneOrZero(con, "  ? ENTER CODE - TO START PROGRAM: 1/ EXIT: 0 >", Screen::designMenu);
}

// Stores the design on which the later screens depend, then passes on to the parameters. The menu
// text is printed once; a refused code repeats the prompt, with a line of explanation when a size
// from the command line is the reason.
Screen designMenu(Console& con, DimvoState& state) {
  con.clearScreen();
  blankLine(con);
  con.printLine("             *** CHOICE OF DESIGN *** ");
  blankLine(con);
  con.printLine("  WHICH IS YOUR DESIGN? PLEASE NOTE CODES:");
  blankLine(con);
  printLines(con, {"  *** TWO-GROUP DESIGN - comparing..",
                   "   ..AVERAGES (t- and Wilcoxon's two-group test): 1",
                   "   ..PROPORTIONS (Chi2-test, *NO* Yates's corr.): 2",
                   "         ..CORRELATION COEFFICIENTS (r and rank): 3",
                   "                ..CORRELATION COEFFICIENT 'TAU' : 4",
                   "                          .. STANDARD DEVIATIONS: 5",
                   "   ..PROPORTIONS (Chi2-test, *USING* Yates's corr.,",
                   "                        and Fisher's exact test): 6",
                   "  *** PAIRED DESIGN - observing..",
                   "       ..DIFFERENCES (t- and matched-pairs test): 7",
                   "                 .. ENUMERATION (McNEMAR's TEST): 8",
                   "                      .. ENUMERATION (Sign test): 9",
                   "  *** SEQUENTIAL DESIGN: See file DOKRUV2.DOC"});
  blankLine(con);
  printLines(con, {"  Note: The designs related to the DOKRUV programs are",
                   "  the first two on this list - Two-group design, comparing",
                   "  averages / proportions, codes 1 and 2."});
  blankLine(con);
  for (;;) {
    const float code = con.askNumber("  ? ENTER DESIGN CODE  >");
    if (code == 0) return Screen::end;
    // Zero has already ended the dialogue, so what passes here is a whole number from 1 to 9. An
    // answer of 2.5 lies in the range but is stopped by the fraction check.
    if (code > 9 || code < 0 || isFraction(code)) continue;
    // The sign test has a screen of its own and leaves before the code is stored, so
    // state.designCode never becomes 9 here and a design chosen earlier stays as it was.
    if (code == 9) return Screen::signTest;
    // The size must be greater than what the design adds to its formula, or nothing would be left
    // for the formula itself. If a design added 3 units, sizes up to 3 would be refused and 4
    // accepted. Another design may add fewer units, so the code is asked again.
    if (state.options.size && *state.options.size <= unitsAdded(code)) {
      con.printText("  ### n =");
      con.printNumber(*state.options.size);
      con.printText("IS TOO SMALL: THIS DESIGN ADDS");
      con.printNumber(unitsAdded(code));
      con.printLine("UNITS TO ITS FORMULA.");
      continue;
    }
    state.designCode = code;
    return Screen::choiceOfParameters;
  }
}

// Settles power, level and sidedness, either by the chain of screens that ordinaryStart begins or
// in one go from the standard set. It is reached from the design menu and again from the
// continuation screen, so the state may still hold the parameters of an earlier round.
Screen choiceOfParameters(Console& con, DimvoState& state) {
  const DimvoOptions& options = state.options;
  // With everything given on the command line there is no choice left, so the screen is not even
  // cleared. A missing power does not matter when a size is given alone, since the power is then
  // what the report finds.
  if (options.level && options.sidedness && (options.power || !usesPower(options))) {
    if (options.power) setPower(state.testParameters, *options.power);
    setLevel(state.testParameters, *options.level, *options.sidedness);
    return Screen::statisticsEntry;
  }
  con.clearScreen();
  blankLine(con);
  con.printLine("                  *** CHOICE OF PARAMETERS ***");
  blankLine(con);
  printLines(con, {"  ### Choosing 'ordinary start', you will set program parameters.",
                   "  ### If 'STANDARD' is chosen, the following parameters are used:",
                   "  P = alpha = 0.05 (one-sided test), beta = 0.1 (Power=90%)."});
  blankLine(con);
  for (;;) {
    const float code =
        con.askNumber("  ? ENTER - ORDINARY START: 1/ STANDARD 'P' & beta: 9/ EXIT: 0 >");
    if (code == 1) return ordinaryStart(state);
    if (code == 0) return Screen::end;
    if (code == 9) {
      // The settings of the command line hold over the standard set's.
      TestParameters parameters = standardSet();
      if (options.power) setPower(parameters, *options.power);
      // One of the two settings is enough to set the level again, with the standard set supplying
      // the other. If the command line gave only a two-sided test, setLevel gets the standard
      // set's P together with code 2.
      if (options.level || options.sidedness) {
        setLevel(parameters, options.level.value_or(parameters.P),
                 options.sidedness.value_or(parameters.sidednessCode));
      }
      // The new parameters are held in a local copy until this check has passed, so a refused
      // standard set leaves the state unchanged. The prompt then comes back, and the user may take
      // the ordinary start with another level instead.
      if (!powerAboveLevel(options, parameters.P)) continue;
      state.testParameters = parameters;
      return Screen::statisticsEntry;
    }
  }
}

// Shown on the ordinary start when a power is needed and the command line gave none. The code
// chosen sets the power side of the test parameters, and afterBeta then decides which setting is
// still to be asked.
Screen selectionOfBeta(Console& con, DimvoState& state) {
  con.clearScreen();
  blankLine(con);
  con.printLine("          *** SELECTION OF BETA (POWER) *** ");
  blankLine(con);
  printLines(con, {"  Beta is the risk of making an error of type II - failing to ",
                   "  reject a null hypothesis which should have been rejected.",
                   "  Power is the 'inverse' - the chance of avoiding such an error,",
                   "  hence, of accepting an alternative hypothesis which is true.",
                   "  E.g. Beta = 0.1 means Power = 90 %"});
  blankLine(con);
  printLines(con,
             {"                 0.01: 12", "                 0.05: 10", "                 0.1 :  9",
              "                 0.2 :  7", "                 0.3 :  5", "                 0.4 :  3",
              "                 0.5 :  1"});
  blankLine(con);
  for (;;) {
    const float code = con.askNumber("  ? ENTER BETA CODE >");
    if (code == 0) return Screen::end;
    // The codes are not consecutive, so the gaps in the list are refused one by one. What passes
    // is 1, 3, 5, 7, 9, 10 and 12, the codes printed above; selectBeta is not called with anything
    // else.
    if (code > 12 || code < 0 || code == 11 || code == 8 || code == 6 || code == 4 || code == 2 ||
        isFraction(code))
      continue;
    selectBeta(state.testParameters, code);
    return afterBeta(state);
  }
}

Screen oneOrTwoSided(Console& con, DimvoState& state) {
  con.clearScreen();
  blankLine(con);
  con.printLine("               *** ONE OR TWO-SIDED TEST? ***");
  blankLine(con);
  printLines(con, {"  ### Now please select: one- or two-sided test...",
                   "  NOTE: ONE-SIDED TEST is used if CHANGE IN ONE DIRECTION only",
                   "  of measurement or enumeration variable is of interest."});
  blankLine(con);
  printLines(con, {"  * CODES - ONE-SIDED TEST: 1", "            TWO-SIDED TEST: 2"});
  blankLine(con);
  for (;;) {
    const float code = con.askNumber("  ? ENTER CODE >");
    // Zero passes this check and is dealt with on the next line, which leaves 1 and 2 to be
    // stored. The code is kept as a number and compared with 1 or 2 later on.
    if (code > 2 || code < 0 || isFraction(code)) continue;
    if (code == 0) return Screen::end;
    // This has to come before afterSidedness, which reads the code from the state to choose the P
    // screen or to set the level.
    state.testParameters.sidednessCode = code;
    return afterSidedness(state);
  }
}

// The head of both level-of-significance screens: the two differ in the
// indent of the explanation and in its first words.
void printLevelOfSignificanceHead(Console& con, std::string_view indent,
                                  std::string_view firstLine) {
  con.clearScreen();
  blankLine(con);
  con.printLine("        *** CHOICE OF LEVEL OF SIGNIFICANCE (CONFIDENCE) ***");
  blankLine(con);
  // The element type of a braced list in a range-for is deduced, so its items must share one type.
  // The literals are therefore wrapped as string_view to match firstLine; bare literals beside it
  // would not compile.
  for (std::string_view line :
       {firstLine,
        std::string_view("of rejecting a null hypothesis which should have been accepted."),
        std::string_view("'Confidence' is the inverse, namely the chance of accepting a correct"),
        std::string_view("null hypothesis."),
        std::string_view("E.g. P = 0.05 corresponds to Confidence = 95 per cent")}) {
    con.printText(indent);
    con.printLine(line);
  }
  blankLine(con);
}

// Sets the level of a two-sided test. The list is printed once, so a refused code brings back the
// prompt alone.
Screen twoSidedP(Console& con, DimvoState& state) {
  printLevelOfSignificanceHead(
      con, " ", "Level of significance, P, is the risk of making an Error of type I, i.e.");
  printLines(con, {"  P VALUE: WHAT IS YOUR P(= 2*ALPHA)...", "                0.01: 13",
                   "                0.05: 11", "                0.10: 10"});
  blankLine(con);
  for (;;) {
    const float code = con.askNumber("  ? ENTER P-VALUE CODE >");
    if (code == 0) return Screen::end;
    if (code > 13 || code < 10 || code == 12 || isFraction(code)) continue;
    // The code is used as an index into deviateTable. Only 10, 11 and 13 get this far, so the
    // conversion loses nothing and the table must reach at least index 13. The entry's probability
    // is taken whole here, as the two-sided P.
    if (!powerAboveLevel(state.options, deviateTable[static_cast<std::size_t>(code)].probability))
      continue;
    selectTwoSidedP(state.testParameters, code);
    return Screen::statisticsEntry;
  }
}

Screen oneSidedP(Console& con, DimvoState& state) {
  printLevelOfSignificanceHead(
      con, "  ", "Significance level, P, is the risk of making an Error of type I, i.e.");
  // The list of codes is printed inside the loop, so unlike on the two-sided screen a refused
  // answer shows the whole list again before the prompt.
  for (;;) {
    printLines(con, {"  P VALUE: WHAT IS YOUR P(= 1*ALPHA)...", "                0.01: 12",
                     "                0.05: 10", "                0.10:  9"});
    blankLine(con);
    const float code = con.askNumber("  ? ENTER P-VALUE CODE >");
    if (code == 0) return Screen::end;
    if (code > 12 || code < 9 || code == 11 || isFraction(code)) continue;
    // The table's probability covers both sides, so a one-sided test takes half of it. Code 10
    // shows this: the two-sided screen lists it as 0.10 and this one as 0.05.
    if (!powerAboveLevel(state.options,
                         deviateTable[static_cast<std::size_t>(code)].probability / 2))
      continue;
    selectOneSidedP(state.testParameters, code);
    return Screen::statisticsEntry;
  }
}

void printStandardDeviationAdvice(Console& con) {
  printLines(con, {"  ### Below, enter a 'best guess' of the St. Deviation.",
                   "  It is critical that the value entered is realistic.",
                   "  * If unknown, use expected range / 4, OR run pilot study.",
                   "  * For S.D of DIFFERENCES: The value MUST be based on ",
                   "    experience, e.g. from a small pilot study. "});
}

// Collects the statistics of the alternative hypothesis and runs the calculation, so that the
// report has only to print. A refusal at any step but the standard deviation's own loop goes back
// to the smaller statistic. The answers are written straight into the state, where printReport and
// printComments read them.
Screen statisticsEntry(Console& con, DimvoState& state) {
  con.clearScreen();
  blankLine(con);
  con.printText("  DESIGN CHOSEN: ");
  con.printLine(designName(state.designCode));
  blankLine(con);
  con.printLine("      *** ENTERING DATA TO SPECIFY ALTERNATIVE HYPOTHESIS ***");
  blankLine(con);
  printLines(con, {"  ### You may now specify theoretical values for two statistical numbers",
                   "  (statistics). - If these are realistic, the size of study",
                   "  recommended by the present program will lead to a chance = power",
                   "  that their observed values will be significantly different."});
  blankLine(con);
  printLines(con, {"  Values inconsistent with design or algorithm will be rejected.",
                   "  Negative values will be rejected."});
  blankLine(con);
  if (state.designCode == 8) {
    printLines(con, {"  Study size calculation for McNemar's test is a bit difficult, as",
                     "  only cases with factor present/absent or absent/present (at time 1/at",
                     "  time 2) are used for performing the test proper. - Hence, for ",
                     "  this study size calculation IGNORE the number of cases expected",
                     "  to have factor present/present. Then set proportion 'with factor'",
                     "  at time 1 and at time 2, respectively, to obtain the two statistics",
                     "  needed for the calculation.",
                     "  - For a realistic result, the expected number of present/present ",
                     "  cases MUST BE ADDED to suggested study size on paper afterwards. "});
    blankLine(con);
  }
  // No exit here: the statistics are asked until they are accepted and give
  // an answer.
  DesignInputs& inputs = state.designInputs;
  const Question question = questionOf(state.options);
  for (;;) {
    inputs.S1 = con.askNumber("  ? ENTER SMALLER STATISTIC (n.n) or (0.n) >");
    // When the larger statistic is the answer sought it is not asked for, so the smaller one is
    // checked by itself. In the other two cases the pair is checked together.
    if (question == Question::statisticFound) {
      blankLine(con);
      if (!smallerStatisticAccepted(state.designCode, inputs.S1)) continue;
    } else {
      inputs.S2 = con.askNumber("  ? ENTER LARGER STATISTIC (n.n) or (0.n) >");
      blankLine(con);
      if (!statisticsAccepted(state.designCode, inputs.S1, inputs.S2)) continue;
    }
    // The state may still hold a standard deviation from an earlier round or design. The reset to
    // -1 marks that none was taken, and the report prints the value only when it is above 0.
    inputs.SD = -1;
    if (takesStandardDeviation(state.designCode)) {
      printStandardDeviationAdvice(con);
      // This inner loop repeats its own question alone, so a refused standard deviation does not
      // cost the user the statistics already entered.
      do {
        inputs.SD =
            con.askNumber("  ? ENTER BEST GUESS OF S.D (IN PAIRED CASE, S.D OF DIFFERENCES) >");
      } while (!standardDeviationAccepted(inputs.SD));
    }
    if (question == Question::statisticFound) {
      const float n = *state.options.size;
      const std::optional<float> S2 =
          largerStatisticAtSize(state.designCode, state.testParameters, inputs.S1, inputs.SD, n);
      if (!S2) {
        printSizeRefusal(con, n, "FINDS NO LARGER STATISTIC IN THE DESIGN'S RANGE.");
        continue;
      }
      // From here on the statistic found stands in for an entered one: computeStudySize takes it
      // with the other inputs, and the report prints it as the answer.
      inputs.S2 = *S2;
    }
    // Inputs that give no study size at any power are asked again; for the
    // power reached the check is made at a power of 50 %.
    TestParameters parameters = state.testParameters;
    if (question == Question::powerReached) {
      // A beta of 0.5 goes with a normal deviate of 0, since half of the standard normal
      // distribution lies on either side of it. The change is made in a copy, so the parameters
      // kept in the state stay as chosen.
      parameters.zBeta = 0;
      parameters.beta = 0.5f;
    }
    // The calculation is run for all three questions, because the report takes its title and
    // comment from this result. Its size is printed only when no size was given on the command
    // line.
    const std::optional<StudySizeResult> result =
        computeStudySize(state.designCode, parameters, inputs);
    if (!result) continue;
    if (question == Question::powerReached) {
      const float n = *state.options.size;
      // The parameters of the state are used here and not the copy with its power of 50 %, which
      // served the check above alone.
      const std::optional<float> power =
          powerAtSize(state.designCode, state.testParameters, inputs, n);
      if (!power) {
        printSizeRefusal(con, n, "IS TOO SMALL FOR THESE STATISTICS: THE DESIGN ADDS MORE.");
        continue;
      }
      state.powerReached = *power;
    }
    // The result is stored only after every check has passed, and returning the report screen here
    // is the one way out of the loop.
    state.studySizeResult = *result;
    return Screen::report;
  }
}

// The comment lines below the recommendations; `n` is the rounded size.
void printComments(Console& con, const DimvoState& state, float n) {
  const float design = state.designCode;
  const DesignInputs& inputs = state.designInputs;
  con.printText("  COMMENTS: ");
  con.printLine(state.studySizeResult.comment);
  con.printLine("  The approximation may be rough for extreme parameters or study sizes.");
  if (design == 2 || design == 8) {
    // The line speaks of sample sizes less than 70 units, so it is shown
    // exactly for those.
    if (n < 70) con.printLine("  ### SMALL STUDY (sample sizes less than 70 units) - ! ");
    // Expected counts with the factor in the group with the smaller
    // proportion, and without it in the other group.
    if (n * inputs.S1 < 7 || n - inputs.S2 * n < 7)
      con.printLine("  ### HIGH RISK of SMALL SUB-GROUPS (< 5 units) - ! ");
  }
  if (design == 1 || design == 7) {
    printLines(con, {"  - Measurement data, averages: The recommendation is conservative",
                     "  for t-test as well as for rank test, chosen according to convention.",
                     "  Use of log transformation, or rank test in preference of t-test, may",
                     "  be needed to ensure power when distributions are positively skewed."});
  }
  if (design == 2) {
    printLines(con, {"  If significance conservatism is important, use of Fisher's exact",
                     "  test is indicated when numbers are 'small'. Sample sizes should then",
                     "  be calculated as for chi2-test USING Yates's correction."});
  } else if (design == 3) {
    printLines(con, {"  If data are non-Gaussian, add 10 to 20 % to recommended study size,",
                     "  and use rank correlation coefficient."});
  } else if (design == 5) {
    con.printLine("  If data are non-Gaussian, add 10 to 20 % to recommended study size.");
  } else if (design == 8) {
    con.printLine("  Remember to add 'present/present' cases.");
  }
}

// The report must be printed in full before the question, as its prompt stands below it on the
// same screen. Answering 1 leads to the continuation menu with the state untouched, which is what
// lets a new round reuse earlier choices.
Screen report(Console& con, const DimvoState& state) {
  printReport(con, state);
  return askOneOrZero(con, "  ? ENTER CODE: TO CONTINUE - 1/ EXIT - 0 >", Screen::continuation);
}

// Each code returns to an earlier point in the chain, and what was settled before that point is
// kept. Code 1 keeps design and parameters, code 2 keeps the design, and code 3 starts at the menu
// and passes through the parameters again. If the command line gave all the parameters, code 2
// ends up at the statistics just as code 1 does.
Screen continuation(Console& con) {
  con.clearScreen();
  blankLine(con);
  for (;;) {
    // The menu is printed within the loop, so an unknown code shows it again in full, below the
    // previous one, as the screen is cleared only on entry.
    con.printLine("  *** You may now continue in several ways... ");
    blankLine(con);
    printLines(con, {"  CONTINUATION CODES:",
                     "  - Repeat run of program, only entering statistics anew - 1",
                     "  - Repeat, with parameters and statistics entered anew. - 2",
                     "  - Choose another design............................... - 3",
                     "  - Exit ................................................- 0",
                     "  ### Conversion to UNEQUAL sample sizes: Please run program ZOLT.",
                     "  ### Comparison of one sample to a population: Use the program ZOLT,",
                     "  ### making the larger sample very large."});
    blankLine(con);
    const float code = con.askNumber("  ? ENTER CONTINUATION CODE >");
    if (code == 1) return Screen::statisticsEntry;
    if (code == 2) return Screen::choiceOfParameters;
    if (code == 3) return Screen::designMenu;
    if (code == 0) return Screen::end;
  }
}

// Turns the sign test into input for design 7: it works out SB and tells the user what to type
// there. Nothing is stored in the state, so the user has to carry PB and SB over by hand.
Screen signTest(Console& con) {
  con.clearScreen();
  blankLine(con);
  con.printLine("  *** DESIGN: PAIRED DESIGN - ENUMERATION - SIGN TEST.");
  blankLine(con);
  printLines(con, {"  The sign test assumes a null hypothesis with known probability",
                   "  of success (PA) equal to 0.5.",
                   "  You must specify an alternative hypotesis with probability of",
                   "  success PB, such that 0.5 < PB < 1.0.",
                   "  Calculate: SB = Square root of PB * (1.0 - PB)...",
                   "  The program will do this for you now."});
  // A probability outside 0 to 1 has no SB; it is asked again.
  float PB = 0;
  // The bounds keep PB * (1 - PB) from going below zero, so the square root is defined. Writing
  // the test as a negated range also refuses a value that is not a number, for which both
  // comparisons are false.
  do {
    PB = con.askNumber("  ? ENTER PB (as 0.nn) >");
  } while (!(PB >= 0 && PB <= 1));
  // For PB = 0.8 this is the square root of 0.2 * 0.8 = 0.16, so the user is told to enter 0.4 as
  // the standard deviation.
  const float SB = std::sqrt((1 - PB) * PB);
  con.printText("  Result: SB =");
  con.printNumber(SB);
  con.newLine();
  printLines(con, {"  You may now go back to the design menu. Select design number 7,",
                   "  with a one-sided test. Select alpha and beta as usual.",
                   "  Then ENTER for 'SMALLER STATISTIC': 0.5, for 'LARGER STATISTIC': PB,",
                   "  for 'S.D. OF DIFFERENCES': SB.",
                   "  Then, the resulting 'NUMBER OF PAIRS' is the sought sample size."});
  blankLine(con);
  return askOneOrZero(con, "  ? ENTER Code - Go to menu: 1, Exit: 0 >", Screen::designMenu);
}

// The attribute is a promise that control does not come back, and it rests on con.endProgram. The
// dispatch loop relies on it, as its last case has no break.
[[noreturn]] void endScreen(Console& con) {
  printLines(
      con, {"                *** PROGRAM STOPPED BY USER ***",
            " NOTE: All 'normal' use of this program has been thoroughly tested.",
            "    However, there may still be situations where it can go awry.",
            "    Please report irregularities, so that they can be corrected.",
            "                               #", "                  *** NORMAL END OF PROGRAM ***"});
  blankLine(con);
  con.endProgram();
}

}  // namespace

// Prints the finished state without asking anything or changing it, so the design, inputs and
// result must all be set beforehand. The question being answered decides which settings are listed
// as given and which number is presented as the answer.
void printReport(Console& con, const DimvoState& state) {
  const TestParameters& parameters = state.testParameters;
  const DesignInputs& inputs = state.designInputs;
  const Question question = questionOf(state.options);
  con.clearScreen();
  con.printLine("    *** REPORT - STUDY SIZE - TWO SAMPLES OF THE SAME SIZE ***");
  con.printLine("                        Program DIMVO");
  con.printText("  *** ");
  con.printLine(state.studySizeResult.title);
  con.printLine(parameters.sidednessCode == 2 ? "  TEST 'ALPHA CLASS': TWO-SIDED"
                                              : "  TEST 'ALPHA CLASS': ONE-SIDED");
  con.printText("  P-VALUE WAS: ");
  con.printNumber(parameters.P);
  // The text before this leaves the line open after the P value. Each branch has to end it, here
  // at once and in the other after beta and the power.
  if (question == Question::powerReached) {
    // Beta and the power are what the report finds.
    con.newLine();
  } else {
    con.printText(", BETA WAS: ");
    con.printNumber(parameters.beta);
    con.printText(" AND POWER: ");
    con.printNumber(parameters.power);
    con.printLine("%");
  }
  // The larger statistic is left out when it was found and not entered; it appears further down as
  // the answer.
  if (question == Question::statisticFound) {
    con.printText("  SMALLER STATISTIC ENTERED WAS: ");
    con.printNumber(inputs.S1);
  } else {
    con.printText("  STATISTICS ENTERED WERE: ");
    con.printNumber(inputs.S1);
    con.printText(" AND ");
    con.printNumber(inputs.S2);
  }
  con.newLine();
  // Every standard deviation a calculation took is above 0; the designs
  // that take none hold -1.
  if (inputs.SD > 0) {
    con.printText("  STANDARD DEVIATION ENTERED WAS: ");
    con.printNumber(inputs.SD);
    con.newLine();
  }
  con.printLine("  *** RECOMMENDATIONS:");
  // The size is kept as a single-precision whole number, so a size beyond
  // any 16-bit limit is reported as it is.
  const float n =
      state.options.size ? *state.options.size : console::roundHalfEven(state.studySizeResult.n);
  if (question == Question::powerReached) {
    con.printText("        POWER REACHED WITH n =");
    con.printNumber(n);
    con.printText(":");
    con.printTemplate("  ###.#", state.powerReached);
    con.printLine(" %");
  } else if (question == Question::statisticFound) {
    con.printText("        LARGER STATISTIC FOUND WITH n =");
    con.printNumber(n);
    con.printText(":");
    con.printNumber(inputs.S2);
    con.newLine();
  } else {
    // The total is doubled from the rounded size, so it always stands for two whole groups of n. A
    // calculated 22.6 is reported as 23 and 46, whereas doubling first would give 45.2.
    const float total = 2 * n;
    con.printText("        MINIMUM SAMPLE SIZE (OR N. OF PAIRS) - n - SHOULD BE:");
    con.printTemplate("  ######", n);
    con.newLine();
    con.printText("        TOTAL STUDY SIZE - 2n - SHOULD BE AT LEAST:");
    con.printTemplate("  ######", total);
    con.newLine();
  }
  // The comments get the same n that was printed above, so their warnings about small studies
  // agree with the report, also when the size came from the command line.
  printComments(con, state, n);
  con.printLine("                    *** END OF REPORT ***");
  con.printLine("  - To print this report use 'Print Screen' key.-");
}

// With empty options no setting is taken as given, so the question is the study size and the
// ordinary start asks for beta, sidedness and level in turn.
void runDimvo(Console& con) { runDimvoWithOptions(con, {}); }

// Owns the state and moves from screen to screen. The options are copied into the state once and
// hold for every round, so a setting from the command line applies again each time the user
// returns to an earlier screen.
void runDimvoWithOptions(Console& con, const DimvoOptions& options) {
  DimvoState state;
  state.options = options;
  Screen screen = Screen::welcome;
  // The loop has no exit condition of its own; the dialogue ends through the last case. A new
  // screen needs a value in the enum, a case here and some screen that returns it.
  for (;;) {
    switch (screen) {
      case Screen::welcome:
        screen = welcome(con);
        break;
      case Screen::introduction:
        screen = introduction(con);
        break;
      case Screen::designMenu:
        screen = designMenu(con, state);
        break;
      case Screen::choiceOfParameters:
        screen = choiceOfParameters(con, state);
        break;
      case Screen::selectionOfBeta:
        screen = selectionOfBeta(con, state);
        break;
      case Screen::oneOrTwoSided:
        screen = oneOrTwoSided(con, state);
        break;
      case Screen::twoSidedP:
        screen = twoSidedP(con, state);
        break;
      case Screen::oneSidedP:
        screen = oneSidedP(con, state);
        break;
      case Screen::statisticsEntry:
        screen = statisticsEntry(con, state);
        break;
      case Screen::report:
        screen = report(con, state);
        break;
      case Screen::continuation:
        screen = continuation(con);
        break;
      case Screen::signTest:
        screen = signTest(con);
        break;
      case Screen::end:
        endScreen(con);
    }
  }
}

}  // namespace dimvo
