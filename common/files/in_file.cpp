/*
 * Serves characters, words, numbers and blocks from a file through one small buffer. The reading
 * methods draw on GetChar, which calls Fill as soon as the buffer is used up, so the end is known
 * one step ahead: lastShort marks the final block, exhausted that no byte is left, atEnd that a
 * read has met the end. Open comes first and resets the mode to text, so binary mode must be set
 * after it.
 */
#include "common/files/in_file.h"

#include <cfloat>
#include <cstring>

#include "common/files/low_level_file.h"
#include "common/numbers/c_number_conversion.h"

namespace {

bool IsWhite(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

}  // namespace

CInFile::~CInFile() { Close(); }

CInFile& CInFile::Open(const char* path) {
  Close();
  error = 0;
  binary = FileMode::text;
  atEnd = exhausted = lastShort = 0;
  lastCount = 0;
  end_ = cur_ = buffer_;
  handle = path == nullptr ? -1 : lowfile::OpenForRead(path);
  if (handle == -1) {
    error = 1;
    return *this;
  }
  // Filled at once so that Peek works before the first read; an empty file is exhausted here but
  // not yet atEnd.
  Fill();
  return *this;
}

CInFile& CInFile::Close() {
  if (IsOpen()) lowfile::Close(handle);
  handle = 0;
  return *this;
}

void CInFile::Fill() {
  if (error) return;
  // A short block was the last one, so no further read is tried. A file of 300 bytes gives 256 and
  // then 44; one of exactly 256 needs another read, which returns 0.
  if (lastShort) {
    exhausted = 1;
    return;
  }
  const long count = IsOpen() ? lowfile::Read(handle, buffer_, kBufferSize) : -1;
  if (count < 0) {
    error = 1;
    return;
  }
  end_ = buffer_ + count;
  cur_ = buffer_;
  lastShort = count < kBufferSize;
  exhausted = count == 0;
}

int CInFile::GetChar() {
  if (error) return -1;
  if (atEnd) {
    // A read past the end is an error.
    error = 1;
    return -1;
  }
  if (exhausted) {
    // The first read at the end gives -1 without an error; the next one sets error.
    atEnd = 1;
    return -1;
  }
  int ch = static_cast<signed char>(*cur_++);
  // Refilling before the CR test lets Peek see a LF that starts the next block.
  if (cur_ >= end_) Fill();
  if (IsTextMode() && ch == '\r' && Peek() == '\n') {
    ++cur_;
    if (cur_ >= end_) Fill();
    ch = '\n';
  }
  return ch;
}

int CInFile::Peek() const {
  if (error || atEnd || exhausted || cur_ >= end_) return -1;
  return static_cast<signed char>(*cur_);
}

CInFile& CInFile::ReadChar(char& ch) {
  ch = static_cast<char>(GetChar());
  return *this;
}

CInFile& CInFile::ReadCharSkipWhite(char& ch) {
  SkipWhite();
  return ReadChar(ch);
}

// Stops at the last byte without setting atEnd, because Peek changes no state.
CInFile& CInFile::SkipWhite() {
  while (!error && !atEnd && IsWhite(Peek())) GetChar();
  return *this;
}

CInFile& CInFile::ReadWord(char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return *this;
  std::size_t stored = 0;
  if (!error) {
    for (int ch = GetChar(); !IsEnd(ch) && !IsWhite(ch); ch = GetChar())
      if (stored + 1 < size) buffer[stored++] = static_cast<char>(ch);
    // The blank that ended the word is already consumed; text mode also skips those after it, so
    // the next read starts at a word. Binary mode leaves them, as they may be data.
    if (IsTextMode()) SkipWhite();
  }
  buffer[error ? 0 : stored] = '\0';
  return *this;
}

CInFile& CInFile::ReadDouble(double& value) {
  if (!IsTextMode()) {
    BYTE bytes[8] = {};
    Read(bytes, 8);
    // With fewer than 8 bytes left, value stays as it was.
    if (lastCount == 8) std::memcpy(&value, bytes, 8);
    return *this;
  }
  char word[256];
  ReadWord(word, sizeof word);
  if (error) return *this;
  value = std::strcmp(word, "oo") == 0 ? DBL_MAX : TextToDouble(word);
  return *this;
}

CInFile& CInFile::ReadChunkBuffer(CChunkBuffer& buffer) {
  const DWORD c = buffer.GetChunkSize();
  for (int i = 0; !atEnd && !error; ++i) {
    // Grows by a full chunk, then trims to what arrived: 50000 bytes with chunks of 24000 end in a
    // third read of 2000. At an exact multiple the extra read gives 0 and the added chunk is
    // dropped again.
    buffer.SetSize(DWORD(i + 1) * c);
    Read(buffer.ChunkData(i), int(c));
    if (lastCount < int(c)) {
      buffer.SetSize(DWORD(i) * c + DWORD(lastCount));
      break;
    }
  }
  return *this;
}

CInFile& CInFile::ReadUntil(char* buffer, int count, char stop) {
  if (buffer == nullptr || count <= 0) return *this;
  int stored = 0;
  // When the buffer fills up first, the stop character is still unread.
  while (stored < count - 1) {
    const int ch = GetChar();
    if (IsEnd(ch) || ch == static_cast<signed char>(stop)) break;
    buffer[stored++] = static_cast<char>(ch);
  }
  buffer[stored] = '\0';
  return *this;
}

// Goes through GetChar, so in text mode a CR LF pair counts and is stored as one byte.
CInFile& CInFile::Read(void* data, int count) {
  BYTE* out = static_cast<BYTE*>(data);
  lastCount = 0;
  for (int i = 0; i < count; ++i) {
    const int ch = GetChar();
    if (IsEnd(ch)) break;
    out[lastCount++] = static_cast<BYTE>(ch);
  }
  return *this;
}

int CInFile::Tell() {
  if (error) return -1;
  const long long position = IsOpen() ? lowfile::Seek(handle, 0, 1) : -1;
  if (position < 0) {
    error = 1;
    return -1;
  }
  // The file position is ahead by what is still buffered: right after opening a file of 1000 bytes
  // it is 256, with 256 unread, giving 0.
  const long long unread = exhausted ? 0 : (end_ - cur_);
  return int(position - unread);
}

CInFile& CInFile::Seek(LONG offset, int origin) {
  if (error) return *this;
  long long target = offset;
  // Relative moves count from the logical read position, not from the block already read.
  if (origin == 1) {
    const int here = Tell();
    if (here < 0) return *this;
    target += here;
    origin = 0;
  }
  if (!IsOpen() || lowfile::Seek(handle, target, origin) < 0) {
    // A failed move does not set error itself; the next GetChar does.
    atEnd = 1;
    return *this;
  }
  // Cleared before Fill, which would read nothing while lastShort is set.
  atEnd = exhausted = lastShort = 0;
  end_ = cur_ = buffer_;
  Fill();
  return *this;
}

CInFile& SetTextMode(CInFile& file) {
  file.binary = FileMode::text;
  return file;
}

CInFile& SetBinaryMode(CInFile& file) {
  file.binary = FileMode::binary;
  return file;
}
