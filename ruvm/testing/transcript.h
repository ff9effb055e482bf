#pragma once

// Texts and helpers for the transcript tests of RUVM's screens.

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/number_format.h"
#include "console/testing/session.h"
#include "console/testing/texts.h"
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

}  // namespace ruvm::testing
