#pragma once

#include <string>

namespace ruvdat {

/// A positive number in plain decimal digits (no exponent), rounded to
/// `significant` significant digits: 0.000002537, 0.02067, 2.5.
std::string plainDecimal(double value, int significant);

/// A positive number to `significant` significant digits, in plain decimal
/// digits from 0.0001 on and below it with an exponent, as the simulators
/// read it: 0.0006285, 2.537E-06, 1E-30.
std::string shortDecimal(double value, int significant);

/// A number with `places` decimals, correctly rounded: 78.0280, -0.5000.
std::string fixedDecimal(double value, int places);

/// A figure as the simulators render it (the float's own rendering), its
/// blanks trimmed: 74.5, 1E-06, 12.
std::string trimmedFigure(float value);

}  // namespace ruvdat
