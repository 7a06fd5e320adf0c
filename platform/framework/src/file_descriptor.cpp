/*
 * Wraps a POSIX descriptor in an object that owns and closes it, and an advisory flock in one that
 * releases it. An fd_ of -1 means that nothing is owned. Failures are reported by return value
 * with the cause left in errno, except that FileLock keeps its error itself. A FileLock points to
 * the FileDescriptor it was made from, which must stay in place while the lock is held.
 */
#include "framework/file_descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace framework {

FileDescriptor::~FileDescriptor() { Close(); }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor FileDescriptor::Open(const std::string& host_path, int flags, mode_t mode) {
  return FileDescriptor(::open(host_path.c_str(), flags | O_CLOEXEC, mode));
}

FileDescriptor FileDescriptor::Duplicate(int lowest) const {
  // The copy gets the lowest free number not below lowest, and shares the file position and any
  // flock with this descriptor.
  return FileDescriptor(fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, lowest));
}

int FileDescriptor::Release() {
  // Clearing fd_ hands ownership to the caller; Close relies on it, so that a second Close finds
  // nothing to do.
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  // The descriptor is gone after an interrupted close too: never close it twice.
  return ::close(Release()) == 0 || errno == EINTR;
}

long FileDescriptor::ReadSome(void* data, std::size_t count) const {
  ssize_t got;
  do got = ::read(fd_, data, count);
  while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : long(got);
}

// Appends to out, and what was read before an error stays there.
bool FileDescriptor::ReadToEnd(std::string& out) const {
  char chunk[8192];
  for (;;) {
    const long got = ReadSome(chunk, sizeof chunk);
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(chunk, std::size_t(got));
  }
}

bool FileDescriptor::WriteAll(const void* data, std::size_t count, std::size_t* written) const {
  std::size_t done = 0;
  bool ok = true;
  while (done < count) {
    const ssize_t put = ::write(fd_, static_cast<const char*>(data) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that accepts nothing sets no errno and would repeat forever, so it is reported as
      // a full disk.
      if (put == 0) errno = ENOSPC;
      ok = false;
      break;
    }
    done += std::size_t(put);
  }
  // Set on failure too, so the caller can tell how much was written.
  if (written) *written = done;
  return ok;
}

off_t FileDescriptor::Seek(off_t offset, int whence) const { return ::lseek(fd_, offset, whence); }

bool FileDescriptor::Truncate(off_t length) const { return ::ftruncate(fd_, length) == 0; }

bool FileDescriptor::Sync() const { return ::fsync(fd_) == 0; }

namespace {

// 0, or the errno of the flock call; an interrupted wait is taken up again.
int Flock(const FileDescriptor& file, int operation) {
  if (!file.valid()) return EBADF;
  while (::flock(file.get(), operation) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

}  // namespace

FileLock::FileLock(const FileDescriptor& file, LockMode mode, Wait wait_for_it)
    : error_(Flock(file, (mode == LockMode::exclusive ? LOCK_EX : LOCK_SH) | (wait_for_it ? 0 : LOCK_NB))) {
  // file_ is set only if the lock was obtained, so Release does not unlock something that was
  // never held.
  if (error_ == 0) file_ = &file;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = other.file_;
    error_ = other.error_;
    // The source forgets the file, so that its own Release does not drop the lock just taken over.
    other.file_ = nullptr;
  }
  return *this;
}

void FileLock::Release() {
  // A descriptor closed before its lock has dropped the lock already.
  if (file_) Flock(*file_, LOCK_UN);
  file_ = nullptr;
}

}  // namespace framework
