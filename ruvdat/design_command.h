#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ruvdat {

/// The usage line of `ruvdat design`.
extern const char* const kDesignUsage;
/// The line behind the usage of a refused `ruvdat design`.
extern const char* const kDesignHelpHint;

/// `ruvdat design` with the arguments that follow the word design:
/// --looks K, --level A (per cent) and --boundary NAME, where NAME is
/// pocock, obrien-fleming, haybittle-peto, power-family DELTA, spending-obf
/// or spending-pocock; each option also as --option=VALUE. Prints the
/// design on `out` and returns 0; a design that does not exist gives one
/// line on `err` and 1; a wrong or missing option a line saying why, the usage
/// line and where help is found, and 2.
int runDesign(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ruvdat
