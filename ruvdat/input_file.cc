/*
 * Reads a regular file into memory under a size limit and words each failure as one line. The file
 * is opened first and then examined through its descriptor, so the checks describe the very file
 * that is read. The name passes through shownName before it enters a message.
 */
#include "ruvdat/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ruvdat {
namespace {

std::string sizeText(std::size_t bytes) {
  // Whole megabytes, rounded down: the default limit of 1 << 30 shows as 1024 MB.
  if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string shownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // as unsigned they reach the last branch and stay as they are.
    const auto byte = static_cast<unsigned char>(c);
    // Doubled so that a typed backslash and n cannot be mistaken for an escaped line end.
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      shown += "\\x";
      // High digit first: byte 0x1B becomes \x1B.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::optional<std::string> readInputFile(const std::string& path, std::string& bytes,
                                         std::size_t limit) {
  const std::string shown = shownName(path);
  auto because = [&shown](int error) {
    return "cannot read " + shown + ": " + std::strerror(error);
  };
  // Without waiting: a FIFO opened for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return because(errno);
  struct stat info {};
  std::optional<std::string> problem;
  if (::fstat(fd, &info) != 0) {
    problem = because(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = "cannot read " + shown + ": it is a directory";
  } else if (!S_ISREG(info.st_mode)) {
    problem = "cannot read " + shown + ": it is not a regular file";
  } else if (static_cast<std::size_t>(info.st_size) > limit) {
    problem = "cannot read " + shown + ": it is larger than " + sizeText(limit);
  }
  // The message is already built, so close cannot disturb the errno it came from. The caller's
  // bytes are still untouched here.
  if (problem) {
    ::close(fd);
    return problem;
  }
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data came; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = because(errno);
      break;
    }
    if (n == 0) break;
    // The file may have grown since fstat. Checking before the append keeps bytes within the
    // limit; after a failure in this loop it may hold part of the file.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      problem = "cannot read " + shown + ": it is larger than " + sizeText(limit);
      break;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return problem;
}

}  // namespace ruvdat
