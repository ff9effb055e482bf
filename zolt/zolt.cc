/*
 * Turns the size n of a plan with two equal groups, and a ratio k, into sizes for two unequal
 * groups, and holds the dialogue around that sum. runZolt reads n, then k, passes both to
 * convertGroupSizes and prints the three sizes once representable accepts them. The sizes travel
 * by value, so a repeated round starts from the new answers alone.
 */
#include "zolt/zolt.h"

#include <cmath>

namespace zolt {

GroupSizes convertGroupSizes(float equalGroupSize, float sizeRatio) {
  GroupSizes sizes;
  // With n = 100 and k = 3 this is 4 / 6 * 100 = 66.7, which gives 200.0 and 266.7 below. k = 1
  // returns n for both groups. k must not be 0, as it is in the divisor.
  sizes.smallerSize = (sizeRatio + 1) / (sizeRatio * 2) * equalGroupSize;
  sizes.largerSize = sizeRatio * sizes.smallerSize;
  sizes.totalSize = sizes.largerSize + sizes.smallerSize;
  return sizes;
}

namespace {

// Asks until the answer is at least 1. An answer whose sizes would pass the
// range of single precision has no result and is asked again too.
float askAtLeastOne(console::Console& con, const char* prompt) {
  for (;;) {
    const float value = con.askNumber(prompt);
    // Exactly 1 passes. Smaller values, and a NaN, fail the comparison and repeat the prompt
    // without a message.
    if (value >= 1) return value;
  }
}

bool representable(const GroupSizes& sizes) {
  // A float that overflows becomes infinite. With n = 3e38 and k = 1 each group still fits but the
  // total does not, so checking the groups alone would not do.
  return std::isfinite(sizes.smallerSize) && std::isfinite(sizes.largerSize) &&
         std::isfinite(sizes.totalSize);
}

}  // namespace

void runZolt(console::Console& con) {
  con.clearScreen();
  con.printLine("                      *** Program 'ZOLT' *** ");
  con.printLine("  The present program may be of assistance when designing medical");
  con.printLine("  trials of the fixed-size type as well as of the R.S.T. (Repeated");
  con.printLine("  Significance Tests) type.");
  con.printLine("  The programme assists in converting an plan using two samples");
  con.printLine("  of equal size into a plan using two groups of unequal size.");
  con.printLine("  ### The user must define a factor 'k' (> 1) expressing the relation");
  con.printLine("  between sample sizes. (When the relation is as 1 to 3, then k = 3.)");
  con.printLine("  ### Comparison of one sample to a population: Make larger");
  con.printLine("  sample very large (e.g. k = 1000).");

  float equalGroupSize = askAtLeastOne(con, "  ? ENTER sample size of two-equal-groups design >");
  float sizeRatio = askAtLeastOne(con, "  ? ENTER k >");
  GroupSizes sizes = convertGroupSizes(equalGroupSize, sizeRatio);
  while (!representable(sizes)) {
    // Sizes beyond single precision have no result: n and k are asked anew.
    con.printLine("  ### Sizes too large - please ENTER smaller values.");
    equalGroupSize = askAtLeastOne(con, "  ? ENTER sample size of two-equal-groups design >");
    sizeRatio = askAtLeastOne(con, "  ? ENTER k >");
    sizes = convertGroupSizes(equalGroupSize, sizeRatio);
  }

  con.printLine("  *** RECOMMENDATIONS:");
  con.printText("        Size of smaller sample:");
  // Rounding to one decimal happens only in the printed text; sizes are not raised to whole
  // numbers.
  con.printTemplate("######.#", sizes.smallerSize);
  con.newLine();
  con.printText("        Size of larger sample:");
  con.printTemplate("######.#", sizes.largerSize);
  con.newLine();
  con.printText("        Total size of study:");
  con.printTemplate("######.#", sizes.totalSize);
  con.newLine();
  con.printLine("  Reference: 'Quick and simple approximation of sample sizes for comparing");
  con.printLine("  two independent binomial distributions: Different-sample-size case.'");
  con.printLine("  Biometrics 40, 239 - 241, March 1984.");
  con.printLine("                  *** Normal end of program 'ZOLT' ***");
  con.endProgram();
}

}  // namespace zolt
