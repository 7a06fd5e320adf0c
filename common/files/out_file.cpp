/*
 * Gathers output in a fixed buffer and hands it to the low-level file calls a block at a time.
 * Typed writers turn a value into digits or raw bytes according to the current mode, and their
 * output passes through Write, which fills the buffer and calls Flush when it is full. Open, Flush
 * and Close share the handle, the fill pointer and the error flag. Because a failed disk write may
 * surface only at the last flush, the flag is best tested after Close.
 */
#include "common/files/out_file.h"

#include <cstring>

#include "common/files/low_level_file.h"
#include "common/numbers/format_number.h"
#include "common/text/string_helpers.h"

namespace {

constexpr double kInfinityThreshold = 1e30;

}  // namespace

COutFile::~COutFile() { Close(); }

COutFile& COutFile::Open(const char* path, UINT flags) {
  Close();
  // Cleared after Close, since the flush in there may fail for the previous file. That failure can
  // no longer be seen once Open returns, so it must be tested before reopening.
  error = 0;
  binary = FileMode::text;
  cur_ = buffer_;
  handle = -1;
  if (path != nullptr) {
    if (flags & kAppend) {
      handle = lowfile::OpenForWrite(path);
      if (handle != -1 && lowfile::Seek(handle, 0, 2) < 0) {
        lowfile::Close(handle);
        handle = -1;
      }
    } else {
      handle = lowfile::Create(path);
    }
  }
  // A null path ends here as well, because the handle still holds -1.
  if (handle == -1) error = 1;
  return *this;
}

COutFile& COutFile::Write(const void* data, std::size_t length) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  // As much as the buffer takes at a time: a backup writes millions of short texts.
  while (length > 0 && !error) {
    const std::size_t room = std::size_t(buffer_ + kBufferSize - cur_);
    const std::size_t part = length < room ? length : room;
    std::memcpy(cur_, bytes, part);
    cur_ += part;
    bytes += part;
    length -= part;
    // Flushing a full buffer at once keeps the room above zero for the next pass. If the flush
    // fails, the error flag ends the loop.
    if (cur_ == buffer_ + kBufferSize) Flush();
  }
  return *this;
}

COutFile& COutFile::Flush() {
  if (error || cur_ == buffer_) return *this;
  const std::size_t count = std::size_t(cur_ - buffer_);
  // A short write counts as a failure too: 16000 of 16384 bytes taken sets the flag.
  if (!IsOpen() || lowfile::Write(handle, buffer_, count) != long(count)) {
    error = 1;
    return *this;
  }
  cur_ = buffer_;
  return *this;
}

COutFile& COutFile::Close() {
  // The bytes must go out while the handle is still valid. Afterwards it becomes 0, so a second
  // Close from the destructor has nothing to release.
  if (!error && IsOpen()) Flush();
  // A file in error is released too; only its buffered bytes are dropped.
  if (IsOpen()) lowfile::Close(handle);
  handle = 0;
  cur_ = buffer_;
  return *this;
}

COutFile& COutFile::WriteText(const char* text, std::size_t length) { return Write(text, length); }

COutFile& COutFile::WriteText(const char* text) { return text == nullptr ? *this : WriteText(text, std::strlen(text)); }

namespace {

// Shifting makes the byte order independent of the host: 0x01020304 becomes 04 03 02 01.
void LittleEndian(BYTE* out, DWORD value) {
  for (int i = 0; i < 4; ++i) out[i] = BYTE(value >> (8 * i));
}

}  // namespace

COutFile& COutFile::WriteByte(BYTE value) {
  if (binary == FileMode::binary) return Write(&value, 1);
  return WriteText(IntToString(DWORD(value)));
}

COutFile& COutFile::WriteInt(LONG value) {
  if (binary == FileMode::binary) {
    BYTE bytes[4];
    LittleEndian(bytes, DWORD(value));
    return Write(bytes, 4);
  }
  return WriteText(IntToString(value));
}

COutFile& COutFile::WriteUnsigned(DWORD value) {
  if (binary == FileMode::binary) {
    BYTE bytes[4];
    LittleEndian(bytes, value);
    return Write(bytes, 4);
  }
  return WriteText(IntToString(value));
}

COutFile& COutFile::WriteFloat(float value) {
  if (binary == FileMode::binary) {
    DWORD bits;
    std::memcpy(&bits, &value, 4);
    return WriteUnsigned(bits);
  }
  if (value > kInfinityThreshold) return WriteText("oo");
  return WriteText(FormatNumber(double(value), 6, 0, kFormatDropTrailingZeros));
}

COutFile& COutFile::WriteDouble(double value) {
  if (binary == FileMode::binary) {
    unsigned long long bits;
    std::memcpy(&bits, &value, 8);
    BYTE bytes[8];
    // The low half goes first, so that the eight bytes together are little-endian.
    LittleEndian(bytes, DWORD(bits));
    LittleEndian(bytes + 4, DWORD(bits >> 32));
    return Write(bytes, 8);
  }
  if (value > kInfinityThreshold) return WriteText("oo");
  return WriteText(FormatNumber(value, 16, 0, kFormatDropTrailingZeros));
}

COutFile& COutFile::WriteChunkBuffer(const CChunkBuffer& buffer) {
  for (int i = 0; i < buffer.GetChunkCount(); ++i) Write(buffer.ChunkData(i), buffer.Chunk(i)->GetSize());
  return *this;
}

COutFile& SetTextMode(COutFile& file) {
  file.binary = FileMode::text;
  return file;
}

COutFile& SetBinaryMode(COutFile& file) {
  file.binary = FileMode::binary;
  return file;
}

COutFile& NewLine(COutFile& file) { return file.Write("\r\n", 2); }
COutFile& WriteNul(COutFile& file) { return file.Write("", 1); }
COutFile& FlushFile(COutFile& file) { return file.Flush(); }
