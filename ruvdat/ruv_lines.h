#pragma once

// The lines of RUV.DAT that ruvdat recognises, built from the texts the
// simulators write them with, and the reading of a file's bytes as logical
// lines: a line that the writers broke where a number or a print zone did
// not fit into 80 columns is joined again by the writers' own rule.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruvdat {

enum class Program { ruvm, ruvb };

/// What a logical line of RUV.DAT is.
enum class LineId {
  specifying,       ///< The head of a set's specification block.
  start,            ///< The start of the set; rest: the time.
  autoLine,         ///< An automatic set follows.
  codeIs,           ///< The raised parameter's code and the increment.
  programDone,      ///< The end screen's line.
  distribution,     ///< RUVM's heading; rest: the shape note of the next line.
  interval,         ///< RUVM: number, low, high, proportion.
  meanSd,           ///< RUVM: theoretical mean and deviation.
  minMax,           ///< RUVM: the range drawn from.
  maxSample,        ///< The maximum sample size.
  interimTests,     ///< The number of interim tests.
  criticalPs,       ///< The specification's interim and final P.
  scheduleHeading,  ///< A nominal P for each test follows (--nominal-p).
  scheduleTests,    ///< rest: "1: .0000052   Test 2: .0006941 ...".
  looksHeading,     ///< The steps of the tests follow (--looks).
  futilityHeading,  ///< The futility P's of the interim tests follow (--futility-p).
  experiments,      ///< The number of experiments.
  type,             ///< RUVM: rest "A" or "B".
  shift,            ///< RUVM: the shift specified.
  noTransformation,
  logTransformation,
  seed,           ///< rest: the seed's digits.
  date,           ///< rest: the set's date, year-month-day.
  binomial,       ///< RUVB: the populations' note.
  populationA,    ///< RUVB: average and deviation of population A,
  populationB,    ///< and of B.
  difference,     ///< RUVB: the difference of the means.
  standardizedA,  ///< RUVB: the standardized shifts, a number or rest "none",
  standardizedB,
  rowA,  ///< RUVB: the population table's proportions present and absent.
  rowB,
  endOfSet,      ///< rest: the time and the Performance Index.
  minutesUsed,   ///< rest: the minutes in their template.
  stepNoTest,    ///< The step number.
  step,          ///< Step, P, T, power, cumulative power.
  stepNoT,       ///< Step, P, power, cumulative power (no critical t).
  futilityStep,  ///< Below a step: the share stopped for futility, the t below which.
  overallPower,
  standardError,
  nonBindingPower,  ///< The power where the futility rule is not followed.
  reportPs,         ///< The report's interim and final P.
  controlType,      ///< RUVM: rest "A" or "B".
  enteredShift,     ///< RUVM: the shift after the transformation.
  averageA,
  averageB,
  observedShift,
  extremesA,  ///< Maximum and minimum observation of group A,
  extremesB,  ///< of group B.
  deviationA,
  deviationB,
  normalEnd,
};

/// One logical line: its kind, the program whose text it is (for the lines
/// of one program), its numbers as the file writes them (without blanks) and
/// the text a kind ends in.
struct LogicalLine {
  LineId id = LineId::normalEnd;
  std::optional<Program> program;
  std::vector<std::string> numbers;
  std::string rest;
  /// The line begins as a line of its kind but its items do not follow.
  bool broken = false;
};

/// Reads the bytes line by line (CR LF or LF ends); `take` gets each
/// recognised logical line in file order. Lines of no kind are passed over.
template <class Take>
void readLogicalLines(std::string_view bytes, Take&& take);

/// One recognised line at `offset`, or nothing; `next` gets the offset after
/// the physical lines it took.
std::optional<LogicalLine> logicalLineAt(std::string_view bytes, std::size_t offset,
                                         std::size_t& next);

template <class Take>
void readLogicalLines(std::string_view bytes, Take&& take) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    std::size_t next = offset;
    std::optional<LogicalLine> line = logicalLineAt(bytes, offset, next);
    if (line) take(std::move(*line));
    offset = next;
  }
}

}  // namespace ruvdat
