#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ruvdat/ruv_file.h"

namespace ruvdat {

/// One CSV field, quoted where it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

/// The sets as CSV: a header row, then one row per set.
std::string setsCsv(const std::vector<SetRecord>& sets);

/// The tested steps as CSV: of the set numbered `only` (from 1), or of all.
std::string stepsCsv(const std::vector<SetRecord>& sets, std::optional<std::size_t> only);

}  // namespace ruvdat
