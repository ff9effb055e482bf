/*
 * Writes several pieces of memory to a descriptor with gathered writes, trimming its list of what
 * is left after each partial write until nothing remains.
 */
#include "console/write_all.h"

#include <sys/uio.h>

#include <cerrno>
#include <vector>

namespace console {

int writeAll(int fd, std::initializer_list<std::string_view> parts, std::optional<off_t> at) {
  std::vector<iovec> rest;
  for (const std::string_view part : parts) {
    // Empty parts are left out, so a write that returns 0 below took nothing although bytes were
    // waiting.
    if (!part.empty()) rest.push_back({const_cast<char*>(part.data()), part.size()});
  }
  std::size_t first = 0;
  while (first < rest.size()) {
    const int count = static_cast<int>(rest.size() - first);
    const ssize_t n = at ? ::pwritev(fd, rest.data() + first, count, *at)
                         : ::writev(fd, rest.data() + first, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    if (at) *at += n;
    auto done = static_cast<std::size_t>(n);
    while (first < rest.size() && done >= rest[first].iov_len) {
      done -= rest[first].iov_len;
      ++first;
    }
    // If 5 bytes of parts sized 3 and 4 were taken, the first part is dropped and the second
    // resumes at its third byte.
    if (first < rest.size()) {
      rest[first].iov_base = static_cast<char*>(rest[first].iov_base) + done;
      rest[first].iov_len -= done;
    }
  }
  return 0;
}

}  // namespace console
