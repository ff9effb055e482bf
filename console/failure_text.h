#pragma once

#include <string_view>

namespace console {

/// The line that names a failed operation, in the suite's words ("File not
/// found", "Disk full", ...), for an error number of <cerrno>. `opening` and
/// `reading` tell a missing file that was to be read ("File not found") from
/// a missing directory ("Path not found").
std::string_view failureText(int error, bool opening, bool reading);

}  // namespace console
