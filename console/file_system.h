#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The file side of the platform: the files of the directory a Console works
// in. The machine's own are in real_files.h, tests use those in memory of
// console/testing/memory_files.h.

namespace console {

/// What stands under a file's name (behind any link).
enum class FileKind {
  missing,
  regular,
  directory,
  device,  ///< A character device, such as /dev/null.
  other,   ///< A FIFO, a socket or a block device: never a text file.
};

/// A file opened through a FileSystem. Results are 0 or an error number of
/// <cerrno>. No call waits for another program, except lock, and that for a
/// limited time only.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  virtual FileKind kind() const = 0;
  /// Hands all the bytes to the system, behind what the file holds (append)
  /// or behind what was written before.
  virtual int write(std::string_view bytes) = 0;
  /// Reads up to `size` bytes: their number, 0 at the end, or minus the
  /// error number.
  virtual long read(char* buffer, std::size_t size) = 0;
  /// Puts `bytes` in place of the whole contents: written over the start,
  /// then cut to their length, so the file is never seen empty.
  virtual int rewrite(std::string_view bytes) = 0;
  /// Makes what was written survive a power cut.
  virtual int sync() = 0;
  /// Takes the file's advisory lock, shared or exclusive, among the programs
  /// that ask for it; waits for another holder up to `patience`. False when
  /// the lock could not be had (it is then not held).
  virtual bool lock(bool exclusive, std::chrono::milliseconds patience) = 0;
  virtual void unlock() = 0;
  /// Whether the file's last byte ends no line: a line cut short (a full
  /// disk, a limit on the size of files). False for an empty file, a
  /// device, or one that cannot be read.
  virtual bool endsMidLine() = 0;
  virtual int close() = 0;
};

/// What an open gave: the file, or the error number.
struct Opened {
  std::unique_ptr<OpenFile> file;
  int error = 0;
  std::string path;  ///< createBeside: the name it chose.
};

/// Where a whole file written under a name goes: the name itself, or the
/// file a symbolic link of that name leads to (the link stays a link).
struct WriteTarget {
  std::string path;                   ///< Empty where nothing can go there: `error`.
  FileKind kind = FileKind::missing;  ///< What stands there now.
  int error = 0;  ///< A link that leads nowhere, a name that cannot be looked at.
};

/// The files of the directory a Console works in. Paths are the Console's
/// directory and a name. Opening never waits: a FIFO or a device under a
/// name is opened at once or refused, and its kind is reported.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual FileKind kindOf(const std::string& path) = 0;
  /// For writing behind the contents; a missing file is created.
  virtual Opened openAppend(const std::string& path) = 0;
  virtual Opened openInput(const std::string& path) = 0;
  /// For rewriting an existing file in place; never creates one.
  virtual Opened openExisting(const std::string& path) = 0;
  /// Creates a new empty file of its own beside `path`, under a name no
  /// other file has (never through a link); Opened::path is that name. It
  /// takes the access of the file under `path` (its mode, its group, and
  /// where the program may give it, its owner), so that replacing the file
  /// takes the use of it from no one.
  virtual Opened createBeside(const std::string& path) = 0;
  /// Whether the file under `path` may be replaced by one of createBeside:
  /// not where the name is a link (which would become a file) nor where
  /// the file is another user's whose ownership cannot be kept; such a file
  /// is rewritten in place.
  virtual bool mayReplace(const std::string& path) = 0;
  /// Removes the files that createBeside made beside `path` for a program
  /// that was killed before it could put them in place: files of this
  /// user's, of a few seconds' age at least, that no program has open.
  virtual void removeLeftoversBeside(const std::string& path) = 0;
  /// Where a whole file written under `path` goes (replaceWholeFile).
  virtual WriteTarget writeTargetOf(const std::string& path) = 0;
  /// Whether the two names are one file: behind links, or two names of it.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
  /// Puts the file `from` in the place of `to` in one step.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
};

}  // namespace console
