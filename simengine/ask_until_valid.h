#pragma once

#include <string_view>

#include "simengine/end_screen.h"
#include "simengine/simulator_run.h"

namespace simengine {

/// Asks the number question until the answer passes `valid`, with the
/// prompt alone each time; 0 ends the program through the end screen before
/// `valid` is asked.
template <class Valid>
float askUntilValid(SimulatorRun& run, std::string_view prompt, Valid&& valid) {
  for (;;) {
    const float answer = run.console.askNumber(prompt);
    if (answer == 0) endScreen(run);
    if (valid(answer)) return answer;
  }
}

}  // namespace simengine
