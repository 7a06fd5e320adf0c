#pragma once
// CFile: a binary file by the framework's rules. Names are system names (Windows-1252, "\" separators);
// HostPath turns them into host paths. Failures throw CFileException with the cause of errno.
// CMemFile keeps the bytes in memory, for archives that never touch the disk.

#include <cstdint>
#include <vector>

#include "framework/api.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "framework/file_descriptor.h"
#include "framework/object.h"

using ULONGLONG = std::uint64_t;
using LONGLONG = std::int64_t;

class FRAMEWORK_API CFile : public CObject {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile() = default;
  // Opens or throws CFileException.
  CFile(const char* file_name, UINT open_flags);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False on failure, with the cause in *error when given.
  virtual BOOL Open(const char* file_name, UINT open_flags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG new_length);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }

  CString GetFileName() const;  // the last component
  CString GetFilePath() const { return file_path_; }
  bool IsOpen() const { return file_.valid(); }

  static void Remove(const char* file_name);
  static void Rename(const char* old_name, const char* new_name);

 protected:
  [[noreturn]] void ThrowErrno(int error) const;

 private:
  framework::FileDescriptor file_;
  framework::FileLock share_lock_;  // the exclusive share modes, after the descriptor it locks
  CString file_path_;
};

class FRAMEWORK_API CMemFile : public CFile {
 public:
  CMemFile() = default;
  explicit CMemFile(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

  BOOL Open(const char*, UINT, CFileException* = nullptr) override { return TRUE; }
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetLength() const override { return bytes_.size(); }
  void SetLength(ULONGLONG new_length) override;
  ULONGLONG GetPosition() const override { return position_; }
  void Flush() override {}
  void Close() override {}
  void Abort() override {}

  const std::vector<BYTE>& Bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
  std::size_t position_ = 0;
};
