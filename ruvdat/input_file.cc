#include "ruvdat/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ruvdat {
namespace {

std::string sizeText(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> readInputFile(const std::string& path, std::string& bytes, std::size_t limit) {
  auto because = [&path](int error) { return "cannot read " + path + ": " + std::strerror(error); };
  // Without waiting: a FIFO opened for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return because(errno);
  struct stat info {};
  std::optional<std::string> problem;
  if (::fstat(fd, &info) != 0) {
    problem = because(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = "cannot read " + path + ": it is a directory";
  } else if (!S_ISREG(info.st_mode)) {
    problem = "cannot read " + path + ": it is not a regular file";
  } else if (static_cast<std::size_t>(info.st_size) > limit) {
    problem = "cannot read " + path + ": it is larger than " + sizeText(limit);
  }
  if (problem) {
    ::close(fd);
    return problem;
  }
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = because(errno);
      break;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      problem = "cannot read " + path + ": it is larger than " + sizeText(limit);
      break;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return problem;
}

}  // namespace ruvdat
