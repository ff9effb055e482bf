#pragma once

// Texts and helpers for the transcript tests of RUVM's screens.

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/number_format.h"
#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "ruvm/ruvm.h"
#include "simengine/simulator_options.h"
#include "simengine/testing/end_screen_lines.h"

namespace ruvm::testing {

using console::testing::ask;
using console::testing::contains;
using console::testing::count;
using console::testing::lines;

/// A label followed by numbers in the standard rendering, as one line.
inline std::string valueLine(std::string_view label, std::initializer_list<float> values) {
  std::string out(label);
  for (float value : values) out += console::formatNumber(value);
  return out + "\n";
}

inline const std::string kF9 = "\x1b[20~\n";

inline const std::string& kEndLines = simengine::testing::kEndScreenLines;
using simengine::testing::kEndFileLine;

/// What a whole run of RUVM in-process left: its exit status, the screen
/// and RUV.DAT.
struct ProgramOutcome {
  int status = -1;
  std::string screen;
  std::string results;
};

/// RUVM run in-process with `options` on the scripted `answers`.
inline ProgramOutcome runRuvmOn(const simengine::SimulatorOptions& options,
                                const std::string& answers) {
  console::testing::Session session(answers);
  ProgramOutcome o;
  o.status = session.run([&options](console::Console& con) { runRuvmWith(con, options); });
  o.screen = session.screen();
  o.results = session.file("RUV.DAT");
  return o;
}

}  // namespace ruvm::testing
