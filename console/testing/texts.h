#pragma once

#include <string>
#include <string_view>

// Looking into what a test got: a screen, a file's bytes.
namespace console::testing {

/// Whether `part` stands in `text`.
bool contains(std::string_view text, std::string_view part);

/// How often `part` stands in `text`, counted from left to right without
/// overlap ("aaaa" holds "aa" twice).
int count(std::string_view text, std::string_view part);

/// The bytes of the file at `path` ("" when it is missing).
std::string readFile(const std::string& path);

/// Makes the file at `path` hold `bytes`, creating or emptying it first.
void writeFile(const std::string& path, std::string_view bytes);

/// A screen or a results file with what the clock decides masked: times of
/// day, dates, the index learnt and the minutes used and estimated. Two
/// runs of the same set give the same masked text.
std::string clockMasked(std::string text);

}  // namespace console::testing
