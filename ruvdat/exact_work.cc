/*
 * Rations one bound of estimated work among a command's sets, in the order they come, and reports
 * on the error stream. After a successful take, advance may redraw the progress line; take and
 * finish both settle first, so no message lands on a line still showing. The start time is set
 * once, so the seconds shown run across sets.
 */
#include "ruvdat/exact_work.h"

#include <algorithm>
#include <cmath>

namespace ruvdat {
namespace {

/// Redraws of the progress line are at least this far apart.
constexpr double kRedrawSeconds = 0.25;

/// The progress line appears once the work has run this long.
constexpr double kQuietSeconds = 1.0;

}  // namespace

ExactWork::ExactWork(std::ostream& err, bool terminal, console::Clock& clock, double bound)
    : err_(err), terminal_(terminal), clock_(clock), bound_(bound) {}

bool ExactWork::take(std::size_t number, double work, const std::string& perGroup,
                     std::size_t tests) {
  settle();
  if (work > bound_) {
    err_ << "ruvdat: set " << number << " (" << perGroup << " per group, " << tests
         << " tested steps) is too large for the exact power: it is left out\n";
    return false;
  }
  // A refused set charges nothing, so a smaller one may still fit later: with a bound of 10 and 9
  // charged, 2 is refused but a following 1 is taken.
  if (charged_ + work > bound_) {
    leftOut_.push_back(number);
    return false;
  }
  if (started_ < 0) started_ = clock_.monotonicSeconds();
  charged_ += work;
  number_ = number;
  work_ = work;
  return true;
}

void ExactWork::advance(double done) {
  if (!terminal_ || started_ < 0) return;
  const double now = clock_.monotonicSeconds();
  if (now - started_ < kQuietSeconds) return;
  // With no line showing, the first draw skips the redraw interval.
  if (lineColumns_ > 0 && now - lastDrawn_ < kRedrawSeconds) return;
  lastDrawn_ = now;
  const int percent =
      work_ > 0 ? static_cast<int>(std::clamp(std::floor(100 * done / work_), 0.0, 100.0)) : 100;
  const std::string line = "ruvdat: exact power of set " + std::to_string(number_) + ": " +
                           std::to_string(percent) + " %, " +
                           std::to_string(static_cast<long long>(now - started_)) + " s so far";
  err_ << "\r" << line;
  // Blanks cover the tail of a longer earlier line; the second write leaves the cursor at the
  // text's end.
  if (line.size() < lineColumns_)
    err_ << std::string(lineColumns_ - line.size(), ' ') << "\r" << line;
  err_.flush();
  lineColumns_ = std::max(lineColumns_, line.size());
}

void ExactWork::settle() {
  if (lineColumns_ == 0) return;
  err_ << "\r" << std::string(lineColumns_, ' ') << "\r";
  err_.flush();
  lineColumns_ = 0;
}

void ExactWork::finish() {
  settle();
  if (leftOut_.empty()) return;
  std::string sets;
  for (std::size_t k = 0; k < leftOut_.size(); ++k) {
    sets += (k == 0 ? "" : k + 1 == leftOut_.size() ? " and " : ", ") + std::to_string(leftOut_[k]);
  }
  err_ << "ruvdat: the exact power of " << (leftOut_.size() == 1 ? "set " : "sets ") << sets
       << " is left out: with " << (leftOut_.size() == 1 ? "it" : "them")
       << " the command's exact work would pass its bound of about "
       << static_cast<long long>(std::lround(bound_ / 1e9)) << " s of one core\n";
}

}  // namespace ruvdat
