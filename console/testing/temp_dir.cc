/*
 * Gives a test its own directory under the system's temporary one and clears it away afterwards.
 */
#include "console/testing/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "console/testing/texts.h"

namespace console::testing {
namespace {

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string's own buffer, so pattern holds the final path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

TempDir::TempDir() : path_(makeTempDir()) {}

TempDir::~TempDir() {
  // Errors go into this code instead of being thrown, because an exception must not leave a
  // destructor.
  std::error_code ignored;
  // A test may have taken the owner's permissions away, which would block the removal; only the
  // top directory gets them back.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const {
  return readFile(path_ + "/" + std::string(name));
}

void TempDir::writeFile(std::string_view name, std::string_view bytes) const {
  // Qualified, because the member of the same name hides the free function.
  testing::writeFile(path_ + "/" + std::string(name), bytes);
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace console::testing
