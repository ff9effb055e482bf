#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console::testing {

/// A fresh temporary directory, removed with its files on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// The bytes of a file in the directory ("" when it is missing).
  std::string file(std::string_view name) const;
  void writeFile(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

/// The names of the entries in a directory, sorted.
std::vector<std::string> namesIn(const std::string& directory);

}  // namespace console::testing
