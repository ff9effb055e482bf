#include "console/real_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "console/write_all.h"

namespace console {
namespace {

// The file lock the program's own thread holds now, with its kind, so that
// a stop (Ctrl-Z) can let go of it until the program is continued: a
// stopped program keeps no other program waiting. Locks are taken on the
// program's own thread only, where the signals' handlers run.
std::atomic<int> heldLockFd{-1};
std::atomic<int> heldLockKind{0};
std::atomic<bool> lockLetGo{false};
static_assert(std::atomic<int>::is_always_lock_free);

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
    if (fd_ < 0) return;
    if (heldLockFd.load() == fd_) heldLockFd.store(-1);
    ::close(fd_);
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
    const bool forever = patience == std::chrono::milliseconds::max();
    const auto deadline = std::chrono::steady_clock::now() + (forever ? patience.zero() : patience);
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
      if (::flock(fd_, operation) == 0) {
        heldLockKind.store(exclusive ? LOCK_EX : LOCK_SH);
        heldLockFd.store(fd_);
        return true;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return false;  // No locks here (some network file systems).
      if (!forever && std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void unlock() override {
    if (heldLockFd.load() == fd_) heldLockFd.store(-1);
    ::flock(fd_, LOCK_UN);
  }

  bool endsMidLine() override {
    struct stat info {};
    if (kind_ != FileKind::regular || ::fstat(fd_, &info) != 0 || info.st_size == 0) return false;
    char last = '\n';
    return ::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n';
  }

  int close() override {
    const int fd = fd_;
    if (heldLockFd.load() == fd) heldLockFd.store(-1);
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  // Writes every byte, where the file stands or (`fromStart`) from its
  // first byte on; 0, or the error that stopped it.
  int writeAll(std::string_view bytes, bool fromStart) {
    return console::writeAll(fd_, {bytes}, fromStart ? std::optional<off_t>(0) : std::nullopt);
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

// The file that createBeside made and that has not yet taken its place or
// been removed: a signal that ends the program removes it
// (removeReplacementInProgress). Written by the program's own thread only.
char replacementPath[PATH_MAX];
std::atomic<bool> replacing{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void noteReplacement(const std::string& path) {
  // The flag is down while the name changes: a signal meanwhile removes
  // nothing rather than a name half written.
  replacing.store(false);
  if (path.size() >= sizeof replacementPath) return;
  std::memcpy(replacementPath, path.c_str(), path.size() + 1);
  replacing.store(true);
}

void forgetReplacement(const std::string& path) {
  if (replacing.load() && path == replacementPath) replacing.store(false);
}

void (*createdBesideHook)(const std::string& path) = nullptr;

// The directory part of a path ("." for a bare name) and the name.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameIn(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a link under `path` may be followed by the rule that protects
// shared directories from planted links: in a directory that everyone may
// write and that has the sticky bit (such as /tmp), only a link of the
// program's own user or of the directory's owner. Applied by the program
// itself, as a system that does not protect links would not.
bool linkMayBeFollowed(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  struct stat directory {};
  if (::stat(directoryOf(path).c_str(), &directory) != 0) return false;
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

// Opens as openFile does; a link is followed only where linkMayBeFollowed
// allows it (else EACCES, as the protecting system says).
Opened openGuarded(const std::string& path, int flags, mode_t mode = 0) {
  Opened opened = openFile(path, flags | O_NOFOLLOW, mode);
  if (opened.error != ELOOP) return opened;
  if (!linkMayBeFollowed(path)) return {nullptr, EACCES, path};
  return openFile(path, flags, mode);
}

// Gives the new file `fd` the access of the file under `path`: its owner
// where the program may (root), its group where the user is in it, its
// mode. A missing file gives nothing: the new file keeps the usual access.
void takeAccessOf(int fd, const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  const uid_t owner = ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1);
  if (::fchown(fd, owner, old.st_gid) != 0 && owner != static_cast<uid_t>(-1)) {
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// "NAME." six letters of createBeside's alphabet ".new".
bool isReplacementOf(std::string_view entry, std::string_view name) {
  constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz012345";
  if (entry.size() != name.size() + 11 || !entry.starts_with(name) || entry[name.size()] != '.' ||
      !entry.ends_with(".new")) {
    return false;
  }
  for (const char c : entry.substr(name.size() + 1, 6)) {
    if (alphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

void letGoOfTheLockForAStop() {
  const int fd = heldLockFd.load();
  if (fd < 0) return;
  lockLetGo.store(true);
  ::flock(fd, LOCK_UN);
}

void takeTheLockBackAfterAStop() {
  if (!lockLetGo.exchange(false)) return;
  const int fd = heldLockFd.load();
  if (fd < 0) return;
  // The others hold it for one write at a time: a short wait.
  while (::flock(fd, heldLockKind.load()) != 0 && errno == EINTR) {
  }
}

void removeReplacementInProgress() {
  // Async-signal-safe: an atomic flag and unlink.
  if (replacing.exchange(false)) ::unlink(replacementPath);
}

void setCreatedBesideHook(void (*hook)(const std::string& path)) { createdBesideHook = hook; }

FileKind RealFiles::kindOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FileKind::missing;
  return kindOfMode(info.st_mode);
}

Opened RealFiles::openAppend(const std::string& path) {
  // An existing file is opened without asking to create it: in a shared
  // directory with the sticky bit some systems refuse the asking for another
  // user's file, even where its permissions allow the writing.
  // Opened for reading too where the file allows it, so that a last line
  // cut short can be seen (OpenFile::endsMidLine).
  auto openExistingForAppending = [&path] {
    Opened opened = openGuarded(path, O_RDWR | O_APPEND);
    if (opened.error == EACCES && linkMayBeFollowed(path)) {
      opened = openGuarded(path, O_WRONLY | O_APPEND);
    }
    return opened;
  };
  Opened opened = openExistingForAppending();
  for (int attempt = 0; opened.error == ENOENT && attempt < 3; ++attempt) {
    opened = openFile(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0666);
    if (opened.error == EEXIST) opened = openExistingForAppending();
  }
  return opened;
}

Opened RealFiles::openInput(const std::string& path) { return openGuarded(path, O_RDONLY); }

Opened RealFiles::openExisting(const std::string& path) { return openGuarded(path, O_WRONLY); }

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
    // The name is recorded before the file exists, so that a signal that
    // ends the program at any moment from here on finds it to remove; a
    // signal before the file is made removes a name that is not there.
    noteReplacement(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Not ours: a name another program took, or no file made.
      const int error = errno;
      forgetReplacement(name);
      if (error == EEXIST) continue;
      return {nullptr, error, name};
    }
    if (createdBesideHook != nullptr) createdBesideHook(name);
    // Held while the file is open: removeLeftoversBeside leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    takeAccessOf(fd, path);
    return {std::make_unique<RealFile>(fd, FileKind::regular), 0, name};
  }
  return {nullptr, EEXIST, path};
}

bool RealFiles::mayReplace(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return true;
  if (S_ISLNK(info.st_mode)) return false;
  return info.st_uid == ::geteuid() || ::geteuid() == 0;
}

WriteTarget RealFiles::writeTargetOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {path, FileKind::missing, 0};
    return {{}, FileKind::missing, errno};
  }
  if (!S_ISLNK(info.st_mode)) return {path, kindOfMode(info.st_mode), 0};
  // The file the link leads to is replaced; the link stays.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr || ::stat(resolved, &info) != 0)
    return {{}, FileKind::missing, errno};
  return {resolved, kindOfMode(info.st_mode), 0};
}

bool RealFiles::sameFile(const std::string& a, const std::string& b) {
  struct stat one {};
  struct stat two {};
  return ::stat(a.c_str(), &one) == 0 && ::stat(b.c_str(), &two) == 0 && one.st_dev == two.st_dev &&
         one.st_ino == two.st_ino;
}

void RealFiles::removeLeftoversBeside(const std::string& path) {
  const std::string directory = directoryOf(path);
  const std::string name = nameIn(path);
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  const int at = ::dirfd(listing);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (!isReplacementOf(entry->d_name, name)) continue;
    struct stat info {};
    if (::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || now - info.st_mtime < 2) {
      continue;
    }
    // A program still writing its file holds its lock; one that was
    // killed holds none.
    const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        opened.st_ino == info.st_ino && opened.st_dev == info.st_dev) {
      ::unlinkat(at, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

int RealFiles::rename(const std::string& from, const std::string& to) {
  const int error = std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (error == 0) forgetReplacement(from);
  return error;
}

int RealFiles::remove(const std::string& path) {
  forgetReplacement(path);
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

FileSystem& realFiles() {
  static RealFiles files;
  return files;
}

}  // namespace console
