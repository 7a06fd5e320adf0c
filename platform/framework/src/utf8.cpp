/*
 * Encodes single code points as UTF-8 and decodes them strictly. The decoder moves the position
 * forward on success and on failure alike, so a loop over damaged text always ends.
 */
#include "framework/utf8.h"

namespace framework {

// For example 0x20AC takes the three-byte branch and yields E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// pos must lie inside s. A failure skips just one byte, so decoding can resume at the next, and cp
// may hold a partial value.
bool NextCodePoint(std::string_view s, std::size_t& pos, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[pos]);
  int extra = 0;
  char32_t min = 0;
  if (b < 0x80) {
    cp = b;
    ++pos;
    return true;
  }
  if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07, min = 0x10000;
  else {
    ++pos;
    return false;
  }
  if (pos + extra >= s.size()) {
    ++pos;
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[pos + k]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes require.
  // Surrogates are refused too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += extra + 1;
  return true;
}

}  // namespace framework
