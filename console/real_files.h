#pragma once

#include <string>

#include "console/file_system.h"

namespace console {

/// The files of the machine's own file system. A name is opened without
/// waiting (a FIFO without a reader is refused, not waited for); the
/// advisory locks are whole-file locks that other programs taking them see.
class RealFiles : public FileSystem {
 public:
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
};

/// Removes the file that createBeside made and that has not yet taken its
/// place: for a signal that ends the program. Async-signal-safe.
void removeReplacementInProgress();

/// For tests: `hook` is called by createBeside the moment its file exists,
/// before anything else is done with it, as a signal could arrive there
/// (nullptr: none).
void setCreatedBesideHook(void (*hook)(const std::string& path));

/// For Ctrl-Z (SIGTSTP): lets go of the file lock that the program holds,
/// so that a stopped program keeps no other waiting; takes it back when the
/// program is continued, before the interrupted write goes on.
/// Async-signal-safe.
void letGoOfTheLockForAStop();
void takeTheLockBackAfterAStop();

/// The machine's own file system, one for the program.
FileSystem& realFiles();

}  // namespace console
