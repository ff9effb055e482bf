#pragma once

#include <cmath>

namespace console {

/// The nearest whole number, halves to the even neighbour (12.5 gives 12,
/// 7.5 gives 8): how the suite makes a whole number from a fraction.
inline float roundHalfEven(float value) {
  // The default floating-point rounding mode is to nearest, ties to even.
  return std::nearbyint(value);
}

/// The same for a value computed in double precision, before it is stored.
inline double roundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace console
