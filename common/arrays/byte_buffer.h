#pragma once
// CByteBuffer: one resizable block of bytes, and the six-bit text form in which the system stores raw
// bytes in text columns and settings (3 bytes to 4 characters from "0" to "o", 47 written as "p").

#include <cstdlib>
#include <memory>

#include "framework/types.h"

// A text from the C run-time heap, given back with free.
struct CHeapFree {
  void operator()(void* block) const { std::free(block); }
};
using CHeapText = std::unique_ptr<char[], CHeapFree>;

class CByteBuffer {
 public:
  CByteBuffer() = default;
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;
  ~CByteBuffer();

  DWORD GetSize() const { return size_; }
  BYTE* GetData() { return data_; }
  const BYTE* GetData() const { return data_; }
  bool IsForeign() const { return foreign_ != 0; }

  // Keeps the first bytes, zeroes new ones. A foreign block is copied, never given back or changed.
  void SetSize(DWORD n);
  CByteBuffer& Copy(const CByteBuffer& other);
  // Lends the buffer a block it does not own; destruction and resizing leave the block alone.
  void AttachForeign(BYTE* block, DWORD size);

  // The six-bit text form; null for an empty buffer or when no memory is left.
  CHeapText EncodeText();
  // No character is refused: each counts modulo 64, "p" and "_" both as 47.
  void DecodeText(const char* text);

 private:
  void Release();

  DWORD size_ = 0;
  BYTE* data_ = nullptr;
  BOOL foreign_ = 0;
};
