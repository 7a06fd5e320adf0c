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

}  // namespace win
