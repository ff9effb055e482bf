#pragma once

#include <string>
#include <string_view>

namespace console {

/// The suite's standard rendering of a number: sign position, at most seven
/// significant digits (halves rounded up on the exact single-precision value),
/// no 0 before the point, exponent form beyond seven digits, a trailing blank.
/// -0 is shown as 0; an infinity as the largest magnitude (" 3.402823E+38 ");
/// not-a-number as " ? ".
std::string formatNumber(float value);

/// The number that formatNumber's rendering of `value` stands for: the value
/// a user gets who types the figure as shown. A value the rendering cannot
/// stand for (an infinity, not-a-number) is given back as it is.
float asShown(float value);

/// Renders `value` into the one numeric field of `templ` ("###.##" and the
/// like), keeping the literal text around the field. A value that does not
/// fit the field is written behind a "%": with all its integer digits and the
/// decimals when it needs at most 4 positions more than the field has before
/// the point (a "-" counting as one), else in the exponent form of
/// formatNumber without its blanks ("%1.234568E+07", "%-1.234567E+06").
/// Only the first field is filled; a "." with no # behind it is literal text.
/// A template without a field gets the formatNumber rendering behind it;
/// not-a-number fills the field with "?".
std::string formatTemplate(std::string_view templ, float value);

}  // namespace console
