#pragma once

#include <vector>

namespace ruvdat {

/// One look of a sequence of one-sided z-tests on accumulating data: the
/// statistic Z stops the sequence for efficacy above `upper` and for
/// futility below `lower`.
struct CrossingLook {
  double information = 0;  ///< Increasing from look to look, in any unit.
  double upper = 0;        ///< The efficacy bound on the z scale (infinity for none).
  double lower = 0;        ///< The futility bound on the z scale (-infinity for none).
};

/// The chances, look by look, that the sequence stops there: above the
/// efficacy bound, or below the futility bound, having gone on at every
/// look before.
struct Crossings {
  std::vector<double> upper;
  std::vector<double> lower;
};

/// The crossing chances when each look's Z has the mean drift * sqrt of
/// its information (the drift is the shift in units of one information's
/// standard error), by recursive numerical integration over the looks on
/// Simpson grids that end at the bounds, dense near the statistic's mean
/// and sparse in its tails. Throws std::invalid_argument when the looks are
/// empty, their information does not increase, or a bound is not a number.
Crossings sequentialCrossings(const std::vector<CrossingLook>& looks, double drift);

/// The same crossings one look at a time, so that a boundary can be worked
/// out look by look: each look's bounds are chosen knowing those before it.
class CrossingWalk {
 public:
  explicit CrossingWalk(double drift);

  /// The chance of stopping above `upper` at a next look of this
  /// information, having gone on at every look taken so far.
  double upperExit(double information, double upper) const;
  /// The chance of stopping below `lower` there.
  double lowerExit(double information, double lower) const;
  /// Takes the look with these bounds: the walk then stands after it.
  void take(const CrossingLook& look);

 private:
  double exit(double information, double bound, bool above) const;

  double drift_;
  double information_ = 0;  // of the last look taken; 0 before the first
  // Z on the grid of the last look taken, where the sequence goes on, and
  // the density of going on there times the Simpson weight.
  std::vector<double> points_;
  std::vector<double> weighted_;
};

}  // namespace ruvdat
