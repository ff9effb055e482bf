#pragma once

#include <string_view>

#include "simengine/halt_screen.h"
#include "simengine/line_items.h"
#include "simengine/simulator_run.h"

namespace simengine {

/// A check point of the engine: a press of F9 since the last one brings up
/// the halt screen. A flag test when the key was not pressed.
inline void checkPoint(SimulatorRun& run) {
  if (run.console.interruptKeyPressed()) [[unlikely]]
    haltScreen(run);
}

/// The engine's lines, each after a check point.
class EngineLines {
 public:
  explicit EngineLines(SimulatorRun& run) : run_(run) {}

  template <class... Items>
  void screen(const Items&... items) {
    checkPoint(run_);
    writeLine(run_.console, items...);
  }
  template <class... Items>
  void file(const Items&... items) {
    checkPoint(run_);
    writeLine(run_.results, items...);
  }
  /// A number question, after a check point.
  float askNumber(std::string_view prompt, std::string_view question = {}) {
    checkPoint(run_);
    return run_.console.askNumber(prompt, question);
  }
  void clearScreen() {
    checkPoint(run_);
    run_.console.clearScreen();
  }

 private:
  SimulatorRun& run_;
};

}  // namespace simengine
