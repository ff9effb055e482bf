#include "console/real_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/testing/session.h"

// The machine's own files: what the kernel is the point of.
namespace console {
namespace {

using testing::Session;

// On the machine's own files: a FIFO is refused at once, never waited for,
// and a replacement is never written through a file or link beside it.
TEST(RealFiles, AFifoIsRefusedWithoutWaiting) {
  testing::TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() + "/RUV.DAT").c_str(), 0666), 0);
  for (const bool reading : {false, true}) {
    Session session;
    session.onRealFiles(dir.path());
    EXPECT_EQ(session.run([&](Console& con) {
      if (reading)
        con.openInput("RUV.DAT").readNumber();
      else
        con.openAppend("RUV.DAT").printLine("line");
    }),
              1)
        << reading;
    EXPECT_EQ(session.screen(), "Permission denied\n") << reading;
  }
}

// A signal that ends the program while the index is being replaced removes
// the new file, which has not yet taken its place; once it has, nothing is
// removed.
TEST(RealFiles, AnEndingSignalRemovesTheReplacementInProgress) {
  testing::TempDir dir;
  dir.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  FileSystem& files = realFiles();
  const std::string index = dir.path() + "/RUVFAC.DAT";
  Opened temp = files.createBeside(index);
  ASSERT_TRUE(temp.file);
  ASSERT_TRUE(std::filesystem::exists(temp.path));
  removeReplacementInProgress();
  EXPECT_FALSE(std::filesystem::exists(temp.path));
  temp.file->close();

  Opened placed = files.createBeside(index);
  ASSERT_TRUE(placed.file);
  ASSERT_EQ(placed.file->write(" 3 \r\n"), 0);
  ASSERT_EQ(files.rename(placed.path, index), 0);
  removeReplacementInProgress();
  placed.file->close();
  EXPECT_EQ(dir.file("RUVFAC.DAT"), " 3 \r\n");
}

// A signal that arrives the moment the new file exists, before anything
// else is done with it, removes it too: the name is known before the file
// is made.
bool replacementLeftByASignal = false;

TEST(RealFiles, ASignalTheMomentTheReplacementIsMadeRemovesIt) {
  testing::TempDir dir;
  dir.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  replacementLeftByASignal = true;
  setCreatedBesideHook([](const std::string& path) {
    removeReplacementInProgress();
    replacementLeftByASignal = std::filesystem::exists(path);
  });
  Opened temp = realFiles().createBeside(dir.path() + "/RUVFAC.DAT");
  setCreatedBesideHook(nullptr);
  ASSERT_TRUE(temp.file);
  temp.file->close();
  EXPECT_FALSE(replacementLeftByASignal);
  EXPECT_FALSE(std::filesystem::exists(temp.path));
}

// Ctrl-Z lets go of the lock the program holds (a stopped program keeps no
// neighbour waiting) and the continuation takes it back before the
// interrupted write goes on.
TEST(RealFiles, AStopLetsGoOfTheLockUntilTheProgramIsContinued) {
  testing::TempDir dir;
  dir.writeFile("RUV.DAT", "");
  Opened own = realFiles().openAppend(dir.path() + "/RUV.DAT");
  ASSERT_TRUE(own.file);
  // Another program's opening of the file.
  const int neighbour = ::open((dir.path() + "/RUV.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(neighbour, 0);
  auto neighbourGetsIt = [neighbour] {
    const bool had = ::flock(neighbour, LOCK_EX | LOCK_NB) == 0;
    if (had) ::flock(neighbour, LOCK_UN);
    return had;
  };
  ASSERT_TRUE(own.file->lock(true, std::chrono::milliseconds(0)));
  EXPECT_FALSE(neighbourGetsIt());
  letGoOfTheLockForAStop();
  EXPECT_TRUE(neighbourGetsIt());
  takeTheLockBackAfterAStop();
  EXPECT_FALSE(neighbourGetsIt());
  own.file->unlock();
  // Without a lock held a stop changes nothing.
  letGoOfTheLockForAStop();
  takeTheLockBackAfterAStop();
  EXPECT_TRUE(neighbourGetsIt());
  ::close(neighbour);
}

TEST(RealFiles, FullDeviceAndLocks) {
  testing::TempDir dir;
  ASSERT_EQ(symlink("/dev/full", (dir.path() + "/RUV.DAT").c_str()), 0);
  Session session;
  session.onRealFiles(dir.path());
  EXPECT_EQ(session.run([](Console& con) { con.openAppend("RUV.DAT").printLine("line"); }), 1);
  EXPECT_EQ(session.screen(), "Disk full\n");

  // Locks bind every opening of the file, also within one program.
  dir.writeFile("F", "");
  FileSystem& files = realFiles();
  Opened first = files.openAppend(dir.path() + "/F");
  Opened second = files.openAppend(dir.path() + "/F");
  ASSERT_TRUE(first.file && second.file);
  EXPECT_TRUE(first.file->lock(true, std::chrono::milliseconds(0)));
  EXPECT_FALSE(second.file->lock(false, std::chrono::milliseconds(20)));
  first.file->unlock();
  EXPECT_TRUE(second.file->lock(false, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace console
