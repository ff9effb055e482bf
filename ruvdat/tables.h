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
/// Its header row, and the row of one set numbered `number` (from 1).
std::string setsCsvHeader();
std::string setsCsvRow(const SetRecord& set, std::size_t number);

/// The tested steps as CSV: of the set numbered `only` (from 1), or of all.
std::string stepsCsv(const std::vector<SetRecord>& sets, std::optional<std::size_t> only);
/// Its header row, and the rows of one set numbered `number`.
std::string stepsCsvHeader();
std::string stepsCsvRows(const SetRecord& set, std::size_t number);

}  // namespace ruvdat
