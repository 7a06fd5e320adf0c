#pragma once
// Source files are UTF-8, the system's texts Windows-1252. "Größe"_ansi converts a literal at compile time;
// a character outside the code page does not compile.

#include <array>
#include <cstddef>
#include <cstdint>

namespace framework {

// Unicode code points of the bytes 0x80-0x9F; the five bytes Windows-1252 leaves open keep their C1 code
// point, so that the code page maps all 256 bytes one to one.
inline constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t Cp1252ToCodePoint(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t(byte);
}

// The byte of a code point, or -1 when Windows-1252 cannot hold it.
constexpr int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

template <Utf8Literal L>
struct AnsiLiteral {
  // Constexpr rather than consteval, which clang 15 refuses here: the constexpr member below still forces
  // the conversion, and any throw in it, at compile time.
  static constexpr std::array<char, sizeof(L.bytes)> Convert() {
    std::array<char, sizeof(L.bytes)> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < sizeof(L.bytes);) {
      auto b = static_cast<unsigned char>(L.bytes[i]);
      char32_t cp = 0;
      int extra = 0;
      if (b < 0x80) cp = b;
      else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, extra = 1;
      else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, extra = 2;
      else if ((b & 0xF8) == 0xF0) cp = b & 0x07, extra = 3;
      else throw "invalid UTF-8 in a source literal";
      ++i;
      for (int k = 0; k < extra; ++k, ++i) {
        if (i + 1 >= sizeof(L.bytes) || (static_cast<unsigned char>(L.bytes[i]) & 0xC0) != 0x80)
          throw "invalid UTF-8 in a source literal";
        cp = (cp << 6) | (static_cast<unsigned char>(L.bytes[i]) & 0x3F);
      }
      int byte = CodePointToCp1252(cp);
      if (byte < 0) throw "character outside Windows-1252 in a source literal";
      out[o++] = static_cast<char>(byte);
    }
    out[o] = '\0';
    return out;
  }
  static constexpr std::array<char, sizeof(L.bytes)> value = Convert();
};

}  // namespace framework

template <framework::Utf8Literal L>
constexpr const char* operator""_ansi() {
  return framework::AnsiLiteral<L>::value.data();
}
