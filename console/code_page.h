#pragma once

#include <string>
#include <string_view>

namespace console {

/// The suite's texts are code page 437; terminals on this system speak UTF-8.

/// Appends the UTF-8 form of a code page 437 text.
void appendUtf8FromCp437(std::string& out, std::string_view cp437);

/// The code page 437 form of typed UTF-8: characters the code page lacks, and
/// bytes that are not valid UTF-8, become "?"; control characters other than
/// the tab become "?" too.
std::string cp437FromUtf8(std::string_view utf8);

}  // namespace console
