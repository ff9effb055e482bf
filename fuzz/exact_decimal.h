#pragma once

#include <string>
#include <string_view>

// A second, deliberately plain way to the suite's renderings, for the fuzz
// targets to compare against: the exact decimal expansion of the value as a
// digit string, rounded by hand.
namespace fuzz {

/// value = 0.digits x 10^point, no leading or trailing zeros in digits
/// (empty for zero).
struct Decimal {
  std::string digits;
  int point = 0;
};

/// The exact decimal value of a finite single-precision magnitude.
Decimal exactDecimal(float magnitude);

/// Keeps `keep` digits, the next one deciding (5 or more rounds up).
Decimal roundHalfUp(Decimal value, int keep);

/// The standard rendering, written from the rules step by step.
std::string referenceNumber(float value);

/// The template rendering of one field of `wholePlaces` # before the point
/// and, when `hasPoint`, `decimals` # behind it.
std::string referenceField(int wholePlaces, bool hasPoint, int decimals, float value);

/// True when `text` has the word inf or nan in any case (as in "-inf",
/// "NaN", "INFINITY"), ignoring longer words such as "information".
bool hasNonFiniteWord(std::string_view text);

}  // namespace fuzz
