#pragma once

#include <functional>
#include <string_view>

#include "simengine/simulator_run.h"

// The questions on the tests and the sample size that both simulators ask
// before a set, and the run of a simulator from its start-up to its end:
// one dialogue and one loop, with the texts and the few turns of flow in
// which the programs differ.

namespace simengine {

/// Observations between two tests for 0 or more than one interim test: the
/// maximum sample size divided by one more than the number of interim tests,
/// rounded to the nearest whole number, halves to the even neighbour.
float testSpacing(float maxSampleSize, float interimTests);

/// What a simulator's details dialogue says, and how its flow differs.
struct DetailsTexts {
  /// The screen is cleared before the heading (RUVM); else a blank line
  /// stands before it, below the lines before (RUVB).
  bool clearScreen = false;
  std::string_view sizeRuleLine;  ///< Before each maximum sample size question.
  /// Without interim tests the interim P is asked all the same; else it is
  /// not, and keeps its value from before (RUVB).
  bool interimPWithoutInterimTests = true;
  std::string_view interimPPrompt;
  std::string_view finalPPrompt;
  std::string_view experimentsPrompt;
};

/// The tests and sample size: the maximum sample size, the number of interim
/// tests and, for a single one, its step; then `beforePs` (a simulator's own
/// question, or nothing), the P's (none with a P for each test from the
/// command line, whose tests the answers must hold) and the number of
/// experiments, into run.spec. False when there are more interim tests than
/// observations, where nothing of the set is kept: the caller asks again
/// from where its program goes back to. A 0 for a size or a P ends the
/// program through the end screen.
bool askTestDetails(SimulatorRun& run, const DetailsTexts& texts,
                    const std::function<void()>& beforePs);

/// A simulator from its start-up to its end: the data files, `opening`
/// (its screens up to the details), then again and again `details` and the
/// sets, back to `details` on Redo. Every way out goes through the end
/// screen.
[[noreturn]] void runSimulator(SimulatorRun& run, const std::function<void()>& opening,
                               const std::function<void()>& details);

}  // namespace simengine
