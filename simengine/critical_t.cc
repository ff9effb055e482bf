#include "simengine/critical_t.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

namespace simengine {

double upperTail(double t, long n) {
  const double a = t / std::sqrt(static_cast<double>(n));
  const double c = static_cast<double>(n) / (static_cast<double>(n) + t * t);
  double sum = 1;
  double term = 1;
  if (n - 2 >= 2) {
    for (long i = n % 2 + 2; i <= n - 2; i += 2) {
      term = term * static_cast<double>(i - 1) / static_cast<double>(i) * c;
      sum += term;
    }
  }
  double f;
  if (n % 2 == 0) {
    f = 0.5 + 0.5 * a * std::sqrt(c) * sum;
  } else {
    if (n <= 1) sum = 0;
    f = 0.5 + (a * c * sum + std::atan(a)) * 0.3183098862;
  }
  return 1 - f;
}

namespace {

/// The continued fraction of the incomplete beta function I_x(a, b), in the
/// modified form of Lentz, for x below (a + 1) / (a + b + 2), where it
/// converges fast: I_x(a, b) = x^a (1 - x)^b / (a B(a, b)) times it.
double betaFraction(double a, double b, double x) {
  constexpr double kTiny = 1e-300;
  constexpr int kMostTerms = 100000;
  const double sum = a + b;
  double c = 1;
  double d = 1 - sum * x / (a + 1);
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= kMostTerms; ++m) {
    const double m2 = 2.0 * m;
    const double even = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
    d = 1 + even * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + even / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    const double odd = -(a + m) * (sum + m) * x / ((a + m2) * (a + 1 + m2));
    d = 1 + odd * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + odd / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < 1e-15) break;
  }
  return h;
}

/// log(Gamma(a + 1/2) / Gamma(a)): from the two logarithms of the gamma
/// function for a small a, and for a large one, where they are large and
/// nearly equal, from the asymptotic series of their difference, which is
/// then exact to the double's precision.
double logGammaRatio(double a) {
  if (a < 25) return std::lgamma(a + 0.5) - std::lgamma(a);
  const double r = 1 / a;
  const double r2 = r * r;
  return 0.5 * std::log(a) -
         r * (1.0 / 8 - r2 * (1.0 / 192 - r2 * (1.0 / 640 - r2 * (17.0 / 14336))));
}

/// Student's t with n degrees of freedom: its upper tail computed directly
/// and its density, with what depends on n alone worked out once.
class TDistribution {
 public:
  explicit TDistribution(double n)
      : n_(n), half_(n / 2), logBeta_(0.5 * std::log(std::numbers::pi) - logGammaRatio(n / 2)) {}

  /// The upper tail at t: half of I_x(n / 2, 1 / 2) with x = n / (n + t^2),
  /// from the continued fraction of whichever side converges.
  double tail(double t) const {
    if (t < 0) return 1 - tail(-t);
    if (t == 0) return 0.5;
    const double square = t * t;
    const double logX = -std::log1p(square / n_);
    const double logRest = 2 * std::log(t) - std::log(n_ + square);
    const double front = std::exp(half_ * logX + 0.5 * logRest - logBeta_);
    const double x = std::exp(logX);
    if (x < (half_ + 1) / (half_ + 2.5)) return 0.5 * front * betaFraction(half_, 0.5, x) / half_;
    return 0.5 * (1 - front * betaFraction(0.5, half_, -std::expm1(logX)) / 0.5);
  }

  /// The density at t.
  double density(double t) const {
    return std::exp(-logBeta_ - 0.5 * std::log(n_) - (n_ + 1) / 2 * std::log1p(t * t / n_));
  }

 private:
  double n_;
  double half_;
  double logBeta_;  ///< log B(n / 2, 1 / 2).
};

/// The margin within which the stepwise tail (1 - F) and the direct one may
/// differ at n degrees of freedom. The finite series of 1 - F adds n / 2
/// terms, each rounded: its error stays below n times the double's epsilon
/// (measured: below half of that); the direct tail's is below 1E-13.
double tailMargin(long n) {
  return 4e-12 + 2 * static_cast<double>(n) * std::numeric_limits<double>::epsilon();
}

/// The tail at t as the stepwise search compares it with its bounds: the
/// direct tail where it lies farther from every bound than the margin, so
/// that 1 - F would fall on the same side; else 1 - F itself. Odd n, which
/// the engine never passes, take 1 - F, whose constant for 1 / pi is
/// written to ten decimals only.
class SearchTail {
 public:
  explicit SearchTail(long n)
      : n_(n), direct_(static_cast<double>(n)), margin_(tailMargin(n)), even_(n % 2 == 0) {}

  const TDistribution& distribution() const { return direct_; }
  bool even() const { return even_; }

  double at(double t, std::initializer_list<double> bounds) const {
    if (even_) {
      const double q = direct_.tail(t);
      bool clear = true;
      for (const double bound : bounds) clear = clear && std::fabs(q - bound) > margin_;
      if (clear) return q;
    }
    return upperTail(t, n_);
  }

 private:
  long n_;
  TDistribution direct_;
  double margin_;
  bool even_;
};

/// A t whose direct upper tail is `target` (0 < target < 1/2), and how
/// closely: Newton's method on log Q against log t, where the tail's
/// logarithm is close to a straight line (it is one, of slope -n, far out),
/// from `start`; its steps are kept within the bracket that the tails seen
/// so far give.
struct TailPoint {
  double t = 0;
  double excess = 0;  ///< log Q(t) - log target.
  int steps = 0;
};
TailPoint tailPoint(const TDistribution& distribution, double target, double start) {
  TailPoint point;
  const double goal = std::log(target);
  double t = start;
  double low = 0;
  double high = std::numeric_limits<double>::infinity();
  constexpr int kMostSteps = 200;
  while (point.steps < kMostSteps) {
    ++point.steps;
    const double q = distribution.tail(t);
    const double excess = std::log(q) - goal;
    point.t = t;
    point.excess = excess;
    if (std::fabs(excess) <= 1e-11) break;
    (excess > 0 ? low : high) = t;
    const double slope = t * distribution.density(t) / q;
    const double move = std::clamp(excess / slope, -30.0, 30.0);
    double next = t * std::exp(move);
    if (!(next > low && next < high))
      next = std::isinf(high) ? 2 * std::max(t, low) : 0.5 * (low + high);
    if (next == t) break;
    t = next;
  }
  return point;
}

/// The upper point of the standard normal distribution for a P below one
/// half, to about 5E-4 (Abramowitz and Stegun 26.2.23), moved out as
/// Student's t with n degrees of freedom lies beyond it (the first two
/// terms of Cornish and Fisher's expansion): where Newton's method starts.
double tStart(double p, double n) {
  const double r = std::sqrt(-2 * std::log(p));
  const double z = std::max(r - (2.515517 + r * (0.802853 + r * 0.010328)) /
                                    (1 + r * (1.432788 + r * (0.189269 + r * 0.001308))),
                            1e-3);
  const double z3 = z * z * z;
  return z + (z3 + z) / (4 * n) + (5 * z3 * z * z + 16 * z3 + 3 * z) / (96 * n * n);
}

/// On which side of a bound the stepwise tail lies, told from t alone: the
/// tail falls as t grows, so every t clearly above the t of the bound has a
/// tail below it, every t clearly below one above it. "Clearly" is a band
/// whose width makes the true tail change by more than the two tails can
/// differ and the bound's t is off: the density falls from 0 on, so the
/// tail changes over the band by at least its width times the density at
/// its far end.
class BoundInT {
 public:
  BoundInT(const SearchTail& tail, long n, double bound, double start) {
    if (!tail.even() || !(bound > 0 && bound < 0.5)) return;
    const TDistribution& d = tail.distribution();
    const TailPoint point = tailPoint(d, bound, start);
    if (!(std::fabs(point.excess) <= 1e-9)) return;
    at_ = point.t;
    const double need = 2 * tailMargin(n) + 1.01 * std::fabs(point.excess) * bound;
    double band = 2 * need / d.density(at_);
    for (int widened = 0; widened < 20; ++widened, band *= 2) {
      if (!(at_ - band > 0)) return;
      if (band * d.density(at_ + band) >= need) {
        band_ = band;
        known_ = true;
        return;
      }
    }
  }
  /// -1: the tail at t is below the bound; 1: above it; 0: not known.
  int side(double t) const {
    if (!known_) return 0;
    if (t >= at_ + band_) return -1;
    if (t > 0 && t <= at_ - band_) return 1;
    return 0;
  }
  /// The bound's t, where known.
  double at() const { return at_; }

 private:
  bool known_ = false;
  double at_ = 0;
  double band_ = 0;
};

/// The t whose upper tail is P, for 0 < P < kSmallestWindowedP: the tail
/// falls as t grows, so t is bracketed by doubling and then halved in on
/// until its tail is within a millionth of P, or the bracket can shrink no
/// further in double precision. The tail's own rounding (about 1E-16) makes
/// a P below about 1E-12 the t where the computed tail reaches it.
CriticalTSearch bisectSmallP(double p, long n) {
  CriticalTSearch result;
  const SearchTail tail(n);
  const double near = 1e-6 * p;
  double low = 0;
  double high = 1;
  for (;;) {
    ++result.iterations;
    if (tail.at(high, {p}) <= p) break;
    low = high;
    high *= 2;
  }
  for (;;) {
    const double t = low + (high - low) / 2;
    if (!(t > low && t < high)) {
      result.value = static_cast<float>(high);
      return result;
    }
    ++result.iterations;
    const double q = tail.at(t, {p, p - near, p + near});
    if (std::fabs(q - p) <= near) {
      result.value = static_cast<float>(t);
      return result;
    }
    (q > p ? low : high) = t;
  }
}

/// Where no critical t exists.
CriticalTSearch noCriticalT() {
  CriticalTSearch result;
  result.exists = false;
  result.value = std::numeric_limits<float>::infinity();
  return result;
}

}  // namespace

double tTail(double t, double n) { return TDistribution(n).tail(t); }

CriticalTSearch searchCriticalT(float p, float df) {
  CriticalTSearch result;
  const double tolerance = static_cast<double>(0.00001f);
  const double lo = static_cast<double>(p) - tolerance;
  const double hi = static_cast<double>(p) + tolerance;
  const double n = std::nearbyint(static_cast<double>(df));
  // Below the range every tail probability is above P + 0.00001: no t would
  // end the search; above it the search would not end either.
  if (!(hi > 0) || !(p <= kLargestSearchedP) || !(n >= 1)) return noCriticalT();
  const long whole = static_cast<long>(n);
  if (p > 0 && p < kSmallestWindowedP) return bisectSmallP(static_cast<double>(p), whole);
  // The search's steps compare the tail with lo and hi: from the t's of the
  // two bounds where a step's t lies clear of them, from the tail where
  // not.
  const SearchTail tail(whole);
  const BoundInT above(tail, whole, hi, tStart(hi, n));
  const BoundInT below(tail, whole, lo, above.at() > 0 ? above.at() : tStart(lo, n));
  const double shrink = static_cast<double>(0.7f);
  double t = 0.5;
  double h = 0.5;
  for (;;) {
    ++result.iterations;
    const int belowSide = below.side(t);
    const int aboveSide = above.side(t);
    double q = 0;
    if (belowSide == 0 || aboveSide == 0) q = tail.at(t, {lo, hi});
    if (belowSide != 0 ? belowSide < 0 : q < lo) {
      t -= h;
      h *= shrink;
    } else if (aboveSide != 0 ? aboveSide > 0 : q > hi) {
      t += h;
    } else {
      result.value = static_cast<float>(t);
      return result;
    }
  }
}

CriticalTSearch scheduledCriticalT(float p, float df) {
  const double n = std::nearbyint(static_cast<double>(df));
  if (!(p > 0) || !(p <= kLargestSearchedP) || !(n >= 1)) return noCriticalT();
  CriticalTSearch result;
  if (p == kLargestSearchedP) return result;  // The tail at 0 is one half.
  const double target = static_cast<double>(p);
  const TailPoint point = tailPoint(TDistribution(n), target, tStart(target, n));
  result.value = static_cast<float>(point.t);
  result.iterations = point.steps;
  return result;
}

float futilityCriticalT(float f, float df) {
  if (f >= 1) return -std::numeric_limits<float>::infinity();
  if (f < 0.5f) return scheduledCriticalT(f, df).value;
  if (f > 0.5f) return -scheduledCriticalT(1 - f, df).value;
  return 0;
}

float CriticalTCache::criticalT(Kind kind, float p, int df) {
  const std::uint64_t key = std::uint64_t{std::bit_cast<std::uint32_t>(p)} << 32 |
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(df) << 1) |
                            (kind == Kind::scheduled ? 1u : 0u);
  if (const auto found = values_.find(key); found != values_.end()) return found->second;
  if (values_.size() >= kMostKept) values_.clear();
  const float value = kind == Kind::scheduled ? scheduledCriticalT(p, static_cast<float>(df)).value
                                              : searchCriticalT(p, static_cast<float>(df)).value;
  values_.emplace(key, value);
  return value;
}

}  // namespace simengine
