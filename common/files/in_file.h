#pragma once
// CInFile: a file read through a 256-byte buffer. Text mode reads CR LF as LF and numbers as words
// ("oo" is the largest double); binary mode returns every byte as it is. A read past the end, a failed
// open or a failed block read sets the error flag for good: reads then give -1 or empty texts.

#include <cstddef>

#include "common/arrays/chunk_buffer.h"
#include "common/files/file_mode.h"
#include "framework/types.h"

class CInFile {
 public:
  static constexpr int kBufferSize = 256;

  CInFile() = default;
  CInFile(const CInFile&) = delete;
  CInFile& operator=(const CInFile&) = delete;
  ~CInFile();

  CInFile& Open(const char* path);
  CInFile& Close();

  // The next character as a signed value, -1 at the end or in error.
  int GetChar();
  int Peek() const;
  CInFile& ReadChar(char& ch);
  CInFile& ReadCharSkipWhite(char& ch);
  CInFile& SkipWhite();
  // Reads up to the next blank, tab, line feed, carriage return or the end; at most size - 1 characters
  // are stored and the rest of a longer word is read and dropped. In error the text is empty.
  CInFile& ReadWord(char* buffer, std::size_t size);
  CInFile& ReadDouble(double& value);
  CInFile& ReadChunkBuffer(CChunkBuffer& buffer);
  // At most count - 1 characters up to the stop character (consumed, not stored); NUL-terminated.
  CInFile& ReadUntil(char* buffer, int count, char stop);
  CInFile& Read(void* data, int count);
  int Tell();
  CInFile& Seek(LONG offset, int origin);

  bool IsOpen() const { return handle != 0 && handle != -1; }

  int handle = 0;
  BOOL error = 0;
  FileMode binary = FileMode::text;
  BOOL atEnd = 0;
  BOOL exhausted = 0;
  BOOL lastShort = 0;
  int lastCount = 0;

 private:
  void Fill();
  bool IsTextMode() const { return binary == FileMode::text; }
  // -1 is also the byte 0xFF; the flags tell the end apart.
  bool IsEnd(int ch) const { return ch == -1 && (atEnd || error); }

  BYTE buffer_[kBufferSize]{};
  BYTE* end_ = buffer_;
  BYTE* cur_ = buffer_;
};

CInFile& SetTextMode(CInFile& file);
CInFile& SetBinaryMode(CInFile& file);

// The other name the system uses for the buffered input file.
using CTextInStream = CInFile;
