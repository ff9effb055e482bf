#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"

namespace ruvdat {

/// The most columns a line of a summary takes.
inline constexpr std::size_t kSummaryColumns = 79;

/// Set `number` (from 1) as a plain-text page for a protocol or a report,
/// every line at most kSummaryColumns characters: the program, the start
/// and the seed; the distribution (its note, mean and S.D., the
/// transformation) or the two proportions; the type, the shift and the
/// standardized shift; the looks with their steps, nominal P's and critical
/// t's; the experiments; the overall power (or level) with its standard
/// error, its 95 % interval and normal theory's figure (and the exact power
/// of an RUVB set); the expected sample size with its standard error and
/// normal theory's; the share of the experiments stopping at each look and
/// up to it; and the commands that run the set again. Its figures are
/// those of `sets` and `steps`. `file` is the results file as the user
/// named it, for the replay command; empty for RUV.DAT.
std::string summaryPage(const SetRecord& set, std::size_t number, const std::string& file,
                        ExactWork* work = nullptr);

/// The pages of every set, or of set `only`, a blank line between two.
/// RUVB's exact power is charged to `work` where given.
std::string summaryPages(const std::vector<SetRecord>& sets, std::optional<std::size_t> only,
                         const std::string& file, ExactWork* work = nullptr);

}  // namespace ruvdat
