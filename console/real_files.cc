#include "console/real_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace console {
namespace {

FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::directory;
  if (S_ISCHR(mode)) return FileKind::device;
  return FileKind::other;
}

class RealFile : public OpenFile {
 public:
  RealFile(int fd, FileKind kind) : fd_(fd), kind_(kind) {}
  ~RealFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  FileKind kind() const override { return kind_; }

  int write(std::string_view bytes) override { return writeAll(bytes, /*fromStart=*/false); }

  long read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n < 0 && errno == EINTR) continue;
      return n < 0 ? -errno : static_cast<long>(n);
    }
  }

  int rewrite(std::string_view bytes) override {
    if (const int error = writeAll(bytes, /*fromStart=*/true); error != 0) return error;
    return ::ftruncate(fd_, static_cast<off_t>(bytes.size())) == 0 ? 0 : errno;
  }

  int sync() override {
    // A device or a file system without syncing has nothing to make durable.
    if (::fdatasync(fd_) == 0 || errno == EINVAL || errno == EROFS) return 0;
    return errno;
  }

  bool lock(bool exclusive, std::chrono::milliseconds patience) override {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
      if (::flock(fd_, operation) == 0) return true;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return false;  // No locks here (some network file systems).
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void unlock() override { ::flock(fd_, LOCK_UN); }

  int close() override {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  // Writes every byte, where the file stands or (`fromStart`) from its
  // first byte on; 0, or the error that stopped it.
  int writeAll(std::string_view bytes, bool fromStart) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const char* rest = bytes.data() + done;
      const std::size_t size = bytes.size() - done;
      const ssize_t n = fromStart ? ::pwrite(fd_, rest, size, static_cast<off_t>(done))
                                  : ::write(fd_, rest, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) return ENOSPC;
      done += static_cast<std::size_t>(n);
    }
    return 0;
  }

  int fd_;
  FileKind kind_;
};

// Opens without waiting, then lets the file's writes and reads wait as usual
// where the file is one that can be used.
Opened openFile(const std::string& path, int flags, mode_t mode = 0) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return {nullptr, errno, path};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return {nullptr, error, path};
  }
  const FileKind kind = kindOfMode(info.st_mode);
  if (kind == FileKind::regular || kind == FileKind::device) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  return {std::make_unique<RealFile>(fd, kind), 0, path};
}

}  // namespace

FileKind RealFiles::kindOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FileKind::missing;
  return kindOfMode(info.st_mode);
}

Opened RealFiles::openAppend(const std::string& path) {
  // An existing file is opened without asking to create it: in a shared
  // directory with the sticky bit some systems refuse the asking for another
  // user's file, even where its permissions allow the writing.
  Opened opened = openFile(path, O_WRONLY | O_APPEND);
  for (int attempt = 0; opened.error == ENOENT && attempt < 3; ++attempt) {
    opened = openFile(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0666);
    if (opened.error == EEXIST) opened = openFile(path, O_WRONLY | O_APPEND);
  }
  return opened;
}

Opened RealFiles::openInput(const std::string& path) { return openFile(path, O_RDONLY); }

Opened RealFiles::openExisting(const std::string& path) { return openFile(path, O_WRONLY); }

Opened RealFiles::createBeside(const std::string& path) {
  // A name of random letters, so that programs replacing the same file side
  // by side never meet; a name that happens to be taken is passed over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
      for (std::size_t i = 0; i < sizeof random; ++i) {
        random[i] = static_cast<unsigned char>((now >> (8 * i)) ^ (::getpid() >> i) ^ attempt);
      }
    }
    std::string name = path + ".";
    for (const unsigned char r : random) name.push_back("abcdefghijklmnopqrstuvwxyz012345"[r % 32]);
    name += ".new";
    Opened opened = openFile(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (opened.error != EEXIST) return opened;
  }
  return {nullptr, EEXIST, path};
}

int RealFiles::rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RealFiles::remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

FileSystem& realFiles() {
  static RealFiles files;
  return files;
}

}  // namespace console
