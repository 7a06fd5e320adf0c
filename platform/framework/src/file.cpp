/*
 * Provides file access on a POSIX descriptor and a variant that keeps its bytes in memory. CFile
 * maps names through HostPath and works through its FileDescriptor, with an optional advisory lock
 * standing for the share mode. Open reports failure by its result and an optional exception
 * object, while the other operations throw CFileException with the errno and the path. The lock
 * depends on the open descriptor, so it is released before the descriptor is closed.
 */
#include "framework/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/host_path.h"

CFile::CFile(const char* file_name, UINT open_flags) {
  CFileException error;
  if (!Open(file_name, open_flags, &error)) throw error;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(const char* file_name, UINT open_flags, CFileException* error) {
  // An object that is already open gives up its old file and lock first, even if the new open then
  // fails.
  Abort();
  file_path_ = file_name ? file_name : "";
  int flags = O_CLOEXEC;
  switch (open_flags & 3) {
    case modeWrite:
      flags |= O_WRONLY;
      break;
    case modeReadWrite:
      flags |= O_RDWR;
      break;
    default:
      flags |= O_RDONLY;
      break;
  }
  // modeNoTruncate matters only together with modeCreate: then an existing file keeps its
  // contents.
  if (open_flags & modeCreate) flags |= (open_flags & modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
  const std::string host = framework::HostPath(file_path_.view());
  file_ = framework::FileDescriptor::Open(host, flags, 0644);
  // errno is saved at once, because the calls that follow may overwrite it.
  int os_error = file_.valid() ? 0 : errno;
  if (file_.valid()) {
    struct stat info {};
    // The system lets a directory be opened for reading, so it is turned away here and reported as
    // accessDenied by way of EISDIR.
    if (fstat(file_.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
      file_ = {};
      os_error = EISDIR;
    }
  }
  // The exclusive share modes become advisory locks, so that two writers of one file notice each other.
  const UINT share = open_flags & 0x70;
  if (file_.valid() && (share == shareExclusive || share == shareDenyWrite)) {
    // A reader with shareDenyWrite takes a shared lock, so several such readers can coexist while
    // a writer asking for either of these share modes is refused. The lock is tried once, without
    // waiting.
    const bool writes = (flags & (O_WRONLY | O_RDWR)) || share == shareExclusive;
    share_lock_ = framework::FileLock(file_, writes ? framework::LockMode::exclusive : framework::LockMode::shared,
                                      framework::FileLock::try_once);
    if (!share_lock_.held()) {
      os_error = share_lock_.error() == EWOULDBLOCK ? EBUSY : share_lock_.error();
      file_ = {};
    }
  }
  if (!file_.valid()) {
    if (error) *error = CFileException(CFileException::ErrnoToCause(os_error), os_error, file_path_);
    return FALSE;
  }
  return TRUE;
}

void CFile::ThrowErrno(int error) const {
  throw CFileException(CFileException::ErrnoToCause(error), error, file_path_);
}

UINT CFile::Read(void* buffer, UINT count) {
  if (!IsOpen()) throw CFileException(CFileException::generic, -1, file_path_);
  UINT done = 0;
  auto* out = static_cast<char*>(buffer);
  // A single read may return less than asked, so the loop goes on until count is reached or the
  // file ends. A result below count therefore means end of file.
  while (done < count) {
    const long got = file_.ReadSome(out + done, count - done);
    if (got < 0) ThrowErrno(errno);
    if (got == 0) break;
    done += UINT(got);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (!IsOpen()) throw CFileException(CFileException::generic, -1, file_path_);
  if (!file_.WriteAll(buffer, count)) ThrowErrno(errno);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (!IsOpen()) throw CFileException(CFileException::generic, -1, file_path_);
  // Any origin other than current or end counts as the beginning.
  const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  const off_t at = file_.Seek(off_t(offset), whence);
  if (at < 0) throw CFileException(CFileException::badSeek, errno, file_path_);
  return ULONGLONG(at);
}

ULONGLONG CFile::GetLength() const {
  struct stat info {};
  // ThrowErrno does not return, so info is used only after a successful fstat. A closed file is
  // reported as EBADF.
  if (!IsOpen() || fstat(file_.get(), &info) != 0) ThrowErrno(IsOpen() ? errno : EBADF);
  return ULONGLONG(info.st_size);
}

void CFile::SetLength(ULONGLONG new_length) {
  if (!IsOpen() || !file_.Truncate(off_t(new_length))) ThrowErrno(IsOpen() ? errno : EBADF);
}

ULONGLONG CFile::GetPosition() const {
  const off_t at = IsOpen() ? file_.Seek(0, SEEK_CUR) : -1;
  if (at < 0) ThrowErrno(IsOpen() ? errno : EBADF);
  return ULONGLONG(at);
}

void CFile::Flush() {
  // fsync gives EINVAL for files that cannot be synchronised, such as pipes; that is not treated
  // as a failure.
  if (IsOpen() && fsync(file_.get()) != 0 && errno != EINVAL) ThrowErrno(errno);
}

void CFile::Close() {
  if (!IsOpen()) return;
  // Unlocking needs the descriptor still open, so this comes before Close.
  share_lock_.Release();
  if (!file_.Close()) ThrowErrno(errno);
}

// Closes like Close but ignores errors, which lets the destructor use it without throwing.
void CFile::Abort() {
  share_lock_.Release();
  file_ = {};
}

CString CFile::GetFileName() const {
  const std::string& path = file_path_.str();
  // The colon counts as a separator for names such as "C:a.txt", which gives "a.txt". A path
  // ending in a separator gives an empty name.
  const auto cut = path.find_last_of("\\/:");
  return CString(cut == std::string::npos ? std::string_view(path) : std::string_view(path).substr(cut + 1));
}

void CFile::Remove(const char* file_name) {
  if (::unlink(framework::HostPath(file_name).c_str()) != 0)
    throw CFileException(CFileException::ErrnoToCause(errno), errno, file_name);
}

void CFile::Rename(const char* old_name, const char* new_name) {
  const std::string from = framework::HostPath(old_name);
  const std::string to = framework::HostPath(new_name);
  // The framework refuses to rename onto an existing file.
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as an existing name;
  // rename itself would silently replace it.
  if (::lstat(to.c_str(), &info) == 0) throw CFileException(CFileException::accessDenied, EEXIST, old_name);
  if (std::rename(from.c_str(), to.c_str()) != 0)
    throw CFileException(CFileException::ErrnoToCause(errno), errno, old_name);
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Seek may leave the position beyond the end. This test makes that read as end of file and keeps
  // the subtraction below from wrapping around.
  if (position_ >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::size_t>(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return UINT(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  // Without this return, writing nothing at a position beyond the end would still enlarge the
  // file.
  if (count == 0) return;
  // With 4 bytes held and the position at 10, writing 2 bytes resizes to 12, which covers the gap
  // as well.
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  const LONGLONG base = from == current ? LONGLONG(position_) : from == end ? LONGLONG(bytes_.size()) : 0;
  // Only a position before the start is refused; one past the end is allowed and enlarges nothing
  // until a write.
  if (base + offset < 0) throw CFileException(CFileException::badSeek, EINVAL);
  position_ = std::size_t(base + offset);
  return position_;
}

void CMemFile::SetLength(ULONGLONG new_length) {
  bytes_.resize(std::size_t(new_length));
  // The position is pulled back to the new end, whereas truncating a CFile leaves its position
  // alone.
  if (position_ > bytes_.size()) position_ = bytes_.size();
}
