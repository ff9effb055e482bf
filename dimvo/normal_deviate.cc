#include "dimvo/normal_deviate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dimvo {

double normalBelow(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

double upperDeviate(double tail) {
  // A rational first guess for the lower point of q = min(tail, 1 - tail),
  // then Newton steps on the distribution function, whose tail erfc keeps
  // accurate far out.
  const double q = std::min(tail, 1.0 - tail);
  const double t = std::sqrt(-2.0 * std::log(q));
  double x = -(t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                       (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t));
  for (int i = 0; i < 4; ++i) {
    const double density = std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi);
    if (!(density > 0)) break;
    x -= (normalBelow(x) - q) / density;
  }
  return tail < 0.5 ? -x : x;
}

}  // namespace dimvo
