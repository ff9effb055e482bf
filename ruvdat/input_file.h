#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ruvdat {

/// The most ruvdat reads of one file: far beyond any results file of real
/// runs, and a bound for a file that grows while it is read.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

/// Reads the whole regular file `path` into `bytes`. Nothing when done, else
/// the line that says why not: it is missing or unreadable, a directory,
/// something other than a regular file (a FIFO or a device is refused, never
/// waited on), or larger than `limit` bytes.
std::optional<std::string> readInputFile(const std::string& path, std::string& bytes,
                                         std::size_t limit = kMaxInputBytes);

}  // namespace ruvdat
