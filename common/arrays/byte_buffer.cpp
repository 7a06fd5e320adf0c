/*
 * Holds a block of bytes, either its own or a foreign one it must not free, and converts it to and
 * from printable text. Three bytes become four characters of six bits each, lowest bits first.
 * Resizing goes through SetSize, which EncodeText also uses to add zero padding and take it away
 * again.
 */
#include "common/arrays/byte_buffer.h"

#include <cstring>

#include "framework/exceptions.h"

CByteBuffer::~CByteBuffer() { Release(); }

void CByteBuffer::Release() {
  if (!foreign_) std::free(data_);
  data_ = nullptr;
  size_ = 0;
  foreign_ = 0;
}

// Keeps the leading bytes and zeroes any growth. The old block is released only after the copy, so
// a failed allocation leaves the buffer unchanged.
void CByteBuffer::SetSize(DWORD n) {
  if (n == size_) return;
  BYTE* block = nullptr;
  if (n > 0) {
    block = static_cast<BYTE*>(std::malloc(n));
    if (block == nullptr) AfxThrowMemoryException();
    const DWORD kept = size_ < n ? size_ : n;
    if (kept > 0) std::memcpy(block, data_, kept);
    if (kept < n) std::memset(block + kept, 0, n - kept);
  }
  Release();
  data_ = block;
  size_ = n;
}

CByteBuffer& CByteBuffer::Copy(const CByteBuffer& other) {
  if (this == &other) return *this;
  SetSize(other.size_);
  if (size_ > 0) std::memcpy(data_, other.data_, size_);
  return *this;
}

// The caller keeps ownership, and the block must outlive its use here.
void CByteBuffer::AttachForeign(BYTE* block, DWORD size) {
  Release();
  if (block == nullptr || size == 0) return;
  data_ = block;
  size_ = size;
  foreign_ = 1;
}

namespace {

// Value 47 would be '_', so 'p', just past the range's last character 'o', stands in for it.
char SixBitCharacter(unsigned value) { return value == 47 ? 'p' : static_cast<char>('0' + value); }

unsigned SixBitValue(char ch) {
  const unsigned code = static_cast<unsigned char>(ch == 'p' ? '_' : ch);
  return (code + 16) & 63;
}

}  // namespace

CHeapText CByteBuffer::EncodeText() {
  if (size_ == 0) return nullptr;
  const DWORD original = size_;
  // The text does not record the original length: 16 bytes come back from DecodeText as 18.
  const DWORD padded = (size_ + 2) / 3 * 3;
  CHeapText text(static_cast<char*>(std::malloc(std::size_t(padded) / 3 * 4 + 1)));
  if (!text) return nullptr;
  SetSize(padded);
  char* out = text.get();
  for (DWORD i = 0; i < padded; i += 3) {
    const unsigned group = data_[i] | (data_[i + 1] << 8) | (data_[i + 2] << 16);
    for (int q = 0; q < 4; ++q) *out++ = SixBitCharacter((group >> (6 * q)) & 63);
  }
  *out = '\0';
  SetSize(original);
  return text;
}

void CByteBuffer::DecodeText(const char* text) {
  // One to three characters left over at the end are ignored.
  const std::size_t length = text == nullptr ? 0 : std::strlen(text) / 4 * 4;
  if (length == 0) {
    SetSize(0);
    return;
  }
  SetSize(static_cast<DWORD>(length / 4 * 3));
  BYTE* out = data_;
  for (std::size_t i = 0; i < length; i += 4) {
    unsigned group = 0;
    for (int q = 0; q < 4; ++q) group |= SixBitValue(text[i + q]) << (6 * q);
    *out++ = static_cast<BYTE>(group);
    *out++ = static_cast<BYTE>(group >> 8);
    *out++ = static_cast<BYTE>(group >> 16);
  }
}
