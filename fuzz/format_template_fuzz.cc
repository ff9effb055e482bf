// The template rendering of any single-precision bit pattern into fields of
// every width: the literal text kept, the field exactly as wide as the
// template unless a "%" shows that the value did not fit, the same text as a
// plain step-by-step reading of the rules, and a field that reads back as the
// value rounded to the field's decimals. Templates of arbitrary bytes must
// not crash either.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/answer_parser.h"
#include "console/number_format.h"
#include "exact_decimal.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& templ, float value,
                        const std::string& text) {
  std::fprintf(stderr, "formatTemplate(\"%s\", %a): %s: \"%s\"\n", templ.c_str(),
               static_cast<double>(value), what, text.c_str());
  std::abort();
}

// Literal text without the field's characters.
std::string literal(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    text.push_back(c == '#' || c == '.' ? '_' : c);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  float value = 0;
  std::memcpy(&value, data, 4);
  const int wholePlaces = data[4] % 12;
  const bool hasPoint = (data[5] & 0x80) != 0;
  const int decimals = data[5] % 10;
  const bool raw = (data[6] & 1) != 0;
  data += 7;
  size -= 7;

  if (raw) {
    const std::string templ(reinterpret_cast<const char*>(data), size);
    const std::string text = console::formatTemplate(templ, value);
    const std::size_t field = templ.find('#');
    const std::size_t keep = std::min(field, templ.find(".#"));
    if (text.compare(0, std::min(keep, templ.size()), templ, 0, std::min(keep, templ.size())) != 0)
      fault("literal text before the field changed", templ, value, text);
    if (fuzz::hasNonFiniteWord(text) && !fuzz::hasNonFiniteWord(templ))
      fault("non-finite word", templ, value, text);
    return 0;
  }

  const std::size_t half = size / 2;
  const std::string prefix = literal(data, half);
  const std::string suffix = literal(data + half, size - half);
  std::string fieldText(static_cast<std::size_t>(wholePlaces), '#');
  if (hasPoint) fieldText += "." + std::string(static_cast<std::size_t>(decimals), '#');
  const std::string templ = prefix + fieldText + suffix;
  const std::string text = console::formatTemplate(templ, value);

  // A lone "." is literal text, and no # at all means no field.
  const bool pointField = hasPoint && decimals > 0;
  std::string expected;
  if (wholePlaces == 0 && !pointField) {
    expected = templ + console::formatNumber(value);
  } else {
    expected = prefix + fuzz::referenceField(wholePlaces, pointField, decimals, value) +
               (hasPoint && !pointField ? "." : "") + suffix;
  }
  if (text != expected) fault("differs from the rules", templ, value, text);
  if (wholePlaces == 0 && !pointField) return 0;

  if (text.compare(0, prefix.size(), prefix) != 0) fault("prefix changed", templ, value, text);
  if (text.size() < suffix.size() ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
    fault("suffix changed", templ, value, text);
  std::string field = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  if (hasPoint && !pointField) field.pop_back();
  if (fuzz::hasNonFiniteWord(field)) fault("non-finite word", templ, value, text);
  const int width = wholePlaces + (pointField ? 1 + decimals : 0);
  const bool percent = !field.empty() && field[0] == '%';
  if (!percent && static_cast<int>(field.size()) != width) fault("field width", templ, value, text);
  if (percent && static_cast<int>(field.size()) <= width && field.find('E') == std::string::npos)
    fault("a \"%\" field no wider than the template", templ, value, text);
  if (std::isnan(value)) return 0;

  // The field reads back as the value rounded to the field's decimals.
  const std::string number = percent ? field.substr(1) : field;
  // A one-place field has no room for the 0 of a negative value that rounds
  // to zero: it shows the sign alone, as the rules have it.
  if (number == "-" && wholePlaces == 1 && !pointField) return 0;
  const console::NumberAnswer back = console::parseNumberAnswer(number);
  if (back.status != console::NumberAnswer::Status::accepted)
    fault("field does not read back", templ, value, text);
  if (field.find('E') == std::string::npos && std::isfinite(value)) {
    const double shown = std::strtod(number.c_str(), nullptr);
    const double step = std::pow(10.0, -(pointField ? decimals : 0));
    const double error = std::fabs(shown - static_cast<double>(value));
    if (error > step / 2 * (1 + 1e-9) + std::fabs(static_cast<double>(value)) * 1e-15)
      fault("field too far from the value", templ, value, text);
  }
  return 0;
}
