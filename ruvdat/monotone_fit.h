#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace ruvdat {

/// One set of a scan: the value of the parameter that the run raised, the
/// share of the set's experiments that were significant (0 to 1) and the
/// number of experiments it ran.
struct ScanPoint {
  double value = 0;
  double share = 0;
  double experiments = 0;
};

/// A scan fitted by a curve that never falls, straight between the scan's
/// values: at each value, in rising order, the fitted share, the pooled
/// block it belongs to and the experiments of that block.
struct MonotoneFit {
  std::vector<double> value;
  std::vector<double> fitted;
  std::vector<std::size_t> block;
  std::vector<double> experiments;
};

/// Weighted isotonic regression by pool-adjacent-violators, each set
/// weighted by its experiments: the binomial maximum likelihood among
/// curves that never fall. Sets of the same value are pooled first; sets
/// without experiments are left out.
MonotoneFit fitNondecreasing(std::vector<ScanPoint> points);

/// Where a curve through (value[i], curve[i]), straight between its points,
/// first reaches `target`: the first value when it starts there; nothing
/// when it starts above (below the scan) or never gets there (beyond it).
std::optional<double> firstReach(const std::vector<double>& value, const std::vector<double>& curve,
                                 double target);

/// The value of the raised parameter at which the fitted curve first
/// reaches the target share, and its 95 % interval: the values at which the
/// fitted curve lies within 1.96 standard errors of the target, the
/// standard error being that of the interpolated fit when the true share is
/// the target (the score form of Wilson's interval, which keeps its width
/// where a set's share is 0 or 1). An end of the interval that reaches the
/// end of the scan is nothing: the value may lie beyond it.
///
/// Where the value lies between two scanned values so far apart that the
/// straight line between them can be wrong by more than the interval's
/// width (the fit, straight in the scale of the share's normal quantile or
/// logarithm, or against the value's logarithm, reaches the target further
/// from the value than that), the scan is coarse there: the interval then
/// reaches at least to those two values, which alone bound the answer.
struct FoundValue {
  double value = 0;
  std::optional<double> lower;
  std::optional<double> upper;
  /// The two scanned values of a coarse stretch, lower first.
  std::optional<std::pair<double, double>> coarse;
};

/// The target's value on the fit; nothing when the fitted curve lies wholly
/// above or wholly below the target (the target is outside the scan).
std::optional<FoundValue> findOnFit(const MonotoneFit& fit, double target);

}  // namespace ruvdat
