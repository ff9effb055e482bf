#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"

namespace ruvdat {

/// One CSV field, quoted where it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

/// A count of the file (a sample size, a number of tests or experiments) as
/// the tables write it: its whole number in digits, also where the file
/// writes it with an exponent (1E+07), else the file's own text.
std::string countText(const Figure& count);

/// A set's figures of ruvdat's own as `sets` and `steps` write them; a
/// figure the set does not give is empty.
struct FigureTexts {
  std::string normalTheoryPower;
  std::string expectedSampleSize;
  std::string expectedSampleSizeError;
  std::string normalTheoryExpectedSampleSize;
  std::string exactPower;
  std::vector<std::string> stopping;         ///< Per tested step.
  std::vector<std::string> exactCumulative;  ///< Per tested step.
};

/// The texts of a set's figures, for its `steps` tested steps.
FigureTexts figureTexts(const SetFigures& figures, std::size_t steps);

/// The sets as CSV: a header row, then one row per set; RUVB's exact power
/// charged to `work` where given (which may leave it out).
std::string setsCsv(const std::vector<SetRecord>& sets, ExactWork* work = nullptr);
/// Its header row, and the row of one set numbered `number` (from 1).
std::string setsCsvHeader();
std::string setsCsvRow(const SetRecord& set, std::size_t number, ExactWork* work = nullptr);

/// The tested steps as CSV: of the set numbered `only` (from 1), or of all.
std::string stepsCsv(const std::vector<SetRecord>& sets, std::optional<std::size_t> only,
                     ExactWork* work = nullptr);
/// Its header row, and the rows of one set numbered `number`.
std::string stepsCsvHeader();
std::string stepsCsvRows(const SetRecord& set, std::size_t number, ExactWork* work = nullptr);

}  // namespace ruvdat
