#pragma once
// Searching text for an upper-case ASCII piece without regard to the case of its letters, for the LIKE and
// tolerant matches that run on every row a query reads: the piece's first letter is found in either case
// by memchr, the rest compared folded. Bytes beyond ASCII (UTF-8 of other characters) never match.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dbengine::detail {

inline bool IsAsciiText(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the text at `at` holds the piece, its letters folded.
inline bool HoldsUpperAt(std::string_view text, std::size_t at, std::string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i)
    if (AsciiUpper(text[at + i]) != piece[i]) return false;
  return true;
}

// Where the upper-case ASCII piece first stands in text[from, end); npos when nowhere.
inline std::size_t FindUpper(std::string_view text, std::size_t from, std::size_t end, std::string_view piece) {
  if (piece.empty()) return from <= end ? from : std::string_view::npos;
  const char first = piece[0];
  const bool letter = first >= 'A' && first <= 'Z';
  const char lower = letter ? static_cast<char>(first - 'A' + 'a') : first;
  for (std::size_t at = from; at + piece.size() <= end;) {
    const std::size_t span = end - piece.size() + 1 - at;
    const auto* upper_hit = static_cast<const char*>(std::memchr(text.data() + at, first, span));
    const auto* lower_hit = letter ? static_cast<const char*>(std::memchr(text.data() + at, lower, span)) : nullptr;
    const char* hit = !upper_hit ? lower_hit : !lower_hit ? upper_hit : std::min(upper_hit, lower_hit);
    if (!hit) return std::string_view::npos;
    const auto pos = static_cast<std::size_t>(hit - text.data());
    if (HoldsUpperAt(text, pos + 1, piece.substr(1))) return pos;
    at = pos + 1;
  }
  return std::string_view::npos;
}

}  // namespace dbengine::detail
