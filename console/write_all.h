#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace console {

/// Hands every byte of `parts` to the descriptor, in order: where it stands,
/// or with `at` from that offset on. A write cut short goes on with the
/// rest, one interrupted by a signal is made again. 0, or the error number
/// that stopped it (ENOSPC where the system took nothing).
int writeAll(int fd, std::initializer_list<std::string_view> parts,
             std::optional<off_t> at = std::nullopt);

}  // namespace console
