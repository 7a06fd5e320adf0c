#pragma once
// A descriptor of an open host file, closed by its owner, and an flock held on one: the one place where
// descriptors are opened, closed and locked. CFile, the profile files, the table engine, the bus and the
// libraries above reach descriptors only through these two classes.

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "framework/api.h"
#include "framework/types.h"

namespace framework {

class FRAMEWORK_API FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes over a descriptor made elsewhere (a socket, a temporary file); -1 is none.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // Opens a host path, never inherited by a started program; an invalid descriptor on failure, with errno.
  static FileDescriptor Open(const std::string& host_path, int flags, mode_t mode = 0666);

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // A second descriptor of the same open file, numbered lowest or above, never inherited; an invalid one on
  // failure, with errno.
  FileDescriptor Duplicate(int lowest) const;
  // Gives the descriptor up without closing it.
  int Release();
  // Closes now; false when the close failed (errno tells), where a delayed write error shows.
  bool Close();

  // One read of up to count bytes, an interrupted call retried: the count, 0 at the end, -1 on failure.
  long ReadSome(void* data, std::size_t count) const;
  // Appends everything from the current position to the end; false on a failed read.
  bool ReadToEnd(std::string& out) const;
  // Writes every byte, partial writes continued; false on failure (errno tells, ENOSPC when nothing more
  // fits), with the bytes written so far in *written when given.
  bool WriteAll(const void* data, std::size_t count, std::size_t* written = nullptr) const;
  bool WriteAll(const std::string& bytes) const { return WriteAll(bytes.data(), bytes.size()); }
  // The new position, or -1; whence as lseek's.
  off_t Seek(off_t offset, int whence) const;
  bool Truncate(off_t length) const;
  // The file's data on the disk (fsync); false on failure, with errno.
  bool Sync() const;

 private:
  int fd_ = -1;
};

enum class LockMode { shared, exclusive };

// An flock on the open file of a descriptor, released when the lock ends; the descriptor outlives it
// (declare the lock after the descriptor). Closing the descriptor drops the lock for every process.
class FRAMEWORK_API FileLock {
 public:
  enum Wait : bool { try_once = false, wait = true };

  FileLock() = default;
  FileLock(const FileDescriptor& file, LockMode mode, Wait wait_for_it);
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept : file_(other.file_), error_(other.error_) { other.file_ = nullptr; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return file_ != nullptr; }
  // Why the lock was not taken: EWOULDBLOCK while another open file holds it, else the errno of the call.
  int error() const { return error_; }
  void Release();

 private:
  const FileDescriptor* file_ = nullptr;
  int error_ = 0;
};

}  // namespace framework
