#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_system.h"

namespace console::testing {

/// One directory of files held in memory, for dialogues run in-process, with
/// the faults a real directory can show injected on demand: a full disk, a
/// file that may not be written, a directory, FIFO or device where a file
/// should be, a directory that takes no new file, a name that cannot be
/// replaced, and a lock held by another program. Paths are the directory
/// given at construction, a slash and a name; a name in any other directory
/// is missing.
class MemoryFiles : public FileSystem {
 public:
  explicit MemoryFiles(std::string directory = ".");
  ~MemoryFiles() override;

  /// A file's bytes ("" when missing or not a file).
  std::string contents(std::string_view name) const;
  bool exists(std::string_view name) const;
  void put(std::string_view name, std::string_view bytes);
  /// The names in the directory, in order.
  std::vector<std::string> names() const;

  /// Stands a directory, a FIFO (FileKind::other) or a device under the
  /// name. A device drops what is written to it (and reads as empty).
  void place(std::string_view name, FileKind kind);
  /// Writes fail as on a full disk once `bytes` more have been written.
  void fillDiskAfter(std::size_t bytes);
  /// The file may be read, but not opened for writing.
  void denyWriting(std::string_view name);
  /// The directory takes no new file, loses none and renames none.
  void refuseNewFiles();
  /// No other file may take this name, nor may it be removed.
  void refuseReplacing(std::string_view name);
  /// Another program holds the file's lock: the next `refusals` tries to
  /// take it fail (each as a wait that ran out) unless one waits without a
  /// limit, or every try where `refusals` is negative (a file system that
  /// never gives it).
  void holdLockElsewhere(std::string_view name, int refusals = -1);
  /// The file may not be replaced by another (a link, or another user's
  /// file): it is to be rewritten in place.
  void keepInPlace(std::string_view name);

  /// What was done to the files, one entry each: "lock NAME", "lock refused
  /// NAME", "unlock NAME", "remove leftovers beside NAME",
  /// "write NAME" followed by the bytes, "rewrite NAME", "rename FROM TO".
  const std::vector<std::string>& journal() const { return journal_; }

  FileKind kindOf(const std::string& path) override;
  Opened openAppend(const std::string& path) override;
  Opened openInput(const std::string& path) override;
  Opened openExisting(const std::string& path) override;
  Opened createBeside(const std::string& path) override;
  bool mayReplace(const std::string& path) override;
  WriteTarget writeTargetOf(const std::string& path) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  void removeLeftoversBeside(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;

  struct Node {
    FileKind kind = FileKind::regular;
    std::string bytes;
    bool writable = true;
    bool replaceable = true;
    int lockRefusals = 0;  ///< See holdLockElsewhere.
    bool inPlaceOnly = false;
    int sharedLocks = 0;
    bool exclusiveLock = false;
  };

 private:
  class File;
  /// The name a path gives in this directory; "" for a path elsewhere.
  std::string nameOf(const std::string& path) const;
  Node& node(std::string_view name);
  Opened open(const std::string& path, bool write, bool create, bool append);
  /// Takes what of `size` bytes still fits on the disk; false if not all.
  bool take(std::size_t& size);

  std::string directory_;
  std::map<std::string, std::shared_ptr<Node>, std::less<>> nodes_;
  std::vector<std::string> journal_;
  bool newFilesRefused_ = false;
  bool diskLimited_ = false;
  std::size_t diskLeft_ = 0;
  int created_ = 0;
};

}  // namespace console::testing
