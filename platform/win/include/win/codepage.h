#pragma once
// Code-page conversion at the edges of the system: texts are Windows-1252 bytes inside, UTF-8 outside
// (Qt, SQLite, file names). Code page 850 serves the files written in it. Both map all 256 bytes.

#include <string>
#include <string_view>

#include "framework/types.h"
#include "win/api.h"

namespace win {

enum class CodePage { windows1252, oem850 };

// Every byte has a character; the five bytes Windows-1252 leaves open map to their C1 control characters.
PLATFORM_WIN_API std::u32string DecodeToUnicode(std::string_view bytes, CodePage page = CodePage::windows1252);
PLATFORM_WIN_API std::string AnsiToUtf8(std::string_view bytes, CodePage page = CodePage::windows1252);
// A character the code page cannot hold becomes "?"; malformed UTF-8 counts one "?" per bad byte.
PLATFORM_WIN_API std::string Utf8ToAnsi(std::string_view utf8, CodePage page = CodePage::windows1252);
// False when the text has a character the code page cannot hold (or is not UTF-8); out gets the "?" form.
PLATFORM_WIN_API bool Utf8ToAnsiExact(std::string_view utf8, std::string& out, CodePage page = CodePage::windows1252);
// Between Windows-1252 and code page 850 ("ANSI" and "OEM"); an unmappable byte becomes "?".
PLATFORM_WIN_API std::string AnsiToOem(std::string_view bytes);
PLATFORM_WIN_API std::string OemToAnsi(std::string_view bytes);
PLATFORM_WIN_API bool IsValidUtf8(std::string_view text);

// The letter case of Windows-1252 bytes, whatever the C locale says.
constexpr unsigned char UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
  if (c == 0xFF) return 0x9F;
  return c;
}
constexpr char UpperAnsi(char c) { return static_cast<char>(UpperAnsi(static_cast<unsigned char>(c))); }
constexpr unsigned char LowerAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

// Byte order after upper-casing both texts by Windows-1252: <0, 0, >0.
constexpr int CompareNoCaseAnsi(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = UpperAnsi(static_cast<unsigned char>(a[i]));
    const unsigned char cb = UpperAnsi(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace win
