#include "ruvdat/picture_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "ruvdat/input_file.h"

namespace ruvdat {
namespace {

std::string because(const std::string& name, int error) {
  return "cannot write " + shownName(name) + ": " + std::strerror(error);
}

/// The directory part of a path ("." for a bare name).
std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

/// The whole file behind the descriptor, from its start.
std::optional<std::string> contentsOf(int fd) {
  std::string bytes;
  char chunk[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
}

/// The mode a new file gets: everyone may read and write, less the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool isWholeSvg(std::string_view bytes) {
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' ')) {
    bytes.remove_suffix(1);
  }
  return bytes.find("<svg") != std::string_view::npos && bytes.ends_with("</svg>");
}

bool isWholePng(std::string_view bytes) {
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  // The end chunk: no data, its type and its check sum.
  static constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  return bytes.size() > kSignature.size() + kEnd.size() && bytes.starts_with(kSignature) &&
         bytes.ends_with(kEnd);
}

std::optional<std::string> writableTarget(console::FileSystem& files, const std::string& name,
                                          const std::string& input, std::string& problem) {
  const console::WriteTarget target = files.writeTargetOf(name);
  if (target.path.empty()) {
    problem = because(name, target.error);
    return std::nullopt;
  }
  switch (target.kind) {
    case console::FileKind::missing:
      return target.path;
    case console::FileKind::regular:
      if (files.sameFile(target.path, input)) {
        problem = "cannot write " + shownName(name) + ": it is the file the sets are read from";
        return std::nullopt;
      }
      return target.path;
    case console::FileKind::directory:
      problem = "cannot write " + shownName(name) + ": it is a directory";
      return std::nullopt;
    default:
      problem = "cannot write " + shownName(name) + ": it is not a regular file";
      return std::nullopt;
  }
}

std::optional<std::string> replaceFile(const std::string& target,
                                       const std::function<std::optional<std::string>(int)>& draw,
                                       const std::function<bool(std::string_view)>& whole) {
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  std::string temporary = directoryOf(target) + "/.ruvdat-XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return because(target, errno);
  temporary = name.data();
  auto fail = [&](std::string line) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return std::optional<std::string>(std::move(line));
  };
  if (auto problem = draw(fd)) return fail(*problem);
  const auto bytes = contentsOf(fd);
  if (!bytes) return fail(because(target, errno));
  if (!whole(*bytes)) {
    return fail("gnuplot left no whole picture (is the disk full?); " + shownName(target) +
                " is left as it was");
  }
  if (replacing) {
    // Owner and group first: a change of owner may clear the mode's special bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) return fail(because(target, errno));
  } else if (::fchmod(fd, newFileMode()) != 0) {
    return fail(because(target, errno));
  }
  if (::fsync(fd) != 0) return fail(because(target, errno));
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return because(target, error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return because(target, error);
  }
  return std::nullopt;
}

}  // namespace ruvdat
