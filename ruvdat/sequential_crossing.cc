#include "ruvdat/sequential_crossing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace ruvdat {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The fineness of the grids: 24 puts 16 points in each unit of z near the
// mean (and twice as many with the midpoints), enough for bounds to about
// 1e-7.
constexpr int kGridFineness = 24;

double density(double z) { return std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi); }
double below(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }
double above(double z) { return 0.5 * std::erfc(z / std::numbers::sqrt2); }

// The grid of a look whose Z has the mean `mean`, cut to the region
// between the bounds where the sequence goes on: evenly spaced within 3 of
// the mean, spreading out logarithmically to about 3 + 4 ln 24 beyond it;
// then the midpoints between neighbours, so that Simpson's rule applies to
// every pair of intervals. Empty when no region is left.
std::vector<double> continuationGrid(double mean, double lower, double upper) {
  if (!(lower < upper)) return {};
  const int r = kGridFineness;
  std::vector<double> raw;
  for (int i = 1; i < r; ++i) raw.push_back(mean - 3.0 - 4.0 * std::log(double(r) / i));
  for (int i = r; i <= 5 * r; ++i) raw.push_back(mean - 3.0 + 3.0 * (i - r) / (2.0 * r));
  for (int i = 5 * r + 1; i < 6 * r; ++i)
    raw.push_back(mean + 3.0 + 4.0 * std::log(double(r) / (6 * r - i)));
  std::vector<double> cut;
  for (double x : raw) {
    const double y = std::clamp(x, lower, upper);
    if (cut.empty() || y > cut.back()) cut.push_back(y);
  }
  if (cut.size() < 2) {
    if (!std::isfinite(lower) || !std::isfinite(upper)) return {};
    cut = {lower, upper};
  }
  std::vector<double> grid;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    grid.push_back(cut[i]);
    if (i + 1 < cut.size()) grid.push_back(0.5 * (cut[i] + cut[i + 1]));
  }
  return grid;
}

// Simpson's weights for a grid of odd length whose even-numbered points
// (from 0) are the ends of pairs of equal halves.
std::vector<double> simpsonWeights(const std::vector<double>& grid) {
  std::vector<double> w(grid.size(), 0.0);
  for (std::size_t i = 0; i + 2 < grid.size(); i += 2) {
    const double width = grid[i + 2] - grid[i];
    w[i] += width / 6.0;
    w[i + 1] += 4.0 * width / 6.0;
    w[i + 2] += width / 6.0;
  }
  return w;
}

}  // namespace

CrossingWalk::CrossingWalk(double drift) : drift_(drift) {
  if (!std::isfinite(drift)) throw std::invalid_argument("the drift is not a number");
}

double CrossingWalk::exit(double information, double bound, bool upward) const {
  if (std::isnan(bound) || !(information > information_) || !std::isfinite(information))
    throw std::invalid_argument("a look needs more information than the one before and a bound");
  const double root = std::sqrt(information);
  if (information_ == 0) {
    const double z = bound - drift_ * root;
    return upward ? above(z) : below(z);
  }
  const double increment = information - information_;
  const double rootIncrement = std::sqrt(increment);
  const double rootBefore = std::sqrt(information_);
  const double score = bound * root - drift_ * increment;
  double sum = 0.0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const double z = (score - points_[i] * rootBefore) / rootIncrement;
    sum += weighted_[i] * (upward ? above(z) : below(z));
  }
  return std::clamp(sum, 0.0, 1.0);
}

double CrossingWalk::upperExit(double information, double upper) const {
  if (upper == kInfinity) return 0.0;
  return exit(information, upper, true);
}

double CrossingWalk::lowerExit(double information, double lower) const {
  if (lower == -kInfinity) return 0.0;
  return exit(information, lower, false);
}

void CrossingWalk::take(const CrossingLook& look) {
  if (std::isnan(look.upper) || std::isnan(look.lower) || !(look.information > information_) ||
      !std::isfinite(look.information))
    throw std::invalid_argument("a look needs more information than the one before and a bound");
  const double root = std::sqrt(look.information);
  const bool first = information_ == 0;
  std::vector<double> grid;
  // Once no sequence goes on, none does at a later look either.
  if (first || !points_.empty()) grid = continuationGrid(drift_ * root, look.lower, look.upper);
  const std::vector<double> weights = simpsonWeights(grid);
  std::vector<double> weighted(grid.size(), 0.0);
  if (first) {
    for (std::size_t j = 0; j < grid.size(); ++j)
      weighted[j] = weights[j] * density(grid[j] - drift_ * root);
  } else if (!grid.empty()) {
    const double increment = look.information - information_;
    const double rootIncrement = std::sqrt(increment);
    const double rootBefore = std::sqrt(information_);
    const double shift = drift_ * increment;
    const double scale = root / rootIncrement;
    for (std::size_t j = 0; j < grid.size(); ++j) {
      const double score = grid[j] * root - shift;
      double sum = 0.0;
      for (std::size_t i = 0; i < points_.size(); ++i)
        sum += weighted_[i] * density((score - points_[i] * rootBefore) / rootIncrement);
      weighted[j] = weights[j] * scale * sum;
    }
  }
  points_ = std::move(grid);
  weighted_ = std::move(weighted);
  information_ = look.information;
}

Crossings sequentialCrossings(const std::vector<CrossingLook>& looks, double drift) {
  if (looks.empty()) throw std::invalid_argument("a sequence needs a look");
  CrossingWalk walk(drift);
  Crossings out;
  for (const CrossingLook& look : looks) {
    const double up = walk.upperExit(look.information, look.upper);
    // A futility bound above the efficacy bound stops for futility only
    // below the efficacy bound.
    const double down = walk.lowerExit(look.information, std::min(look.lower, look.upper));
    out.upper.push_back(up);
    out.lower.push_back(down);
    walk.take(look);
  }
  return out;
}

}  // namespace ruvdat
