/*
 * Runs the whole-file reader on real files, most of them under a temporary directory, and compares
 * its message word for word. A table pairs each path and limit with the expected problem, where
 * nullopt stands for success, and the bytes are compared for such cases alone.
 */
#include "ruvdat/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "console/real_files.h"
#include "console/testing/session.h"

namespace ruvdat {
namespace {

TEST(InputFile, ARegularFileWithinTheBoundElseOneLine) {
  console::testing::TempDir dir;
  // The text is twenty bytes long, so a limit of 20 just admits it and 19 is one too few.
  dir.writeFile("RUV.DAT", "twenty bytes of text");
  ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::size_t limit;
    std::optional<std::string> problem;
  } cases[] = {
      {dir.path() + "/RUV.DAT", 20, std::nullopt},
      {dir.path() + "/RUV.DAT", 19,
       "cannot read " + dir.path() + "/RUV.DAT: it is larger than 19 bytes"},
      // Refused at once, never waited on or read without end.
      {dir.path() + "/fifo", kMaxInputBytes,
       "cannot read " + dir.path() + "/fifo: it is not a regular file"},
      {"/dev/zero", kMaxInputBytes, "cannot read /dev/zero: it is not a regular file"},
      {dir.path(), kMaxInputBytes, "cannot read " + dir.path() + ": it is a directory"},
      {dir.path() + "/none", kMaxInputBytes,
       "cannot read " + dir.path() + "/none: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    EXPECT_EQ(readInputFile(console::realFiles(), c.path, bytes, c.limit), c.problem) << c.path;
    if (!c.problem) {
      EXPECT_EQ(bytes, "twenty bytes of text");
    }
  }
}

}  // namespace
}  // namespace ruvdat
