// Text answers of arbitrary bytes against the rules written out once more:
// leading blanks skipped; a quoted text runs to the next quote with only
// blanks behind it, or to the end of the line when unclosed; otherwise to the
// end of the line without trailing blanks, and a comma refuses the answer;
// control characters refuse it; tabs become blanks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/answer_parser.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::optional<std::string> reference(std::string_view line) {
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t') || b == 0x7f) return std::nullopt;
  }
  std::size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  std::string text;
  if (i < line.size() && line[i] == '"') {
    std::size_t j = i + 1;
    while (j < line.size() && line[j] != '"') text += line[j++];
    if (j < line.size()) {
      for (std::size_t k = j + 1; k < line.size(); ++k)
        if (!blank(line[k])) return std::nullopt;
    }
  } else {
    for (std::size_t j = i; j < line.size(); ++j) {
      if (line[j] == ',') return std::nullopt;
      text += line[j];
    }
    while (!text.empty() && blank(text.back())) text.pop_back();
  }
  for (char& c : text)
    if (c == '\t') c = ' ';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> got = console::parseTextAnswer(line);
  const std::optional<std::string> expected = reference(line);
  if (got != expected) {
    std::fprintf(stderr, "parseTextAnswer: %s, expected %s\n", got ? got->c_str() : "(refused)",
                 expected ? expected->c_str() : "(refused)");
    std::abort();
  }
  if (got) {
    for (const char c : *got) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7f) std::abort();
    }
  }
  return 0;
}
