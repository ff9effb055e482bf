#pragma once

#include <initializer_list>
#include <string_view>

#include "console/line_writer.h"

namespace ruvb {

/// Writes each text as a line of its own.
inline void printLines(console::LineWriter& out, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) out.printLine(line);
}

}  // namespace ruvb
