/*
 * Covers the string class, its printf-like formatting and the literal suffix that turns UTF-8
 * source text into single bytes. The formatting tests fix what happens with unknown conversions,
 * null strings and oversized fields. The others cover searching, editing, case rules, ordering and
 * direct buffer access, including the limits where a method clamps its arguments and where it
 * throws.
 */
#include <gtest/gtest.h>

#include "framework/ansi_literal.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"

TEST(AnsiLiteral, ConvertsUmlautsToSingleBytes) {
  // The expected literal is split because the hex escape would otherwise take the following "e" as
  // another digit.
  EXPECT_STREQ("Gr\xF6\xDF" "e", "Größe"_ansi);
  EXPECT_STREQ("\xB5g", "µg"_ansi);
  EXPECT_STREQ("\x80 \x84", "€ „"_ansi);
  EXPECT_STREQ("plain", "plain"_ansi);
}

TEST(CStringFormat, LongArgumentDoesNotOverflow) {
  const std::string long_text(5000, 'x');
  CString s;
  s.Format("<%s>", long_text.c_str());
  ASSERT_EQ(5002, s.GetLength());
  EXPECT_EQ('<', s[0]);
  EXPECT_EQ('>', s[5001]);
}

TEST(CStringFormat, UnknownConversionPrintsItsCharacter) {
  CString s;
  // The byte after the percent sign is no known conversion, so it is printed without the sign. It
  // takes no argument, which leaves 64 for %d.
  s.Format("%über %d Jahre"_ansi, 64);
  EXPECT_EQ(CString("über 64 Jahre"_ansi), s);
}

TEST(CStringFormat, FollowsPrintfRules) {
  struct Case {
    const char* expected;
    CString actual;
  };
  const Case cases[] = {
      {"007", CString(FormatText("%03d", 7))},
      {"-12|  3.50", CString(FormatText("%ld|%6.2f", -12, 3.5))},
      {"1099511627776", CString(FormatText("%I64d", 1LL << 40))},
      {"ab  |  cd", CString(FormatText("%-4s|%4s", "ab", "cd"))},
      {"ff FF 17", CString(FormatText("%x %X %o", 255u, 255u, 15u))},
      {"100%", CString(FormatText("%d%%", 100))},
      {"(null)", CString(FormatText("%s", static_cast<const char*>(nullptr)))},
      {"  5", CString(FormatText("%*d", 3, 5))},
  };
  for (const Case& c : cases) EXPECT_EQ(CString(c.expected), c.actual);
}

TEST(CStringFormat, FieldsBeyondTheBoundPrintNothingAndTakeTheirArgument) {
  const std::string wide(4096, ' ');
  struct Case {
    std::string expected;
    std::string actual;
  };
  // 4096 is the widest field printed: 4095 blanks and the 7. Beyond it the field vanishes but
  // still consumes its argument, so 8 reaches the second %d. The smallest int is tested as a width
  // because it cannot be negated. A width of -3 means left-aligned in 3, and a negative precision
  // counts as none. For %s a huge precision is harmless, as it only limits the text.
  const Case cases[] = {
      {wide.substr(1) + "7|", FormatText("%4096d|", 7)},
      {"|8", FormatText("%4097d|%d", 7, 8)},
      {"|8", FormatText("%999999999d|%d", 7, 8)},
      {"|8", FormatText("%99999999999999999999d|%d", 7, 8)},
      {"|8", FormatText("%.999999999f|%d", 1.5, 8)},
      {"|8", FormatText("%*d|%d", 0x7FFFFFFF, 7, 8)},
      {"|8", FormatText("%*d|%d", -0x7FFFFFFF - 1, 7, 8)},
      {"7  |8", FormatText("%*d|%d", -3, 7, 8)},
      {"7|8", FormatText("%.*d|%d", -5, 7, 8)},
      {"abc|8", FormatText("%.999999999s|%d", "abc", 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual);
}

TEST(CString, ExtractsAndSearches) {
  const CString s("Hallo Welt");
  EXPECT_EQ(CString("Welt"), s.Mid(6));
  EXPECT_EQ(CString("lo"), s.Mid(3, 2));
  // Positions and lengths out of range are clamped here, whereas GetAt throws.
  EXPECT_EQ(CString(""), s.Mid(20));
  EXPECT_EQ(CString("Hallo Welt"), s.Left(99));
  EXPECT_EQ(CString(""), s.Left(-1));
  EXPECT_EQ(CString("elt"), s.Right(3));
  EXPECT_EQ(2, s.Find('l'));
  EXPECT_EQ(8, s.Find('l', 4));
  EXPECT_EQ(-1, s.Find('l', 99));
  EXPECT_EQ(6, s.Find("We"));
  EXPECT_EQ(8, s.ReverseFind('l'));
  EXPECT_EQ(4, s.FindOneOf("o "));
  EXPECT_EQ(CString("Hall"), s.SpanIncluding("Hal"));
  EXPECT_EQ(CString("Hallo"), s.SpanExcluding(" "));
}

TEST(CString, EditsInPlace) {
  CString s("a-b-c");
  // The search goes on behind the inserted text, so a replacement that contains the pattern is not
  // replaced again.
  EXPECT_EQ(2, s.Replace("-", "--"));
  EXPECT_EQ(CString("a--b--c"), s);
  EXPECT_EQ(4, s.Remove('-'));
  EXPECT_EQ(CString("abc"), s);
  s.Insert(1, "XY");
  EXPECT_EQ(CString("aXYbc"), s);
  s.Delete(1, 2);
  EXPECT_EQ(CString("abc"), s);
  CString t("  \t text \r\n");
  EXPECT_EQ(CString("text"), t.Trim());
  CString u("xxtextyy");
  // Trimming stops at the first other character, so the "x" inside "text" stays.
  EXPECT_EQ(CString("text"), u.TrimLeft('x').TrimRight("y"));
}

TEST(CString, CaseRulesTouchAsciiOnly) {
  CString s("Äpfel und Öl"_ansi);
  s.MakeUpper();
  // The umlauts are capitals from the start and remain so through MakeLower, which shows that
  // neither call touches them.
  EXPECT_EQ(CString("ÄPFEL UND ÖL"_ansi), s);
  s.MakeLower();
  EXPECT_EQ(CString("Äpfel und Öl"_ansi), s);
  EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
  // In contrast, EqualsNoCaseAnsi treats these two letters as equal.
  EXPECT_NE(0, CString("Ä"_ansi).CompareNoCase("ä"_ansi));
}

TEST(CString, ComparesUnsignedBytes) {
  // 0xC4 is 196 as an unsigned byte and sorts after "Z" at 90; as a signed one it would be
  // negative and come first.
  EXPECT_LT(CString("Z"), CString("\xC4"));
  EXPECT_LT(CString("ab"), CString("abc"));
  EXPECT_EQ(0, CString("x").Compare("x"));
}

TEST(CString, BufferRoundTrip) {
  CString s("abc");
  char* buffer = s.GetBuffer(10);
  // GetBuffer(10) leaves room for ten characters and the terminator, hence the 11.
  std::snprintf(buffer, 11, "%s", "0123456");
  // Without an argument the length is taken from the terminator, here 7.
  s.ReleaseBuffer();
  EXPECT_EQ(CString("0123456"), s);
  s.GetBufferSetLength(3);
  // The text was cut to "012" first, and the explicit length shortens it to two characters.
  s.ReleaseBuffer(2);
  EXPECT_EQ(CString("01"), s);
}

TEST(CString, IndexOutsideThrows) {
  const CString s("ab");
  // The index equal to the length is refused as well, so the terminator cannot be read this way.
  EXPECT_THROW(s.GetAt(2), CInvalidArgException);
  EXPECT_THROW(s.GetAt(-1), CInvalidArgException);
}
