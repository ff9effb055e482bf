#pragma once

#include <cstddef>
#include <optional>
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

/// The numbers (from 1) of the sets of the file's last automatic run: its
/// first set and those the automatic mode ran after it; none without one.
std::vector<std::size_t> lastAutomaticRun(const std::vector<SetRecord>& sets);

/// The value of the one parameter in which the sets `numbers` of the file
/// (counted from 1; none: its last automatic run) differ, the nominal P's
/// (the final P, the others following it by one factor or one amount), the
/// shift (RUVB: PB) or the maximum sample size, at which the target is
/// reached, from a monotone fit over the whole scan (fitNondecreasing) with
/// its 95 % interval (findOnFit). The sets may stand anywhere in the file:
/// one run, several, sets typed one by one. A string is the line that says
/// why there is no answer: the sets differ in more (it names what and
/// between which sets), in another parameter than the target needs, or in
/// none, or the target lies outside the scan. Every number must name a set
/// of the file.
std::variant<FindAnswer, std::string> findInSets(const std::vector<SetRecord>& file,
                                                 std::vector<std::size_t> numbers,
                                                 const FindQuestion& question);

/// A set of the file with its number, from 1.
struct NumberedSet {
  std::size_t number = 0;
  SetRecord set;
};

/// findInSets on a file read set by set: it keeps only the sets the answer
/// may need, the sets `numbers` names (each once), or without numbers the
/// latest automatic run seen and the one set made by hand that may start
/// the next.
class FindKeeper {
 public:
  explicit FindKeeper(std::vector<std::size_t> numbers);
  /// The file's next set, numbered one after the last.
  void take(SetRecord&& set, std::size_t number);
  /// The sets held now.
  std::size_t held() const;
  /// findInSets over the sets taken. With numbers, every number must name
  /// one of them.
  std::variant<FindAnswer, std::string> answer(const FindQuestion& question) const;

 private:
  std::vector<std::size_t> wanted_;  ///< In order, each once.
  std::vector<NumberedSet> kept_;    ///< In file order.
  std::optional<NumberedSet> start_;
  bool afterAutomatic_ = false;  ///< Whether the last set taken was made automatically.
};

}  // namespace ruvdat
