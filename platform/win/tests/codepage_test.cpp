#include "win/codepage.h"

#include <gtest/gtest.h>

namespace {

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

}  // namespace

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  for (auto page : {win::CodePage::windows1252, win::CodePage::oem850}) {
    const std::string bytes = AllBytes();
    const std::string utf8 = win::AnsiToUtf8(bytes, page);
    EXPECT_TRUE(win::IsValidUtf8(utf8));
    std::string back;
    EXPECT_TRUE(win::Utf8ToAnsiExact(utf8, back, page));
    EXPECT_EQ(bytes, back);
  }
}

TEST(CodePage, Windows1252HasFiveBytesWithoutACharacterOfTheirOwn) {
  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252: they stand for the C1 controls of
  // the same number, so that the conversion stays one to one.
  for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    const std::u32string decoded = win::DecodeToUnicode(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(char32_t(b), decoded[0]);
  }
}

TEST(CodePage, KnownCharacters) {
  struct Case {
    unsigned char byte;
    win::CodePage page;
    const char* utf8;
  };
  const Case cases[] = {
      {0x80, win::CodePage::windows1252, "€"}, {0xB5, win::CodePage::windows1252, "µ"},
      {0xDF, win::CodePage::windows1252, "ß"}, {0x84, win::CodePage::windows1252, "„"},
      {0x81, win::CodePage::oem850, "ü"},      {0x84, win::CodePage::oem850, "ä"},
      {0xE1, win::CodePage::oem850, "ß"},      {0xE6, win::CodePage::oem850, "µ"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.utf8, win::AnsiToUtf8(std::string(1, char(c.byte)), c.page));
}

TEST(CodePage, CharacterOutsideTheCodePageBecomesQuestionMark) {
  std::string out;
  EXPECT_FALSE(
      win::Utf8ToAnsiExact("a\xE2\x82\xAC"
                           "b",
                           out, win::CodePage::oem850));  // no euro in 850
  EXPECT_EQ("a?b", out);
  EXPECT_EQ("x?y", win::Utf8ToAnsi("x\xC3y"));  // a broken sequence
  EXPECT_EQ("?", win::Utf8ToAnsi("\xE4\xB8\xAD"));
}

TEST(CodePage, LongTextsConvertWhereverTheirAsciiRunsEnd) {
  // Runs of ASCII longer and shorter than eight bytes, between two-byte and three-byte characters and a
  // broken sequence at the end.
  struct Case {
    const char* utf8;
    const char* ansi;
    bool exact;
  };
  const Case cases[] = {
      {"Weizenmehl Type 405", "Weizenmehl Type 405", true},
      {"Kartoffelpüree, gekocht", "Kartoffelp\xFC" "ree, gekocht", true},
      {"ÄÖÜäöüß\xC2\xA0\xC2\xBF" "12345678", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA0\xBF" "12345678", true},
      {"Preis 12345678 € oder „mehr“", "Preis 12345678 \x80 oder \x84mehr\x93", true},
      {"\xC2\x81 ist frei", "\x81 ist frei", true},
      {"abcdefghijklmnop\xC3", "abcdefghijklmnop?", false},
      {"abcdefgh\xC3(", "abcdefgh?(", false},
  };
  for (const Case& c : cases) {
    std::string out = "vorher etwas Langes im Puffer";
    EXPECT_EQ(c.exact, win::Utf8ToAnsiExact(c.utf8, out)) << c.utf8;
    EXPECT_EQ(c.ansi, out) << c.utf8;
  }
}

TEST(CodePage, AnsiAndOemConvertUmlauts) {
  EXPECT_EQ("\x81\x84\x94\xE1", win::AnsiToOem("\xFC\xE4\xF6\xDF"));
  EXPECT_EQ("\xFC\xE4\xF6\xDF", win::OemToAnsi("\x81\x84\x94\xE1"));
  EXPECT_EQ("?", win::AnsiToOem("\x80"));
}

TEST(CodePage, LetterCaseFollowsWindows1252NotTheLocale) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"\xE4pfel", "\xC4PFEL", 0},                       // äpfel / ÄPFEL
      {"\x9A", "\x8A", 0},                               // š / Š
      {"\xFF", "\x9F", 0},                               // ÿ / Ÿ
      {"\xF7", "\xD7", 1},                               // ÷ and × have no case
      {"apfel", "Apfelsaft", -1},                        // a prefix sorts first
      {"Birne", "apfel", 1},       {"\xDF", "\xDF", 0},  // ß stays ß
  };
  for (const Case& c : cases) {
    const int result = win::CompareNoCaseAnsi(c.a, c.b);
    EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " / " << c.b;
  }
}
