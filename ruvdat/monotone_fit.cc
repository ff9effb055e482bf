#include "ruvdat/monotone_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ruvdat/normal_theory.h"

namespace ruvdat {
namespace {

/// The normal point of a two-sided 95 % interval.
constexpr double kZ = 1.959963984540054;

/// A run of neighbouring points fitted by one share: their significant and
/// all experiments, and how many points it holds.
struct Block {
  double significant = 0;
  double experiments = 0;
  std::size_t points = 0;
  double share() const { return significant / experiments; }
};

/// Sub-steps per stretch between two values of the scan at which the
/// interval's condition is first looked at, before its ends are refined.
constexpr int kGrid = 512;

/// The value at which the fit reaches `target` within the stretch from
/// point i to i + 1 when the fit is straight in other scales than its own:
/// the share, its normal quantile or its logarithm against the value's
/// logarithm (where the values are positive), and the quantile or the
/// logarithm against the value. A share of 0 or 1 counts as half an
/// experiment of its block from it, so that every scale stays finite.
std::vector<double> otherReaches(const MonotoneFit& fit, std::size_t i, double target) {
  auto clamped = [&](std::size_t k) {
    const double half = 0.5 / fit.experiments[k];
    return std::clamp(fit.fitted[k], half, 1 - half);
  };
  const double f0 = clamped(i);
  const double f1 = clamped(i + 1);
  if (!(f1 > f0)) return {};
  const double t = std::clamp(target, f0, f1);
  using Scale = double (*)(double);
  const Scale share = [](double f) { return f; };
  const Scale quantile = [](double f) { return upperNormalPoint(1 - f); };
  const Scale logarithm = [](double f) { return std::log(f); };
  const Scale same = [](double x) { return x; };
  const Scale exponential = [](double x) { return std::exp(x); };
  struct Way {
    Scale y;
    bool logValue;
  };
  const Way ways[] = {
      {quantile, false}, {logarithm, false}, {share, true}, {quantile, true}, {logarithm, true}};
  std::vector<double> reaches;
  for (const Way& w : ways) {
    if (w.logValue && !(fit.value[i] > 0 && fit.value[i + 1] > 0)) continue;
    const Scale x = w.logValue ? logarithm : same;
    const Scale back = w.logValue ? exponential : same;
    const double x0 = x(fit.value[i]);
    const double x1 = x(fit.value[i + 1]);
    const double y0 = w.y(f0);
    const double y1 = w.y(f1);
    if (!(y1 > y0)) continue;
    reaches.push_back(back(x0 + (w.y(t) - y0) / (y1 - y0) * (x1 - x0)));
  }
  return reaches;
}

/// Widens the interval to the two scanned values the found value lies
/// between where a straight line between them can be wrong by more than the
/// interval's width: where the fit, straight in another scale, reaches the
/// target further from the found value than that width. The scan's values
/// then lie too far apart for the fit to say where between them the curve
/// bends, and only the two values themselves bound the answer.
void widenOverACoarseStretch(const MonotoneFit& fit, double target, FoundValue& found) {
  std::size_t i = 0;
  while (i + 1 < fit.value.size() && !(fit.value[i + 1] > found.value)) ++i;
  if (i + 1 >= fit.value.size() || !(fit.value[i] < found.value)) return;
  if (!(fit.fitted[i] < target && target < fit.fitted[i + 1])) return;
  const double lower = found.lower.value_or(fit.value.front());
  const double upper = found.upper.value_or(fit.value.back());
  const double width = upper - lower;
  bool coarse = false;
  for (double other : otherReaches(fit, i, target)) {
    if (std::fabs(other - found.value) > width) coarse = true;
  }
  if (!coarse) return;
  found.coarse = std::pair{fit.value[i], fit.value[i + 1]};
  if (found.lower) found.lower = std::min(*found.lower, fit.value[i]);
  if (found.upper) found.upper = std::max(*found.upper, fit.value[i + 1]);
}

}  // namespace

MonotoneFit fitNondecreasing(std::vector<ScanPoint> points) {
  std::erase_if(points, [](const ScanPoint& p) { return !(p.experiments > 0); });
  std::stable_sort(points.begin(), points.end(),
                   [](const ScanPoint& a, const ScanPoint& b) { return a.value < b.value; });
  MonotoneFit fit;
  std::vector<Block> blocks;
  for (const ScanPoint& p : points) {
    const double significant = std::clamp(p.share, 0.0, 1.0) * p.experiments;
    if (!fit.value.empty() && fit.value.back() == p.value) {
      blocks.back().significant += significant;
      blocks.back().experiments += p.experiments;
    } else {
      fit.value.push_back(p.value);
      blocks.push_back({significant, p.experiments, 1});
    }
    // Pool adjacent violators: the newest block joins the one before it
    // while it lies lower.
    while (blocks.size() >= 2 && blocks.back().share() < blocks[blocks.size() - 2].share()) {
      const Block last = blocks.back();
      blocks.pop_back();
      blocks.back().significant += last.significant;
      blocks.back().experiments += last.experiments;
      blocks.back().points += last.points;
    }
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    fit.fitted.insert(fit.fitted.end(), blocks[b].points, blocks[b].share());
    fit.block.insert(fit.block.end(), blocks[b].points, b);
    fit.experiments.insert(fit.experiments.end(), blocks[b].points, blocks[b].experiments);
  }
  return fit;
}

std::optional<double> firstReach(const std::vector<double>& value, const std::vector<double>& curve,
                                 double target) {
  if (value.empty() || curve.size() != value.size() || curve[0] > target) return std::nullopt;
  if (curve[0] == target) return value[0];
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (curve[i] < target) continue;
    const double part = (target - curve[i - 1]) / (curve[i] - curve[i - 1]);
    return value[i - 1] + part * (value[i] - value[i - 1]);
  }
  return std::nullopt;
}

std::optional<FoundValue> findOnFit(const MonotoneFit& fit, double target) {
  const auto value = firstReach(fit.value, fit.fitted, target);
  if (!value) return std::nullopt;
  FoundValue found;
  found.value = *value;
  const std::size_t n = fit.value.size();
  if (n == 1) return found;

  // Whether the fit at the part `t` of the stretch from point i to i+1 lies
  // within 1.96 standard errors of the target. Points of one block share
  // one estimate; points of two blocks are independent estimates.
  const double spread = target * (1 - target);
  auto inside = [&](std::size_t i, double t) {
    const double f = (1 - t) * fit.fitted[i] + t * fit.fitted[i + 1];
    const double variance =
        fit.block[i] == fit.block[i + 1]
            ? spread / fit.experiments[i]
            : spread * ((1 - t) * (1 - t) / fit.experiments[i] + t * t / fit.experiments[i + 1]);
    return std::fabs(f - target) <= kZ * std::sqrt(variance);
  };
  auto at = [&](std::size_t i, double t) {
    return fit.value[i] + t * (fit.value[i + 1] - fit.value[i]);
  };
  // The boundary between a part inside and one outside, by halving.
  auto edge = [&](std::size_t i, double in, double out) {
    for (int k = 0; k < 60; ++k) {
      const double middle = (in + out) / 2;
      (inside(i, middle) ? in : out) = middle;
    }
    return at(i, in);
  };

  // The first and the last part of the scan inside, on a grid; their ends
  // then refined towards the neighbouring part outside.
  std::optional<std::pair<std::size_t, int>> first;
  std::pair<std::size_t, int> last{0, 0};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (int g = 0; g <= kGrid; ++g) {
      if (!inside(i, static_cast<double>(g) / kGrid)) continue;
      if (!first) first.emplace(i, g);
      last = {i, g};
    }
  }
  if (!first) {
    found.lower = found.upper = found.value;
  } else {
    const double step = 1.0 / kGrid;
    const auto [fi, fg] = *first;
    if (fi != 0 || fg != 0) {
      found.lower = fg == 0 ? edge(fi - 1, 1, 1 - step) : edge(fi, fg * step, (fg - 1) * step);
    }
    const auto [li, lg] = last;
    if (li + 2 != n || lg != kGrid) {
      found.upper = lg == kGrid ? edge(li + 1, 0, step) : edge(li, lg * step, (lg + 1) * step);
    }
  }
  widenOverACoarseStretch(fit, target, found);
  return found;
}

}  // namespace ruvdat
