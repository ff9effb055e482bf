#pragma once

#include <optional>
#include <span>
#include <string>

#include "console/command_line.h"

// DIMVO's command line: the level, the sidedness and the power that the
// screens would ask, and a size, which turns the question round.

namespace dimvo {

/// The settings the command line gave; those not given are asked on the
/// screens as without options.
struct DimvoOptions {
  std::optional<float> level;      ///< --level: P as a fraction, above 0 and below 0.5.
  std::optional<float> sidedness;  ///< --sided: 1 one-sided, 2 two-sided.
  std::optional<float> power;      ///< --power: in per cent, above the level, below 100.
  std::optional<float> size;       ///< --size: units per group (or pairs), from 2.
};

/// The largest size --size takes: seven digits, as the report shows them.
inline constexpr float kLargestSize = 9999999;

/// The options in the order of the usage line.
std::span<const console::ProgramOption> dimvoOptions();

/// What the command line's values give: the options, or the complaint, one
/// line naming the option, that refuses them. A repeated option keeps its
/// last value.
struct OptionsReading {
  DimvoOptions options;
  std::string complaint;
};
OptionsReading readDimvoOptions(std::span<const console::OptionValue> values);

}  // namespace dimvo
