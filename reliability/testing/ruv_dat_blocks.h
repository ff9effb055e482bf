#pragma once

#include <string>
#include <string_view>
#include <vector>

// "RUV.DAT" as the reliability tests read it: its lines, and its blocks as
// the simulators write each in one go.
namespace reliability {

/// The file's lines without their CR LF ends.
inline std::vector<std::string> linesOf(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = file.find("\r\n"); end != std::string::npos;
       end = file.find("\r\n", start)) {
    lines.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  if (start < file.size()) lines.push_back(file.substr(start));
  return lines;
}

/// The file's blocks, cut where a block begins: a set's specification, its
/// start line, its report, the continuation lines of an automatic set and
/// the end line; each with its CR LF ends.
inline std::vector<std::string> blocksOf(const std::string& file) {
  std::vector<std::string> blocks;
  std::size_t start = 0;
  for (std::size_t at = 0; at < file.size(); at = file.find("\r\n", at) + 2) {
    const std::string_view rest = std::string_view(file).substr(at);
    const bool begins = rest.starts_with(" \r\n  #####") || rest.starts_with("  XXX Start of") ||
                        rest.starts_with("  XXX End of set at:") ||
                        (rest.starts_with(" \r\n  XXX") &&
                         rest.substr(0, 80).find("Starting next set") != std::string_view::npos) ||
                        rest.starts_with("         *** PROGRAM DONE");
    if (begins && at > start) {
      blocks.push_back(file.substr(start, at - start));
      start = at;
    }
    if (file.find("\r\n", at) == std::string::npos) break;
  }
  blocks.push_back(file.substr(start));
  return blocks;
}

}  // namespace reliability
