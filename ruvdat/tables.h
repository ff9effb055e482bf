#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ruvdat/ruv_file.h"

namespace ruvdat {

/// The value of a figure as the file writes it; nothing for an empty field
/// or one that is not a finite number.
std::optional<double> figureValue(const std::string& text);

/// The shift of a set in standard deviations of the drawn values: for RUVM
/// the shift (on the log scale under the transformation) over the standard
/// deviation of the tabulated distribution with the spread within its
/// intervals; for RUVB PB - PA over the root of the mean of the two binomial
/// variances; 0 for an RUVM set of type A. Nothing when the set does not
/// give what it needs.
std::optional<double> standardizedShift(const SetRecord& set);

/// The power (or level) in per cent that normal theory gives for the tests
/// of the set's schedule (scheduledTests) at its standardized shift.
std::optional<double> normalTheoryPercent(const SetRecord& set);

/// One CSV field, quoted where it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

/// The sets as CSV: a header row, then one row per set.
std::string setsCsv(const std::vector<SetRecord>& sets);

/// The tested steps as CSV: of the set numbered `only` (from 1), or of all.
std::string stepsCsv(const std::vector<SetRecord>& sets, std::optional<std::size_t> only);

}  // namespace ruvdat
