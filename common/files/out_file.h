#pragma once
// COutFile: a file written through a 16 KiB buffer, in text mode (numbers as text with a point, "oo"
// above 1e30) or binary mode (little-endian raw values). After the first failure the error flag stays
// set and every further operation does nothing; callers test it when they are done.

#include <cstddef>

#include "common/arrays/chunk_buffer.h"
#include "common/files/file_mode.h"
#include "framework/types.h"

class COutFile {
 public:
  static constexpr int kBufferSize = 16384;  // a backup writes megabytes in short texts
  // Open flag: append to an existing file instead of creating or truncating it.
  static constexpr UINT kAppend = 8;

  COutFile() = default;
  COutFile(const COutFile&) = delete;
  COutFile& operator=(const COutFile&) = delete;
  ~COutFile();

  COutFile& Open(const char* path, UINT flags = 0);
  COutFile& Write(const void* data, std::size_t length);
  COutFile& Flush();
  COutFile& Close();

  COutFile& WriteByte(BYTE value);
  COutFile& WriteInt(LONG value);
  COutFile& WriteUnsigned(DWORD value);
  COutFile& WriteFloat(float value);
  COutFile& WriteDouble(double value);
  COutFile& WriteChunkBuffer(const CChunkBuffer& buffer);
  // Writes the text's bytes without its terminator.
  COutFile& WriteText(const char* text);

  bool IsOpen() const { return handle != 0 && handle != -1; }

  int handle = 0;
  BOOL error = 0;
  FileMode binary = FileMode::text;

 private:
  COutFile& WriteText(const char* text, std::size_t length);

  BYTE buffer_[kBufferSize]{};
  BYTE* cur_ = buffer_;
};

COutFile& SetTextMode(COutFile& file);
COutFile& SetBinaryMode(COutFile& file);
// Carriage return and line feed, on every platform.
COutFile& NewLine(COutFile& file);
COutFile& WriteNul(COutFile& file);
COutFile& FlushFile(COutFile& file);

// The manipulators chain like stream operators: file << 25 << NewLine.
inline COutFile& operator<<(COutFile& file, COutFile& (*manipulator)(COutFile&)) { return manipulator(file); }
inline COutFile& operator<<(COutFile& file, LONG value) { return file.WriteInt(value); }
inline COutFile& operator<<(COutFile& file, DWORD value) { return file.WriteUnsigned(value); }
inline COutFile& operator<<(COutFile& file, BYTE value) { return file.WriteByte(value); }
inline COutFile& operator<<(COutFile& file, float value) { return file.WriteFloat(value); }
inline COutFile& operator<<(COutFile& file, double value) { return file.WriteDouble(value); }
inline COutFile& operator<<(COutFile& file, const char* text) { return file.WriteText(text); }
inline COutFile& operator<<(COutFile& file, const CChunkBuffer& buffer) { return file.WriteChunkBuffer(buffer); }

// The other name the system uses for the buffered output file.
using CBufferedFile = COutFile;
