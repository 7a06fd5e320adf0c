#pragma once
// The fields of the modules' stored data: little-endian words and doubles, read from and written to bytes
// field by field, never through a structure.

#include <cstdint>
#include <cstring>

#include "framework/types.h"

namespace stored {

inline WORD ReadWord16(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

inline DWORD ReadWord(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

inline double ReadDouble(const BYTE* at) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | at[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void PutWord16(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}

inline void PutWord(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

inline void PutDouble(BYTE* at, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<BYTE>(bits >> (8 * i));
}

}  // namespace stored
