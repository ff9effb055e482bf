#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "console/platform.h"
#include "ruvdat/exact_power.h"

namespace ruvdat {

/// The exact power's work of one command over all its sets: each set's
/// estimate (exactPowerWork) is charged as the set comes, and a set is
/// worked out only while the sum stays within the bound, about 10 s of one
/// core; the others are left out and named. While a set's work runs past a
/// second from the command's first exact work, a progress line on the
/// terminal says how far it is, and is cleared when the set is done (the
/// CSV may share the terminal).
class ExactWork {
 public:
  /// Lines go to `err`; the progress line only where `terminal` (the error
  /// output is a terminal), timed by `clock`'s monotonic seconds.
  ExactWork(std::ostream& err, bool terminal, console::Clock& clock, double bound = kMostExactWork);

  /// Whether set `number`, of estimated `work`, is worked out: its work
  /// fits into what the bound leaves, and is then charged. A set too large
  /// alone is said at once with its size (`perGroup` observations per
  /// group, `tests` tested steps); one that no longer fits is named by
  /// finish.
  bool take(std::size_t number, double work, const std::string& perGroup, std::size_t tests);

  /// The work done so far of the set taken last, as its estimate counts:
  /// draws or redraws the progress line where it is due.
  void advance(double done);

  /// The set taken last is done: its progress line, if any, is cleared.
  void settle();

  /// Settles, then names in one line the sets that the bound left out.
  void finish();

  /// Whether a set of estimated `work` is too large for the bound alone.
  bool tooLarge(double work) const { return work > bound_; }

  /// The sets left out because the sum would pass the bound, in order.
  const std::vector<std::size_t>& leftOut() const { return leftOut_; }

  /// The estimated work charged so far.
  double charged() const { return charged_; }

 private:
  std::ostream& err_;
  bool terminal_;
  console::Clock& clock_;
  double bound_;
  double charged_ = 0;
  double started_ = -1;  ///< When the first set was taken; -1 before.
  double lastDrawn_ = -1;
  std::size_t lineColumns_ = 0;  ///< Of the progress line on the screen, 0 when none.
  std::size_t number_ = 0;       ///< The set taken last, and its work.
  double work_ = 0;
  std::vector<std::size_t> leftOut_;
};

}  // namespace ruvdat
