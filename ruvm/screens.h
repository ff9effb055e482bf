#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"

namespace ruvm {

/// The screens of the distribution, in the order the answers choose them.
enum class Step {
  choice,          ///< Own distribution or one of the examples.
  ownScale,        ///< Explanation, scale questions, summary and inspection.
  proportions,     ///< Shape note and the proportion of each interval.
  entered,         ///< "Distribution SUCCESSFULLY ENTERed", tabulation or not.
  tabulation,      ///< Intervals with limits and proportions.
  information,     ///< Shape, average, standard deviation and range.
  location,        ///< The amount added to the location.
  transformation,  ///< Logarithmic transformation or not.
  details,         ///< The distribution stands; the simulation details follow.
};

/// Writes each text as a line of its own.
inline void printLines(console::LineWriter& out, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) out.printLine(line);
}

/// A label followed by numbers in the standard rendering, as one line.
inline void printValues(console::LineWriter& out, std::string_view label,
                        std::initializer_list<float> values) {
  out.printText(label);
  for (float value : values) out.printNumber(value);
  out.newLine();
}

}  // namespace ruvm
