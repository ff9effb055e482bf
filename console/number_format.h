#pragma once

#include <string>
#include <string_view>

namespace console {

/// The suite's standard rendering of a number: sign position, at most seven
/// significant digits (halves rounded up on the exact single-precision value),
/// no 0 before the point, exponent form beyond seven digits, a trailing blank.
std::string formatNumber(float value);

/// Renders `value` into the one numeric field of `templ` ("###.##" and the
/// like), keeping the literal text around the field. A value that does not
/// fit the field is written behind a "%".
std::string formatTemplate(std::string_view templ, float value);

}  // namespace console
