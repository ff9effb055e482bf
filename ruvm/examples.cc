/*
 * Keeps five ready-made distributions in a constant table and copies the chosen one into a run's
 * distribution. loadExample does this for the menu and confirms it on the screen; fillExample does
 * the copying alone, without a console. The statistics are not calculated here, so
 * computeStatistics must follow before they are read.
 */
#include "ruvm/examples.h"

#include "ruvm/screens.h"

namespace ruvm {

namespace {

// Example 4's proportions add up to 1.0002; they are kept as they stand.
const Example kExamples[] = {
    {"  Example 2: Bell-shaped distribution.",
     {0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.05f, 0, 0, 0},
     8,
     "  *** Example distribution Code 2 ENTERed"},
    {"  Example 3: Distribution, skewed to the right (right tail).",
     {0.05f, 0.55f, 0.21f, 0.11f, 0.05f, 0.02f, 0.01f, 0, 0, 0},
     8,
     "  *** Example distribution Code 3 ENTERed"},
    {"  Example 4: Rectangular distribution.",
     {0.1667f, 0.1667f, 0.1667f, 0.1667f, 0.1667f, 0.1667f, 0, 0, 0, 0},
     7,
     "  *** Example distribution Code 4 ENTERed"},
    {"  Example 5: U-shaped distribution.",
     {0.25f, 0.15f, 0.1f, 0.1f, 0.15f, 0.25f, 0, 0, 0, 0},
     7,
     "  *** Example distribution Code 5 ENTERed"},
    {"  Example 6: J-shaped distribution.",
     {0.5f, 0.25f, 0.1f, 0.07f, 0.04f, 0.03f, 0.01f, 0, 0, 0},
     8,
     "  *** Example distribution Code 6 ENTERed"},
};

}  // namespace

// Code 2 is entry 0 and code 6 entry 4. Callers must keep to that range, as the index is not
// checked.
const Example& example(int code) { return kExamples[code - 2]; }

void fillExample(simengine::IntervalDistribution& d, int code) {
  const Example& e = example(code);
  d.intervalCount = 10;
  d.width = 1;
  d.lowerLimit = 1;
  // Ten intervals need eleven limits: interval i runs from limits[i] to limits[i + 1], counted
  // from 1.
  for (int i = 1; i <= 11; ++i) d.limits[i] = static_cast<float>(i);
  for (int i = 1; i <= 10; ++i) d.proportions[i] = e.proportions[i - 1];
  d.minimum = 1;
  d.maximum = e.maximum;
  d.shapeNote = e.shapeNote;
}

Step loadExample(MeasurementRun& run, int code) {
  fillExample(run.measurement.distribution, code);
  run.console.printLine(" ");
  run.console.printLine(example(code).confirmation);
  return Step::entered;
}

}  // namespace ruvm
