#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_system.h"

namespace ruvdat {

/// The most ruvdat reads of one file: far beyond any results file of real
/// runs, and a bound for a file that grows while it is read.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

/// Reads the regular file `path` of `files` from its start, piece by piece
/// into `take`, in pieces of a bounded size. Nothing when done, else the
/// line that says why not: it is missing or unreadable, a directory,
/// something other than a regular file (a FIFO or a device is refused, never
/// waited on), or larger than `limit` bytes (noticed as the bytes pass).
std::optional<std::string> readInputFile(console::FileSystem& files, const std::string& path,
                                         const std::function<void(std::string_view)>& take,
                                         std::size_t limit = kMaxInputBytes);

/// The same, the whole file into `bytes`.
std::optional<std::string> readInputFile(console::FileSystem& files, const std::string& path,
                                         std::string& bytes, std::size_t limit = kMaxInputBytes);

/// A file's name as a line on standard error shows it: a control character
/// (a line end, a CR, a tab) as \n, \r, \t or \xNN, a backslash doubled,
/// everything else as typed; so a message stays one line.
std::string shownName(std::string_view name);

}  // namespace ruvdat
