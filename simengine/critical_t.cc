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
