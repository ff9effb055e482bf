#include "simengine/critical_t.h"

#include <cmath>
#include <limits>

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

/// The t whose upper tail is P, for 0 < P < kSmallestWindowedP: the tail
/// falls as t grows, so t is bracketed by doubling and then halved in on
/// until its tail is within a millionth of P, or the bracket can shrink no
/// further in double precision. The tail's own rounding (about 1E-16) makes
/// a P below about 1E-12 the t where the computed tail reaches it.
CriticalTSearch bisectSmallP(double p, long n) {
  CriticalTSearch result;
  double low = 0;
  double high = 1;
  for (;;) {
    ++result.iterations;
    if (upperTail(high, n) <= p) break;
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
    const double q = upperTail(t, n);
    if (std::fabs(q - p) <= 1e-6 * p) {
      result.value = static_cast<float>(t);
      return result;
    }
    (q > p ? low : high) = t;
  }
}

}  // namespace

CriticalTSearch searchCriticalT(float p, float df) {
  CriticalTSearch result;
  const double tolerance = static_cast<double>(0.00001f);
  const double lo = static_cast<double>(p) - tolerance;
  const double hi = static_cast<double>(p) + tolerance;
  const double n = std::nearbyint(static_cast<double>(df));
  // Below the range every tail probability is above P + 0.00001: no t would
  // end the search; above it the search would not end either.
  if (!(hi > 0) || !(p <= kLargestSearchedP) || !(n >= 1)) {
    result.exists = false;
    result.value = std::numeric_limits<float>::infinity();
    return result;
  }
  if (p > 0 && p < kSmallestWindowedP)
    return bisectSmallP(static_cast<double>(p), static_cast<long>(n));
  const double shrink = static_cast<double>(0.7f);
  double t = 0.5;
  double h = 0.5;
  for (;;) {
    ++result.iterations;
    const double q = upperTail(t, static_cast<long>(n));
    if (q < lo) {
      t -= h;
      h *= shrink;
    } else if (q > hi) {
      t += h;
    } else {
      result.value = static_cast<float>(t);
      return result;
    }
  }
}

}  // namespace simengine
