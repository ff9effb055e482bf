// The standard rendering of any single-precision bit pattern: the same text
// as a plain step-by-step reading of the rules, the shape those rules allow,
// and a rendering that reads back as an answer to the value it shows.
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

[[noreturn]] void fault(const char* what, float value, const std::string& text) {
  std::fprintf(stderr, "formatNumber(%a): %s: \"%s\"\n", static_cast<double>(value), what,
               text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, 4);
  float value = 0;
  std::memcpy(&value, &bits, 4);

  const std::string text = console::formatNumber(value);
  if (text != fuzz::referenceNumber(value)) fault("differs from the rules", value, text);
  if (text.size() < 3 || text.size() > 14) fault("width", value, text);
  if ((text[0] == '-') != (value < 0) || (text[0] != '-' && text[0] != ' '))
    fault("sign position", value, text);
  if (text.back() != ' ') fault("trailing blank", value, text);
  if (fuzz::hasNonFiniteWord(text)) fault("non-finite word", value, text);
  if (std::isnan(value)) return 0;

  const std::string mantissa = text.substr(0, text.find('E'));
  int significant = 0;
  bool begun = false;
  for (const char c : mantissa) {
    if (c < '0' || c > '9') continue;
    begun = begun || c != '0';
    significant += begun ? 1 : 0;
  }
  if (significant > 7) fault("more than seven significant digits", value, text);

  // What is shown reads back as an answer, and the value read back shows the
  // same text again.
  const console::NumberAnswer back = console::parseNumberAnswer(text);
  if (back.status != console::NumberAnswer::Status::accepted)
    fault("does not read back", value, text);
  if (console::formatNumber(back.value) != text) fault("reads back as another value", value, text);
  if (std::isfinite(value)) {
    const double error = std::fabs(static_cast<double>(back.value) - static_cast<double>(value));
    if (error > std::fabs(static_cast<double>(value)) * 6e-7 + 1e-45)
      fault("read back too far from the value", value, text);
  }
  return 0;
}
