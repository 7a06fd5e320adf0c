/*
 * Converts text between UTF-8 and the single-byte code pages Windows-1252 and 850, with a Unicode
 * code point as the middle step. ByteToCodePoint and CodePointToByte are the two directions the
 * slower paths build on: Windows-1252 goes to the framework's mapping, 850 to the table here. Pure
 * ASCII needs neither, so the UTF-8 functions copy it straight through. A character the target
 * page lacks becomes '?', and only Utf8ToAnsiExact tells its caller so. No state is kept between
 * calls.
 */
#include "win/codepage.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "framework/ansi_literal.h"
#include "framework/utf8.h"

namespace win {
namespace {

using framework::AppendUtf8;
using framework::NextCodePoint;

// Unicode code points of the bytes 0x80-0xFF of code page 850.
constexpr std::array<char32_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

char32_t ByteToCodePoint(unsigned char byte, CodePage page) {
  if (page == CodePage::windows1252) return framework::Cp1252ToCodePoint(byte);
  // The table starts at byte 0x80, hence the subtraction: 0x81 reads entry 1, U+00FC.
  return byte < 0x80 ? char32_t(byte) : kCp850High[byte - 0x80];
}

// The reverse of ByteToCodePoint; -1 when the page has no such character. For code page 850 it
// scans the table, so U+00FC is found at index 1 and gives 0x81.
int CodePointToByte(char32_t cp, CodePage page) {
  if (page == CodePage::windows1252) return framework::CodePointToCp1252(cp);
  if (cp < 0x80) return int(cp);
  for (int i = 0; i < 128; ++i)
    if (kCp850High[i] == cp) return 0x80 + i;
  return -1;
}

}  // namespace

std::u32string DecodeToUnicode(std::string_view bytes, CodePage page) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char c : bytes) out.push_back(ByteToCodePoint(static_cast<unsigned char>(c), page));
  return out;
}

std::string AnsiToUtf8(std::string_view bytes, CodePage page) {
  std::string out;
  // The extra quarter is only a guess at how many bytes grow to two or three in UTF-8; a longer
  // result still fits, as the string grows by itself.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes)
    if (static_cast<unsigned char>(c) < 0x80)
      out.push_back(c);
    else
      AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c), page));
  return out;
}

namespace {

// Where the run of ASCII from `pos` ends, eight bytes at a time as far as it goes.
std::size_t AsciiRunEnd(const char* text, std::size_t pos, std::size_t size) {
  // The word is copied with memcpy because the text may start at any alignment; the bound keeps
  // the read inside the text.
  for (std::uint64_t word = 0; pos + 8 <= size; pos += 8) {
    std::memcpy(&word, text + pos, 8);
    // The mask holds the top bit of each byte, so a non-zero result means one of the eight is not
    // ASCII; the byte loop below then finds which.
    if (word & 0x8080808080808080ULL) break;
  }
  while (pos < size && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace

// False when at least one character was replaced by '?'; the output is complete either way. The
// input must not be a view of `out`, which is resized before the input is read.
bool Utf8ToAnsiExact(std::string_view utf8, std::string& out, CodePage page) {
  const char* const in = utf8.data();
  const std::size_t size = utf8.size();
  // ASCII is itself in both code pages; most texts are nothing else.
  if (AsciiRunEnd(in, 0, size) == size) {
    out.assign(utf8);
    return true;
  }
  // Every character takes at least one byte of UTF-8 and gives one byte: the text never grows.
  out.resize(size);
  char* next = out.data();
  bool exact = true;
  for (std::size_t pos = 0; pos < size;) {
    const std::size_t run = AsciiRunEnd(in, pos, size);
    std::memcpy(next, in + pos, run - pos);
    next += run - pos;
    // Past this line `pos` stands on a byte of 0x80 or more, the start of something that needs
    // converting.
    if ((pos = run) == size) break;
    // U+00A0 to U+00FF, the umlauts and accents of a name, are their own bytes in Windows-1252.
    const auto byte = static_cast<unsigned char>(in[pos]);
    if (page == CodePage::windows1252 && (byte == 0xC2 || byte == 0xC3) && pos + 1 < size) {
      const auto second = static_cast<unsigned char>(in[pos + 1]);
      // The lead byte 0xC2 also covers U+0080 to U+009F, which Windows-1252 does not map to
      // themselves, so those take the general path. Example: 0xC3 0xBC gives 0xC0 | 0x3C = 0xFC.
      if ((second & 0xC0) == 0x80 && (byte == 0xC3 || second >= 0xA0)) {
        *next++ = static_cast<char>(((byte & 0x03) << 6) | (second & 0x3F));
        pos += 2;
        continue;
      }
    }
    char32_t cp = 0;
    // NextCodePoint has to move `pos` forward even on malformed input, since nothing else here
    // does; otherwise the loop would not end.
    const int ansi = NextCodePoint(utf8, pos, cp) ? CodePointToByte(cp, page) : -1;
    if (ansi < 0) exact = false;
    *next++ = ansi < 0 ? '?' : char(ansi);
  }
  // Cuts off the room that multi-byte characters left over: a lone U+00FC takes two bytes in and
  // one out.
  out.resize(static_cast<std::size_t>(next - out.data()));
  return exact;
}

std::string Utf8ToAnsi(std::string_view utf8, CodePage page) {
  std::string out;
  Utf8ToAnsiExact(utf8, out, page);
  return out;
}

std::string AnsiToOem(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // The upper halves of the two pages are ordered differently, so each byte goes through
    // Unicode: 0xFC becomes U+00FC, then 0x81.
    const int b = CodePointToByte(framework::Cp1252ToCodePoint(static_cast<unsigned char>(c)), CodePage::oem850);
    out.push_back(b < 0 ? '?' : char(b));
  }
  return out;
}

std::string OemToAnsi(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Not every byte survives: the line-drawing byte 0xC4 is U+2500, which Windows-1252 lacks, and
    // becomes '?'. A round trip can therefore lose characters.
    const int b = framework::CodePointToCp1252(ByteToCodePoint(static_cast<unsigned char>(c), CodePage::oem850));
    out.push_back(b < 0 ? '?' : char(b));
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    // Stops at the first malformed sequence; an empty text is valid.
    if (!NextCodePoint(text, pos, cp)) return false;
  }
  return true;
}

}  // namespace win
