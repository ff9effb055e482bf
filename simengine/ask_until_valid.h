#pragma once

#include <algorithm>
#include <string_view>

#include "console/rounding.h"
#include "simengine/end_screen.h"
#include "simengine/simulator_run.h"

namespace simengine {

/// Asks the number question until the answer passes `valid`, with the
/// prompt alone each time; 0 ends the program through the end screen before
/// `valid` is asked. A named `question` takes a design's answer first.
template <class Valid>
float askUntilValid(SimulatorRun& run, std::string_view prompt, Valid&& valid,
                    std::string_view question = {}) {
  for (;;) {
    const float answer = run.console.askNumber(prompt, question);
    if (answer == 0) endScreen(run);
    if (valid(answer)) return answer;
  }
}

/// The step of a single interim test, asked until it falls on a step of the
/// experiment and, with a schedule (`scheduled`), before the final test
/// (never at step 1).
inline float askInterimTestStep(console::Console& con, float maxSampleSize, bool scheduled) {
  for (;;) {
    const float step = console::roundHalfEven(
        con.askNumber("  ? ENTER sample size for interim test >", "interim-step"));
    const bool beforeFinal = std::max(step, 2.0f) < maxSampleSize;
    if (step >= 1 && step <= maxSampleSize && (!scheduled || beforeFinal)) return step;
  }
}

}  // namespace simengine
