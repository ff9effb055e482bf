#pragma once

#include <string>

namespace ruvdat {

/// A positive number in plain decimal digits (no exponent), rounded to
/// `significant` significant digits: 0.000002537, 0.02067, 2.5.
std::string plainDecimal(double value, int significant);

/// A number with `places` decimals, correctly rounded: 78.0280, -0.5000.
std::string fixedDecimal(double value, int places);

}  // namespace ruvdat
