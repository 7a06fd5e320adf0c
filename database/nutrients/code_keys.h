#pragma once
// A nutrient code as one number, so that finding it among a list's codes compares numbers instead of
// walking texts: every food read asks for each of its thirty or so values by code.

#include <cstdint>

// The code's ASCII letters folded to lower case, eight at most, as one number; 0 for an empty code, a
// longer one or one with other bytes, which is then compared as text. Two codes give the same non-zero
// number exactly when they are equal but for the case of their ASCII letters.
constexpr std::uint64_t FoldedCodeKey(const char* code) {
  if (!code || !*code) return 0;
  std::uint64_t key = 0;
  for (int i = 0; i < 8; ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (c == 0) return key;
    if (c >= 0x80) return 0;
    key |= std::uint64_t{c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c} << (8 * i);
  }
  return code[8] ? 0 : key;
}
