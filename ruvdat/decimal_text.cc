/*
 * Turns numbers into decimal text. plainDecimal and shortDecimal both take correctly rounded
 * digits from std::to_chars in scientific form; the first then moves the point to drop the
 * exponent, and the second hands over to it except for positive values below 0.0001. fixedDecimal
 * rounds to a number of decimals instead, and trimmedFigure strips the blanks from
 * console::formatNumber's text.
 */
#include "ruvdat/decimal_text.h"

#include <charconv>
#include <string>

#include "console/number_format.h"

namespace ruvdat {

std::string plainDecimal(double value, int significant) {
  // The digits and the exponent, correctly rounded, then set out without
  // an exponent.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, significant - 1);
  const std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  const int exponent = std::stoi(text.substr(e + 1));
  std::string out;
  if (exponent < 0) {
    // 0.02067 to four digits arrives as 2.067e-02: exponent -2 puts one zero before 2067.
    out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    // 1200 to two digits has digits 12 and exponent 3, so two zeros fill the four places.
    out = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
          digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  // Trailing zeros of the decimals say nothing.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

std::string shortDecimal(double value, int significant) {
  // Zero takes this way too and comes out as "0".
  if (!(value > 0) || value >= 1e-4) return plainDecimal(value, significant);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, significant - 1);
  std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + "E" + text.substr(e + 1);
}

std::string fixedDecimal(double value, int places) {
  // The largest double has 309 digits before the point, which with sign and point leaves room for
  // 89 decimals.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  std::string text(buffer, result.ptr);
  // A value that rounds to zero has no sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string trimmedFigure(float value) {
  const std::string text = console::formatNumber(value);
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? "0" : text.substr(first, last - first + 1);
}

}  // namespace ruvdat
