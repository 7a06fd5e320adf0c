#pragma once
// Stored blocks of the modules written field by field in tests: little-endian words, codes, doubles.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "framework/types.h"

// A block built from little-endian fields.
class BlockBytes {
 public:
  BlockBytes& U8(BYTE value) {
    bytes_.push_back(value);
    return *this;
  }
  BlockBytes& U16(WORD value) { return U8(static_cast<BYTE>(value)).U8(static_cast<BYTE>(value >> 8)); }
  BlockBytes& U32(DWORD value) { return U16(static_cast<WORD>(value)).U16(static_cast<WORD>(value >> 16)); }
  BlockBytes& Code(const char* code) {
    BYTE id[4] = {};
    std::memcpy(id, code, std::min<std::size_t>(std::strlen(code), 4));
    for (const BYTE b : id) U8(b);
    return *this;
  }
  BlockBytes& Double(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(static_cast<DWORD>(bits)).U32(static_cast<DWORD>(bits >> 32));
  }
  BlockBytes& Zeros(std::size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  // A 56-byte stored fuzzy set of a NORM definition: leading word -1, code, kind, on flag, count 4, values.
  BlockBytes& StoredSet(const char* code, double ref, double low, double upper, double bad) {
    U32(0xFFFFFFFF).Code(code).U8(0).U8(0).U16(0).U8('1').U8(0).U16(4);
    return Double(ref).Double(low).Double(upper).Double(bad).Double(0);
  }
  // A switch list of version 1 with (code, command) entries.
  static BlockBytes Switches(std::initializer_list<std::pair<const char*, WORD>> entries, DWORD version = 1) {
    BlockBytes block;
    block.U32(version).U32(static_cast<DWORD>(entries.size()));
    for (const auto& [code, command] : entries) block.Code(code).U16(command);
    return block;
  }

  const std::vector<BYTE>& Data() const { return bytes_; }
  void Into(CByteBuffer& buffer) const {
    buffer.SetSize(0);
    buffer.SetSize(static_cast<DWORD>(bytes_.size()));
    if (!bytes_.empty()) std::memcpy(buffer.GetData(), bytes_.data(), bytes_.size());
  }

 private:
  std::vector<BYTE> bytes_;
};
