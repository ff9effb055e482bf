#include "console/answer_parser.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace console {

namespace {

// The user's blanks: the space bar and the tab key.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Significant digits handed to the conversion. Every point halfway between
// two single-precision values has fewer than 120 significant digits, so the
// first 200 digits and one more standing for "something non-zero follows"
// round exactly as the whole answer would.
constexpr std::size_t kKeptDigits = 200;

// Beyond this, an exponent only says "too large" or "too small"; capping it
// keeps the arithmetic in range for any line length.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

}  // namespace

NumberAnswer parseNumberAnswer(std::string_view line) {
  using Status = NumberAnswer::Status;
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && isBlank(line[begin])) ++begin;
  while (end > begin && isBlank(line[end - 1])) --end;
  if (begin == end) return {Status::accepted, 0.0f};

  // [+-] digits [. digits] [(E|e) [+-] digits], at least one mantissa digit.
  std::size_t i = begin;
  bool negative = false;
  if (line[i] == '+' || line[i] == '-') {
    negative = line[i] == '-';
    ++i;
  }
  const std::size_t wholeBegin = i;
  while (i < end && isDigit(line[i])) ++i;
  const std::size_t wholeEnd = i;
  std::size_t decimalsBegin = i;
  std::size_t decimalsEnd = i;
  if (i < end && line[i] == '.') {
    decimalsBegin = ++i;
    while (i < end && isDigit(line[i])) ++i;
    decimalsEnd = i;
  }
  if (wholeEnd == wholeBegin && decimalsEnd == decimalsBegin) return {Status::redo, 0.0f};

  std::int64_t exponent = 0;
  if (i < end && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < end && (line[i] == '+' || line[i] == '-')) {
      exponentNegative = line[i] == '-';
      ++i;
    }
    const std::size_t exponentBegin = i;
    while (i < end && isDigit(line[i])) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (line[i] - '0');
      ++i;
    }
    if (i == exponentBegin) return {Status::redo, 0.0f};
    if (exponentNegative) exponent = -exponent;
  }
  if (i != end) return {Status::redo, 0.0f};

  // The mantissa digits as one sequence, the point behind the whole digits.
  const std::size_t wholeCount = wholeEnd - wholeBegin;
  const std::size_t digitCount = wholeCount + (decimalsEnd - decimalsBegin);
  const auto digitAt = [&](std::size_t k) {
    return k < wholeCount ? line[wholeBegin + k] : line[decimalsBegin + k - wholeCount];
  };
  std::size_t first = 0;
  while (first < digitCount && digitAt(first) == '0') ++first;
  if (first == digitCount) return {Status::accepted, 0.0f};

  // The answer is 0.ddd... x 10^point.
  const std::int64_t point =
      static_cast<std::int64_t>(wholeCount) - static_cast<std::int64_t>(first) + exponent;
  if (point > 39) return {Status::overflow, 0.0f};   // at least 1e39
  if (point < -46) return {Status::accepted, 0.0f};  // below 1e-47: rounds to 0

  char text[kKeptDigits + 16];
  char* p = text;
  *p++ = '0';
  *p++ = '.';
  std::size_t k = first;
  for (; k < digitCount && k - first < kKeptDigits; ++k) *p++ = digitAt(k);
  for (; k < digitCount; ++k) {
    if (digitAt(k) != '0') {
      *p++ = '1';
      break;
    }
  }
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text, point).ptr;

  float value = 0.0f;
  const std::from_chars_result result = std::from_chars(text, p, value);
  if (result.ec == std::errc::result_out_of_range)
    return point > 0 ? NumberAnswer{Status::overflow, 0.0f} : NumberAnswer{Status::accepted, 0.0f};
  if (result.ec != std::errc() || result.ptr != p) return {Status::redo, 0.0f};
  if (value == 0.0f) return {Status::accepted, 0.0f};
  return {Status::accepted, negative ? -value : value};
}

std::optional<std::string> parseTextAnswer(std::string_view line) {
  // Control characters (escape sequences among them) would act on the screen
  // and in the results file; such an answer is refused. A tab counts as a
  // blank.
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7f) return std::nullopt;
  }

  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;

  std::string_view text;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      // An unclosed quote runs to the end of the line, blanks included.
      text = line.substr(i + 1);
    } else {
      text = line.substr(i + 1, close - i - 1);
      for (std::size_t j = close + 1; j < line.size(); ++j)
        if (!isBlank(line[j])) return std::nullopt;
    }
  } else {
    text = line.substr(i);
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  }

  std::string answer(text);
  for (char& c : answer)
    if (c == '\t') c = ' ';
  return answer;
}

}  // namespace console
