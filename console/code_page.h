#pragma once

#include <string>
#include <string_view>

namespace console {

/// The suite's texts are code page 437; terminals on this system speak UTF-8.

/// Appends the UTF-8 form of a code page 437 text.
void appendUtf8FromCp437(std::string& out, std::string_view cp437);

/// The character sets a terminal may speak, as its locale names them.
enum class Charset {
  utf8,
  latin1,  ///< ISO 8859-1: one byte for each of its characters.
  ascii,   ///< The C or POSIX locale, or one whose set is neither of the others.
};

/// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
/// LANG), as the C library reads it.
Charset charsetOfEnvironment();

/// Appends a code page 437 text in `charset`. A character the set lacks
/// becomes "?", except the reports' Â», which is ">>" in ASCII.
void appendFromCp437(std::string& out, std::string_view cp437, Charset charset);

/// The code page 437 form of typed UTF-8: characters the code page lacks, and
/// bytes that are not valid UTF-8, become "?"; control characters other than
/// the tab become "?" too.
std::string cp437FromUtf8(std::string_view utf8);

}  // namespace console
