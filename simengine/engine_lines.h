#pragma once

#include <string>
#include <string_view>

#include "console/line_writer.h"
#include "simengine/halt_screen.h"
#include "simengine/run_state.h"

namespace simengine {

/// A check point of the engine: a press of F9 since the last one brings up
/// the halt screen. A flag test when the key was not pressed.
inline void checkPoint(SimulatorRun& run) {
  if (run.console.interruptKeyPressed()) [[unlikely]]
    haltScreen(run);
}

/// A blank-to-the-next-zone item of a line.
struct Zone {};
/// A number in a template, such as "###.##".
struct Templated {
  std::string_view templ;
  float value;
};

inline void writeItem(console::LineWriter& w, std::string_view text) { w.printText(text); }
inline void writeItem(console::LineWriter& w, const char* text) { w.printText(text); }
inline void writeItem(console::LineWriter& w, const std::string& text) { w.printText(text); }
inline void writeItem(console::LineWriter& w, float value) { w.printNumber(value); }
inline void writeItem(console::LineWriter& w, Zone) { w.nextZone(); }
inline void writeItem(console::LineWriter& w, Templated t) { w.printTemplate(t.templ, t.value); }

/// One line of texts, numbers (standard rendering), zones and templates,
/// ended by a line end; with `check` a check point comes first.
template <class... Items>
void writeLine(console::LineWriter& w, const Items&... items) {
  (writeItem(w, items), ...);
  w.newLine();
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
  float askNumber(std::string_view prompt) {
    checkPoint(run_);
    return run_.console.askNumber(prompt);
  }
  void clearScreen() {
    checkPoint(run_);
    run_.console.clearScreen();
  }

 private:
  SimulatorRun& run_;
};

}  // namespace simengine
