#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

/// What a typed number answer amounts to.
struct NumberAnswer {
  enum class Status { accepted, redo, overflow };
  Status status = Status::redo;
  float value = 0;  ///< The answer rounded to single precision when accepted.
};

/// Reads one answer line as a number: blanks (spaces and tabs) around it are
/// ignored, an empty line is 0, anything but one decimal number (optional
/// sign, digits, point, decimals, exponent with E or e) is refused; too large
/// for single precision is an overflow, too small for it is 0. The value is
/// rounded once, to the nearest single-precision value. Linear in the length.
NumberAnswer parseNumberAnswer(std::string_view line);

/// Reads one answer line as a text: leading blanks skipped, a quoted text runs
/// to the next quote, otherwise to the end of the line without trailing
/// blanks. A comma outside quotes (a second value) refuses the answer, and so
/// does anything but blanks behind a closing quote, or a control character;
/// an unclosed quote runs to the end of the line. Tabs become blanks.
std::optional<std::string> parseTextAnswer(std::string_view line);

}  // namespace console
