// Number answers of arbitrary bytes: accepted exactly when they are one
// decimal number with blanks around it, with the correctly rounded
// single-precision value; "Overflow" exactly when that value is beyond single
// precision. An accepted answer of at most seven significant digits, shown
// with the standard rendering and read back, gives the same value again.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/answer_parser.h"
#include "console/number_format.h"

namespace {

using Status = console::NumberAnswer::Status;

[[noreturn]] void fault(const char* what, std::string_view line, const console::NumberAnswer& got) {
  std::fprintf(stderr, "parseNumberAnswer(\"%.*s\"): %s (status %d, value %a)\n",
               static_cast<int>(std::min<std::size_t>(line.size(), 200)), line.data(), what,
               static_cast<int>(got.status), static_cast<double>(got.value));
  std::abort();
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The grammar written out once more: [+-] digits [. digits] [E [+-] digits],
// with at least one mantissa digit. Counts the mantissa's significant digits.
bool wellFormed(std::string_view s, int& significant) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::string mantissa;
  while (i < s.size() && digit(s[i])) mantissa += s[i++];
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && digit(s[i])) mantissa += s[i++];
  }
  if (mantissa.empty()) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t begin = i;
    while (i < s.size() && digit(s[i])) ++i;
    if (i == begin) return false;
  }
  if (i != s.size()) return false;
  const std::size_t first = mantissa.find_first_not_of('0');
  significant =
      first == std::string::npos ? 0 : static_cast<int>(mantissa.find_last_not_of('0') - first + 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const console::NumberAnswer got = console::parseNumberAnswer(line);
  if (got.status == Status::accepted && !std::isfinite(got.value)) fault("not finite", line, got);

  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  const std::string_view number = line.substr(begin, end - begin);
  if (number.empty()) {
    if (got.status != Status::accepted || got.value != 0) fault("empty answer is not 0", line, got);
    return 0;
  }
  int significant = 0;
  if (!wellFormed(number, significant)) {
    if (got.status != Status::redo) fault("malformed answer not refused", line, got);
    return 0;
  }

  // The system's conversion rounds correctly for any length.
  const std::string text(number);
  errno = 0;
  const float expected = std::strtof(text.c_str(), nullptr);
  if (std::isinf(expected)) {
    if (got.status != Status::overflow) fault("too large, but no overflow", line, got);
    return 0;
  }
  if (got.status != Status::accepted) fault("well-formed answer refused", line, got);
  const bool tiny = std::fabs(expected) < 1.17549435e-38f;  // below the normal range
  if (got.value != expected && !(tiny && got.value == 0))
    fault("value is not the correctly rounded one", line, got);

  if (significant <= 7) {
    const std::string shown = console::formatNumber(got.value);
    const console::NumberAnswer back = console::parseNumberAnswer(shown);
    if (back.status != Status::accepted || back.value != got.value)
      fault(("shown as \"" + shown + "\", reads back differently").c_str(), line, got);
  }
  return 0;
}
