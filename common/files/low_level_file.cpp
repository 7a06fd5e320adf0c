/*
 * Gives the buffered files integer handles over the framework's descriptors, plus a few operations
 * on whole files by path. OpenHost hands out a handle, Read, Write and Seek borrow it for one
 * call, and Close ends it. Failures come back as -1 or false.
 */
#include "common/files/low_level_file.h"

#include <fcntl.h>

#include <filesystem>
#include <string>

#include "framework/file_descriptor.h"
#include "framework/host_path.h"

namespace lowfile {

namespace {

// The handle stays with the caller until Close; this side only borrows it for each call.
class Borrowed {
 public:
  explicit Borrowed(int handle) : file_(handle) {}
  // Takes the handle out again before file_ is destroyed, so it stays open for the caller's next
  // call.
  ~Borrowed() { file_.Release(); }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  const framework::FileDescriptor* operator->() const { return &file_; }

 private:
  framework::FileDescriptor file_;
};

int OpenHost(const char* path, int flags) {
  if (path == nullptr || *path == '\0') return -1;
  framework::FileDescriptor file = framework::FileDescriptor::Open(framework::HostPath(path), flags, 0666);
  // Handle 0 means "closed" to the buffered files: never hand it out.
  if (file.get() == 0) file = file.Duplicate(1);
  return file.valid() ? file.Release() : -1;
}

}  // namespace

int OpenForRead(const char* path) { return OpenHost(path, O_RDONLY); }
// Neither creates nor empties the file: a missing one fails, an existing one is overwritten from
// its start. Create does both.
int OpenForWrite(const char* path) { return OpenHost(path, O_WRONLY); }
int Create(const char* path) { return OpenHost(path, O_WRONLY | O_CREAT | O_TRUNC); }

long Read(int handle, void* data, std::size_t count) { return Borrowed(handle)->ReadSome(data, count); }

long Write(int handle, const void* data, std::size_t count) {
  std::size_t done = 0;
  // A partial write counts as a result: if 40 of 100 bytes went out, 40 is returned, so callers
  // must compare with count. -1 means that nothing was written.
  if (Borrowed(handle)->WriteAll(data, count, &done) || done > 0) return long(done);
  return -1;
}

long long Seek(int handle, long long offset, int origin) {
  // Origin 2 is the end, 1 the current position; any other value counts from the start.
  const int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
  const off_t position = Borrowed(handle)->Seek(off_t(offset), whence);
  return position < 0 ? -1 : (long long)position;
}

void Close(int handle) {
  // The buffered files use 0 and -1 for "not open"; both are ignored here.
  if (handle > 0) framework::FileDescriptor(handle).Close();
}

bool Exists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  std::error_code error;
  return std::filesystem::is_regular_file(framework::HostPath(path), error);
}

bool Replace(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') return false;
  std::error_code error;
  // An existing target file is replaced; a move to another file system fails.
  std::filesystem::rename(framework::HostPath(from), framework::HostPath(to), error);
  return !error;
}

bool Remove(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  std::error_code error;
  // Also false when there was nothing to delete.
  return std::filesystem::remove(framework::HostPath(path), error);
}

bool Copy(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') return false;
  const framework::FileDescriptor source = framework::FileDescriptor::Open(framework::HostPath(from), O_RDONLY);
  std::string bytes;
  // The source is read completely before the target is opened, since opening empties the target;
  // an unreadable source thus leaves it untouched.
  if (!source.valid() || !source.ReadToEnd(bytes)) return false;
  framework::FileDescriptor target =
      framework::FileDescriptor::Open(framework::HostPath(to), O_WRONLY | O_CREAT | O_TRUNC);
  // Close is part of the test because a write error may only show up there.
  const bool copied = target.valid() && target.WriteAll(bytes) && target.Close();
  if (!copied) Remove(to);
  return copied;
}

}  // namespace lowfile
