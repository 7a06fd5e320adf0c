#include "common/files/low_level_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "framework/host_path.h"

namespace lowfile {

namespace {

int OpenHost(const char* path, int flags) {
  if (path == nullptr || *path == '\0') return -1;
  const std::string host = framework::HostPath(path);
  int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  // Handle 0 means "closed" to the buffered files: never hand it out.
  if (fd == 0) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    fd = moved;
  }
  return fd < 0 ? -1 : fd;
}

}  // namespace

int OpenForRead(const char* path) { return OpenHost(path, O_RDONLY); }
int OpenForWrite(const char* path) { return OpenHost(path, O_WRONLY); }
int Create(const char* path) { return OpenHost(path, O_WRONLY | O_CREAT | O_TRUNC); }

long Read(int handle, void* data, std::size_t count) {
  ssize_t n;
  do n = ::read(handle, data, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : long(n);
}

long Write(int handle, const void* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(handle, static_cast<const char*>(data) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? long(done) : -1;
    done += std::size_t(n);
  }
  return long(done);
}

long long Seek(int handle, long long offset, int origin) {
  const int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
  const off_t position = ::lseek(handle, off_t(offset), whence);
  return position < 0 ? -1 : (long long)position;
}

void Close(int handle) {
  if (handle > 0) ::close(handle);
}

bool Exists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat info {};
  return ::stat(framework::HostPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Replace(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') return false;
  return std::rename(framework::HostPath(from).c_str(), framework::HostPath(to).c_str()) == 0;
}

bool Remove(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  return ::unlink(framework::HostPath(path).c_str()) == 0;
}

bool Copy(const char* from, const char* to) {
  const int source = OpenForRead(from);
  if (source == -1) return false;
  const int target = Create(to);
  bool copied = target != -1;
  char block[4096];
  while (copied) {
    const long n = Read(source, block, sizeof block);
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    copied = Write(target, block, std::size_t(n)) == n;
  }
  Close(source);
  if (target != -1) {
    copied = ::close(target) == 0 && copied;
    if (!copied) Remove(to);
  }
  return copied;
}

}  // namespace lowfile
