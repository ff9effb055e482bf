#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ruvdat/ruv_file.h"

namespace ruvdat {

/// What `ruvdat find` looks for in an automatic run.
struct FindQuestion {
  enum class Target {
    level,  ///< the nominal P that gives an overall level of `percent`
    power,  ///< the smallest raised value with an overall power of `percent`
  };
  Target target = Target::level;
  double percent = 0;  ///< Above 0 and below 100.
};

/// The answer, as a line a protocol can quote and as CSV (a header row and
/// one row) with the same figures.
struct FindAnswer {
  std::string line;
  /// With a nominal P for each test: one line of at most 79 columns, the
  /// factor on set 1's schedule and the schedule at the answer; else empty.
  std::string schedule;
  /// Where the scan is coarse around the answer (FoundValue::coarse): one
  /// line of at most 79 columns that names the two scanned values; else
  /// empty.
  std::string coarse;
  std::string csv;
};

/// The value of the parameter that the sets (one automatic run) raised at
/// which the target is reached, from a monotone fit over the whole scan
/// (fitNondecreasing) with its 95 % interval (findOnFit). A string is the
/// line that says why there is no answer: the sets are not one automatic
/// run, the run raised another parameter or has the wrong type, or the
/// target lies outside the scan.
std::variant<FindAnswer, std::string> findInRun(const std::vector<SetRecord>& sets,
                                                const FindQuestion& question);

}  // namespace ruvdat
