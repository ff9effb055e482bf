/*
 * Lets the user choose between an example distribution and a scale of their own, and builds that
 * scale from a count, a lower limit and a width. ownScale leads through explanation, diagram,
 * questions, summary and inspection, with the answers kept in run.measurement.distribution from
 * one screen to the next. The questions store only values that pass the checks at the top, the
 * summary then works out the limits, and the inspection lists them. Limits are used from place 1,
 * and N intervals take places 1 to N + 1.
 */
#include "ruvm/scale.h"

#include <cmath>
#include <string>
#include <string_view>

#include "ruvm/examples.h"
#include "ruvm/paging.h"
#include "ruvm/screens.h"
#include "simengine/ask_until_valid.h"
#include "simengine/end_screen.h"

namespace ruvm {

// Whole numbers in range can later be cast to int without loss: 10 passes, while 10.5 fails
// because trunc gives 10. A NaN fails the first comparison.
bool isIntervalCount(float count) {
  return count >= 3 && count <= simengine::IntervalDistribution::kMaxIntervals &&
         std::trunc(count) == count;
}

bool isLowerLimit(float lowerLimit) { return lowerLimit >= 0.5f && lowerLimit <= kLargestLimit; }

// Adds step by step instead of multiplying, so that rounding falls as it does in computeLimits and
// the result equals its last limit. From 1 with width 1 and 10 intervals it gives 11.
float scaleTop(float lowerLimit, float width, int count) {
  float limit = lowerLimit;
  for (int i = 1; i <= count; ++i) limit = limit + width;
  return limit;
}

bool isWidth(float lowerLimit, float width, int count) {
  // Written as a negation so that a NaN is refused too; width <= 0 would be false for it and let
  // it through.
  if (!(width > 0)) return false;
  // A width too small for single precision at the scale's magnitude leaves
  // limits that do not grow: the scale collapses as with a width of 0.
  float limit = lowerLimit;
  // Each step is tested because growth can stop partway, as the gaps between floats widen with
  // size. From 16777214 with width 1 the limits reach 16777215 and 16777216, but the next sum
  // rounds back to 16777216, so the width is refused.
  for (int i = 1; i <= count; ++i) {
    const float next = limit + width;
    if (!(next > limit)) return false;
    limit = next;
  }
  // The limits grow at each step, so testing the last one covers them all.
  return limit <= kLargestLimit;
}

// Needs intervalCount, width and limits[1] to be set first. Place i + 1 is both the upper limit of
// interval i and the lower limit of interval i + 1, which keeps the intervals adjacent. Places
// above N + 1 are not touched and may still hold limits of an earlier, longer scale, so readers
// must stop at N + 1.
void computeLimits(simengine::IntervalDistribution& d) {
  const int n = static_cast<int>(d.intervalCount);
  for (int i = 1; i <= n; ++i) d.limits[i + 1] = d.limits[i] + d.width;
}

namespace {

using console::Console;

// The choice screen, from clearScreen.
void showChoices(Console& con) {
  con.clearScreen();
  printLines(
      con,
      {" ", "          *** Specification of distribution ***", "                          #",
       "  ### Below, please select according to wish and type of data...", " ",
       "  MEASUREMENT DATA:", "  The user may wish to specify her/his own distribution. However, ",
       "  a few example distributions are included.", "  Their code numbers and caracteristics:",
       "  Number 2) Bell-shaped, symmetric. 3) Unimodal. positively skewed.",
       "  4) Rectangular.  5) U-shaped, symmetric. 6) J - shaped with ", "  tail on right side.",
       "  ### If you are a novice, select one or more of the examples,",
       "  to see how user-specified distributions must be arranged.",
       "  ENUMERATION DATA are not simulated by the present program,", "  but by the program RUVB",
       " ", "  ### Do you want...User-specified OR Example distributions... ",
       "  ### Codes: User-specified: 1, Examples: 2/3/4/5/6."});
}

void explanationScreen(MeasurementRun& run) {
  Console& con = run.console;
  constexpr std::string_view kCodesLine = "  ### Codes: To continue: 1, to exit: 0 (zero).";
  con.clearScreen();
  printLines(con, {" ",
                   "               *** Enter a scale of intervals ***",
                   "                               #",
                   "  You will start ENTERing a scale of INTERVALS for the distribution.",
                   "  The intervals must be adjacent and cover the total POSSIBLE RANGE.",
                   "  'Adjacent': The higher limit of one interval is also the lower",
                   "  limit of the interval above (the next higher interval).",
                   "  The intervals must be equidistant (equally large).",
                   "  Maximum n. of intervals is 50, usually 10 to 20 are sufficient.",
                   "  NOTE: Numbers  *BELOW 0.5*  are NOT allowed as limits.",
                   "                               #",
                   "  If you read the messages carefully, you will have no trouble.",
                   "  Correct input is critical, so take the necessary time.",
                   "                               #",
                   "  The program will soon ask for the total NUMBER of intervals.",
                   "  Then, for a LOWER LIMIT (= or > 0.5) of LOWEST interval.",
                   "  Then, for interval WIDTH (Difference upper minus lower limit).",
                   "  It will then ask for the PROPORTION of the population falling",
                   "  in each interval. ",
                   "  It is a good idea to write down these data beforehand, on paper.",
                   "                               #",
                   kCodesLine});
  for (;;) {
    const float code = con.askNumber("  ? ENTER CODE >", "explanation");
    if (code == 1) return;
    if (code == 0) simengine::endScreen(run);
    // Only the line of codes is repeated, so the explanation above it is not written again.
    con.printLine(kCodesLine);
  }
}

// The last line written here is the question whose prompt scaleQuestions shows first, so that call
// has to follow without clearing the screen.
void showDiagram(Console& con) {
  con.clearScreen();
  printLines(con, {" ", "    ***  A rough diagram of two congruent distributions  ***",
                   "         Note: In practice, the distributions overlap.", " ",
                   "   |            Distribution 'A'      Distribution 'B'      |",
                   "   |_                ___                   ___              |",
                   "   |_fre-          __XXX__               __XXX__            |",
                   "   |_quen-       __XXXXXXX____         __XXXXXXX____        |",
                   "   |_cy        __XXXXXXXXXXXXX_____  __XXXXXXXXXXXXX_____   |",
                   "   |___________XXXXXXXXXXXXXXXXXXXX__XXXXXXXXXXXXXXXXXXXX___|",
                   "    ....scale of...   |<--- Shift of 'B'--->| ...intervals...",
                   "   |< Location of 'A'>|.......Location of B>|", "  ",
                   "            ### Now, start answering questions... ###", " ",
                   "  ### How many intervals will be needed in the scale of intervals?"});
}

// The count, lower limit and width questions, below what stands on the screen.
void scaleQuestions(MeasurementRun& run) {
  Console& con = run.console;
  simengine::IntervalDistribution& d = run.measurement.distribution;
  // A count that is not whole has no last interval: it is asked again like
  // one out of range.
  d.intervalCount = simengine::askUntilValid(run, "  ? ENTER N. OF INTERVALS (Must be 3 or more) >",
                                             isIntervalCount, "intervals");
  constexpr std::string_view kLowerQuestion =
      "  ### What will be the  *lower limit*  of interval number 1 ?";
  printLines(con, {" ", kLowerQuestion});
  for (;;) {
    const float lowerLimit = con.askNumber("  ? ENTER lower limit (Must be = > 0.5) >", "lowest");
    if (isLowerLimit(lowerLimit)) {
      // The lower limit is kept twice and both must agree: isWidth and the summary read
      // lowerLimit, while computeLimits and the listings start from limits[1].
      d.lowerLimit = lowerLimit;
      d.limits[1] = lowerLimit;
      break;
    }
    printLines(con, {"  ### Wrong interval limit - please correct! ", kLowerQuestion});
  }
  printLines(con, {" ", "  ### What will be the  *width* of the intervals ?"});
  // The width is asked last because isWidth walks the whole scale and needs the accepted count and
  // lower limit for it.
  const int n = static_cast<int>(d.intervalCount);
  for (;;) {
    // A width of 0 or below would let the scale collapse or run below 0.5.
    const float width = con.askNumber("  ? ENTER width of interval >", "width");
    // A refused width is not stored; the prompt simply comes again. With lower limit 1 and 10
    // intervals, 0 is refused and 1 is taken, giving limits from 1 to 11.
    if (isWidth(d.lowerLimit, width, n)) {
      d.width = width;
      break;
    }
  }
}

// The summary with the limits worked out; true for "Y", false for "N".
bool scaleSummary(MeasurementRun& run) {
  Console& con = run.console;
  simengine::IntervalDistribution& d = run.measurement.distribution;
  const int n = static_cast<int>(d.intervalCount);
  con.clearScreen();
  printLines(con, {" ", "  *** Data entered were:"});
  printValues(con, "        Number of intervals: ", {d.intervalCount});
  printValues(con, "        Lower limit of interval number 1: ", {d.lowerLimit});
  printValues(con, "        Width of intervals: ", {d.width});
  con.printLine("  *** As a consequence...");
  // Must come before the two lines below and before the inspection, which read the limits. It runs
  // on each summary, so after an N the limits follow the new answers. They are the same sums that
  // isWidth has checked.
  computeLimits(d);
  printValues(con, "        Upper limit of upper interval: ", {d.limits[n + 1]});
  // The width of the whole scale, from the first lower limit to the last upper one: limits from 1
  // to 11 give 10.
  printValues(con, "        Range of scale of intervals: ", {d.limits[n + 1] - d.limits[1]});
  printLines(con, {" ", "  ### Is scale of intervals in order? (Yes: Y, No - redo: N, eXit: X)"});
  // The codes are compared exactly, and any other text brings the prompt again without redrawing
  // the summary.
  for (;;) {
    const std::string code = con.askText("  ? ENTER Code Y/N/X >", "scale-in-order");
    if (code == "Y") return true;
    if (code == "N") return false;
    if (code == "X") simengine::endScreen(run);
  }
}

// The listing of the scale; true when accepted, false for Redo.
bool inspection(MeasurementRun& run) {
  Console& con = run.console;
  simengine::IntervalDistribution& d = run.measurement.distribution;
  const int n = static_cast<int>(d.intervalCount);
  con.clearScreen();
  printLines(con, {" ", "  ***Scale of intervals successfully entered!", " ",
                   "  ### Now, inspect carefully the scale of intervals !", " "});
  for (int i = 1; i <= n; ++i) {
    con.printText("  Interval no:");
    con.printNumber(static_cast<float>(i));
    con.printText(" - Lower limit:");
    con.printNumber(d.limits[i]);
    con.printText(" - Upper limit:");
    con.printNumber(d.limits[i + 1]);
    con.newLine();
    // Called for each line, but it returns at once except after 15, 30 and 45: a scale of 32
    // intervals stops twice, one of 12 not at all.
    pauseAfterInterval(con, i);
  }
  printLines(con, {" ", "  ### YOU MAY NOW, if DISSATISFIED, choose to REDO THE INTERVALS..."});
  for (;;) {
    const float code = con.askNumber("  ? ENTER CODE - Continue: 1  Redo: 2 >", "scale-accepted");
    if (code == 1) {
      // Set only on acceptance, and at this point they are the ends of the scale, whatever
      // proportions the intervals get later. After Redo they keep their former values, although
      // the count, width and limits have already been replaced.
      d.minimum = d.limits[1];
      d.maximum = d.limits[n + 1];
      con.printLine("  *** You have now ACCEPTED the entered intervals.");
      return true;
    }
    if (code == 2) return false;
    // Code 0 leads to the end screen here as on the choice screen, though the prompt does not list
    // it.
    if (code == 0) simengine::endScreen(run);
  }
}

}  // namespace

// A code that matches nothing goes round the loop, which clears the screen and shows the choices
// anew. For an example, the next step is the one loadExample returns.
Step choiceScreen(MeasurementRun& run) {
  Console& con = run.console;
  for (;;) {
    showChoices(con);
    const float code = con.askNumber("  ? PLEASE ENTER CODE >", "distribution");
    if (code == 1) return Step::ownScale;
    if (code == 0) simengine::endScreen(run);
    // The code is compared with each whole number instead of being cast to int, so 2.5 is asked
    // again and does not load example 2.
    for (int example = 2; example <= 6; ++example) {
      if (code == static_cast<float>(example)) return loadExample(run, example);
    }
  }
}

Step ownScale(MeasurementRun& run) {
  explanationScreen(run);
  showDiagram(run.console);
  // Runs before the first summary, which reads the count, lower limit and width stored here.
  scaleQuestions(run);
  // "N" asks the questions again right below the summary.
  while (!scaleSummary(run)) scaleQuestions(run);
  // Redo at the inspection goes back further than N at the summary: to the choice screen, where an
  // example can be taken instead.
  return inspection(run) ? Step::proportions : Step::choice;
}

}  // namespace ruvm
