/*
 * Helpers for comparing what a test got: searching text, moving whole files in and out unchanged,
 * and masking what differs between runs.
 */
#include "console/testing/texts.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace console::testing {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

int count(std::string_view text, std::string_view part) {
  // An empty part would be found again at the same place forever, since the search advances by its
  // length.
  if (part.empty()) return 0;
  int n = 0;
  for (auto at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string clockMasked(std::string text) {
  text = std::regex_replace(text, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"), "hh:mm:ss");
  text = std::regex_replace(text, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"), "yyyy-mm-dd");
  // Keeps the label and masks the rest up to the line end, which stays: "In minutes: 12.5" becomes
  // "In minutes: #".
  return std::regex_replace(
      text, std::regex("(Index of set:|used to run set:|in hours:|In minutes:)[^\r\n]*"), "$1 #");
}

}  // namespace console::testing
