/*
 * Tests the descriptor owner and the file lock on real files in the folder that QUILLAR_ROOT
 * names. The descriptor tests take the raw number out of the object and put it to fcntl, so the
 * kernel and not the object says whether it is still open. The lock test asks a forked child
 * instead, since a conflict shows only between separate open files.
 */
#include "framework/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// QUILLAR_ROOT has to be set before the tests run: a string cannot be built from the null pointer
// that getenv returns otherwise.
std::string RootFile(const char* name) { return std::string(std::getenv("QUILLAR_ROOT")) + "/" + name; }

// Speaks of the number, not of the file: a later open may be given the same number again, so ask
// right after the close under test.
bool IsOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Whether another process could take the lock now (its own open file, so the flock rules apply to it).
bool OtherProcessCanLock(const std::string& path, framework::LockMode mode) {
  const pid_t child = fork();
  if (child == 0) {
    // The descriptor inherited through fork shares the parent's open file and with it the parent's
    // lock, so it would never conflict. Opening the path anew gives the child an open file of its
    // own.
    framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_RDONLY);
    framework::FileLock lock(file, mode, framework::FileLock::try_once);
    // 0 means granted, 1 refused because of another holder, 2 any other failure. _exit leaves out
    // the exit handlers and buffered output that the child copied from the test program.
    _exit(lock.held() ? 0 : lock.error() == EWOULDBLOCK ? 1 : 2);
  }
  int status = 0;
  // Once the child is reaped its open file is gone, and a lock it was granted cannot disturb the
  // next step.
  waitpid(child, &status, 0);
  // Without this check a broken child would pass for a refused lock, which some cases expect.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileDescriptor, ClosesWithItsOwnerAndHandsItsDescriptorOnByMoveOrRelease) {
  // Declared outside the block so that the number can still be checked after its owner is gone.
  int fd = -1;
  {
    framework::FileDescriptor file = framework::FileDescriptor::Open(RootFile("a.bin"), O_RDWR | O_CREAT);
    ASSERT_TRUE(file.valid());
    fd = file.get();
    EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC) << "never inherited by a started program";
    framework::FileDescriptor moved(std::move(file));
    EXPECT_FALSE(file.valid());
    EXPECT_EQ(fd, moved.get());
    EXPECT_TRUE(IsOpenDescriptor(fd));
  }
  EXPECT_FALSE(IsOpenDescriptor(fd));

  framework::FileDescriptor file = framework::FileDescriptor::Open(RootFile("a.bin"), O_RDONLY);
  // From here no object owns the descriptor; it stays open until adopted takes it over and closes
  // it.
  fd = file.Release();
  EXPECT_FALSE(file.valid());
  EXPECT_TRUE(IsOpenDescriptor(fd));
  framework::FileDescriptor adopted(fd);
  EXPECT_TRUE(adopted.Close());
  EXPECT_FALSE(IsOpenDescriptor(fd));
  EXPECT_TRUE(adopted.Close()) << "closing twice closes nothing";

  // Cleared first, so that the ENOENT below can only come from this attempt.
  errno = 0;
  EXPECT_FALSE(framework::FileDescriptor::Open(RootFile("missing/b.bin"), O_RDONLY).valid());
  EXPECT_EQ(ENOENT, errno);
}

// A duplicate is numbered from the lowest asked for, shares the open file and is never inherited.
TEST(FileDescriptor, ADuplicateIsNumberedFromTheLowestAndSharesTheFile) {
  framework::FileDescriptor file = framework::FileDescriptor::Open(RootFile("d.bin"), O_RDWR | O_CREAT | O_TRUNC);
  ASSERT_TRUE(file.WriteAll("abc"));
  const framework::FileDescriptor second = file.Duplicate(100);
  ASSERT_TRUE(second.valid());
  EXPECT_GE(second.get(), 100);
  EXPECT_NE(0, fcntl(second.get(), F_GETFD) & FD_CLOEXEC);
  // The three bytes written through file moved the shared position to 3; a second Open of the path
  // would stand at 0.
  EXPECT_EQ(3, second.Seek(0, SEEK_CUR)) << "one open file, one position";
  EXPECT_FALSE(framework::FileDescriptor().Duplicate(1).valid());
}

TEST(FileDescriptor, WritesEverythingReadsToTheEndSeeksAndTruncates) {
  framework::FileDescriptor file = framework::FileDescriptor::Open(RootFile("c.bin"), O_RDWR | O_CREAT | O_TRUNC);
  const std::string bytes(20000, 'x');  // more than one read's chunk
  ASSERT_TRUE(file.WriteAll(bytes));
  ASSERT_TRUE(file.WriteAll("yz", 2));
  EXPECT_EQ(5, file.Seek(5, SEEK_SET));
  std::string read;
  ASSERT_TRUE(file.ReadToEnd(read));
  // 20002 bytes were written and 5 skipped, so 19997 come back.
  EXPECT_EQ(bytes.substr(5) + "yz", read);
  EXPECT_TRUE(file.Truncate(3));
  // Reading to the end left the position far behind the three bytes that remain, so it has to go
  // back before they can be read.
  EXPECT_EQ(0, file.Seek(0, SEEK_SET));
  char buffer[8] = {};
  EXPECT_EQ(3, file.ReadSome(buffer, sizeof buffer));
  EXPECT_EQ(0, file.ReadSome(buffer, sizeof buffer));

  framework::FileDescriptor read_only = framework::FileDescriptor::Open(RootFile("c.bin"), O_RDONLY);
  // A start value other than 0 shows that the failed call itself stores the count.
  std::size_t written = 99;
  EXPECT_FALSE(read_only.WriteAll("q", 1, &written));
  EXPECT_EQ(EBADF, errno);
  EXPECT_EQ(0u, written);
}

TEST(FileLock, HoldsAgainstOtherOpenFilesUntilItEnds) {
  const std::string path = RootFile("lock.bin");
  framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_RDWR | O_CREAT);
  struct Case {
    framework::LockMode held, asked;
    bool granted;
  };
  const Case cases[] = {
      {framework::LockMode::shared, framework::LockMode::shared, true},
      {framework::LockMode::shared, framework::LockMode::exclusive, false},
      {framework::LockMode::exclusive, framework::LockMode::shared, false},
  };
  for (const Case& c : cases) {
    // Waiting cannot hang here: the lock of the round before ended with its scope and each child
    // has been reaped.
    framework::FileLock lock(file, c.held, framework::FileLock::wait);
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(c.granted, OtherProcessCanLock(path, c.asked));
    framework::FileLock moved = std::move(lock);
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(c.granted, OtherProcessCanLock(path, c.asked)) << "a moved lock still holds";
  }
  EXPECT_TRUE(OtherProcessCanLock(path, framework::LockMode::exclusive)) << "each lock ended with its scope";

  {
    framework::FileLock lock(file, framework::LockMode::exclusive, framework::FileLock::try_once);
    // The child below is forked after this, so it inherits no copy of the descriptor that could
    // keep the lock alive.
    file.Close();
    EXPECT_TRUE(OtherProcessCanLock(path, framework::LockMode::exclusive)) << "closing drops the lock";
  }
  framework::FileLock none(file, framework::LockMode::shared, framework::FileLock::try_once);
  EXPECT_FALSE(none.held());
  // The closed descriptor is the cause, which has to be told apart from EWOULDBLOCK, the sign of
  // another holder.
  EXPECT_EQ(EBADF, none.error());
}

}  // namespace
