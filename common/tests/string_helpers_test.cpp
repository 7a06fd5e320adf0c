/*
 * Checks the text helpers, the HTML and OEM conversions, the code counters, the import record, the
 * order of food keys and list joining against fixed results. Several tests put input and expected
 * result into a local table that one loop runs through, so a new rule is often just one more row.
 * Some calls consume or rewrite the text handed to them, and there the order of the calls is part
 * of the test.
 */
#include "common/text/string_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/text/html_entities.h"
#include "common/text/import_options.h"
#include "common/text/increment_code.h"
#include "common/text/list_text.h"
#include "framework/ansi_literal.h"

TEST(StringHelpers, ReturningNewTexts) {
  struct Case {
    CString actual;
    const char* expected;
  };
  // Twenty characters shortened to 10 keep 2 in front, 3 dots and 5 at the end. A limit of 5 gives
  // the whole text back, so a small limit does not bound the length.
  const CString twenty = "ABCDEFGHIJKLMNOPQRST";
  // The casts pick the overload: DWORD(-1) prints as 4294967295 and LONG(-1) as -1. The lowest
  // LONG is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int. A double gets
  // eight decimals, a float five.
  const Case cases[] = {
      {RepeatChar('x', 3), "xxx"},
      {RepeatChar('x', 0), ""},
      {StrRepeatChar('-', -2), ""},
      {TrimLeftSet("  \tab ", " \t"), "ab "},
      {TrimRightSet("C:\\DATA\\\\", "\\"), "C:\\DATA"},
      {TrimRightSet("\\\\", "\\"), ""},
      {StrSpanIncluding(" \r\n\tx y", " \t\r\n"), "x y"},
      {StrSpanIncluding("abc", " "), "abc"},
      {StrSpanIncluding("   ", " "), ""},
      {MidFrom("abcdef", 2), "cdef"},
      {MidString("abcdef", 1, 3), "bcd"},
      {LeftString("abcdef", 10), "abcdef"},
      {RightString("abcdef", 2), "ef"},
      {ReplaceChar("a.b.c", '.', ','), "a,b,c"},
      {RemoveChars("a-b c-d", "- "), "abcd"},
      {AbbreviateMiddle(twenty, 10), "AB...PQRST"},
      {AbbreviateMiddle(twenty, 5), "ABCDEFGHIJKLMNOPQRST"},
      {AbbreviateMiddle("short", 10), "short"},
      {IntToString(DWORD(-1)), "4294967295"},
      {IntToString(LONG(-1)), "-1"},
      {IntToString(LONG(-2147483647 - 1)), "-2147483648"},
      {DoubleToString(0.5), "0.50000000"},
      {FloatToString(0.5f), "0.50000"},
      {DoubleToString(-2.25), "-2.25000000"},
      {AppendInt("n=", LONG(-5)), "n=-5"},
      {AppendInt("n=", DWORD(7)), "n=7"},
      {AppendInt("x", 0.25), "x0.25000000"},
      {AppendInt("x", 0.25f), "x0.25000"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.actual.c_str());
}

TEST(StringHelpers, Predicates) {
  // Characters before the first hex digit are skipped and the next other character ends the
  // number: x is passed over, 1f gives 31, G stops.
  EXPECT_EQ(31u, HexToInt("x1fG"));
  // At most eight digits are read, what 32 bits hold, so the 9 is ignored.
  EXPECT_EQ(0x12345678u, HexToInt("123456789"));
  EXPECT_EQ(0xABCDEFu, HexToInt("--abcDEF"));
  EXPECT_EQ(0u, HexToInt("xyz"));
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank(" \t\r\n\v\f"));
  EXPECT_FALSE(IsBlank(" a "));
  // The no-break space of Windows-1252 does not count as blank.
  EXPECT_FALSE(IsBlank("\xA0"));
  EXPECT_TRUE(StartsWith("abc", ""));
  EXPECT_TRUE(StartsWith("abc", "ab"));
  EXPECT_FALSE(StartsWith("ab", "abc"));
}

TEST(StringHelpers, NextTokenSplitsAtTheFirstMember) {
  CString text = "  abc, def";
  // Leading delimiters are skipped, but the one that ends the token stays in the text until the
  // next call skips it. An empty token means that nothing is left.
  EXPECT_STREQ("abc", NextToken(text, " ,").c_str());
  EXPECT_STREQ(", def", text.c_str());
  EXPECT_STREQ("def", NextToken(text, " ,").c_str());
  EXPECT_STREQ("", text.c_str());
  EXPECT_STREQ("", NextToken(text, " ,").c_str());
}

TEST(StringHelpers, ReplacingInPlace) {
  CString text = "a--b--c";
  EXPECT_TRUE(ReplaceFirst(text, "--", "-"));
  EXPECT_STREQ("a-b--c", text.c_str());
  EXPECT_FALSE(ReplaceFirst(text, "x", "y"));
  text = "a---b";
  // The replacing repeats until the searched text is gone: "a---b" becomes "a--b" and then "a-b".
  // Equal search and replacement texts must still come to an end, as the next case checks.
  EXPECT_STREQ("a-b", ReplaceAll(text, "--", "-").c_str());
  text = "same";
  EXPECT_STREQ("same", ReplaceAll(text, "a", "a").c_str());
  // A replacement that holds the searched text ends after one pass.
  text = "a.b.c";
  EXPECT_STREQ("a..b..c", ReplaceAll(text, ".", "..").c_str());
  text = "x;y;z";
  EXPECT_EQ(1, ReplaceCharOnce(text, ';', "; "));
  EXPECT_STREQ("x; y;z", text.c_str());
  // An absent character gives -1, so the result must not be tested like a BOOL.
  EXPECT_EQ(-1, ReplaceCharOnce(text, '#', "!"));
  text = "1,2,3";
  EXPECT_STREQ("1 ; 2 ; 3", ReplaceCharAll(text, ',', " ; ").c_str());
  text = "a,b";
  EXPECT_STREQ("a,,b", ReplaceCharAll(text, ',', ",,").c_str());
}

TEST(StringHelpers, Padding) {
  struct Case {
    const char* text;
    bool left;
    int width;
    const char* expected;
  };
  // Padding also shortens: at width 3 PadLeft keeps the last characters, "345", and PadRight the
  // first, "123".
  const Case cases[] = {
      {"12345", true, 3, "345"},  {"12345", true, 7, "0012345"},  {"12345", true, 5, "12345"},
      {"12345", false, 3, "123"}, {"12345", false, 7, "1234500"}, {"abc", true, 0, ""},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    if (c.left)
      PadLeft(text, '0', c.width);
    else
      PadRight(text, '0', c.width);
    EXPECT_STREQ(c.expected, text.c_str()) << c.text << " " << c.width;
  }
  CString text = "straße"_ansi;
  EXPECT_STREQ("STRAßE"_ansi, MakeUpperInPlace(text).c_str());
}

TEST(HtmlEntities, EverySpecialCharacter) {
  CString text = "a<b>c&d\"e ÜÖÄüöäßµ"_ansi;
  ToHtml(text);
  EXPECT_STREQ("a&lt;b&gt;c&amp;d&quot;e &Uuml;&Ouml;&Auml;&uuml;&ouml;&auml;&szlig;&#181;", text.c_str());
  CString muller = "Müller"_ansi;
  EXPECT_STREQ("M&uuml;ller", ToHtml(muller).c_str());
  // An entity already in the text has its ampersand converted again, so a text must be converted
  // only once.
  CString entity = "&lt;";
  EXPECT_STREQ("&amp;lt;", ToHtml(entity).c_str());
}

TEST(HtmlEntities, OemBytesAreMappedOnlyInOemTexts) {
  // „ ” ™ š Ž á æ and the open byte 0x81 in a Windows-1252 text stay what they are.
  const CString ansi = CString("„x” ™ š Ž á æ "_ansi) + "\x81";
  CString html = ansi;
  EXPECT_STREQ(ansi.c_str(), ToHtml(html).c_str());
  CString clean = ansi;
  EXPECT_STREQ("x      ", CleanText(clean).c_str());
  CString oem = "\x9A\x99\x8E\x81\x94\x84\xE1\xE6";
  EXPECT_STREQ("&Uuml;&Ouml;&Auml;&uuml;&ouml;&auml;&szlig;&#181;", ToHtml(oem, TextCodePage::oem).c_str());
  CString oem_umlauts = "M\x81ller \xE1";
  EXPECT_STREQ("Müller ß"_ansi, OemUmlautsToAnsi(oem_umlauts).c_str());
  // The conversion has to come before the cleaning, which would otherwise drop 0x81 as a high byte
  // and leave "Mller".
  CString oem_clean = "M\x81ller\x0C";
  EXPECT_STREQ("Müller"_ansi, CleanText(oem_clean, TextCodePage::oem).c_str());
}

TEST(HtmlEntities, CleanTextKeepsGermanLettersAndLineBreaks) {
  CString text = CString("ö ß µ Ä Ö Ü ä ü å\r\n\tx\x0C é"_ansi) + "\x7F\x01\xFF";
  // 0x7F stays because it is neither below 32 nor above 127, while é, 0x01 and 0xFF go.
  EXPECT_STREQ("ö ß µ Ä Ö Ü ä ü å\r\n\tx \x7F"_ansi, CleanText(text).c_str());
}

TEST(IncrementCode, CountsLettersAndDigitsInTheirCycles) {
  // The input is trimmed, raised to upper case and cut to maximal_length. "XYZ9" shows the carry:
  // 9 becomes 0, Z becomes A and Y becomes Z, giving "XZA0". When the first character carries too,
  // one more is put in front, "99" giving "000"; if that exceeds the maximal length, the result is
  // empty.
  struct Case {
    const char* text;
    int maximal_length;
    const char* next;
  };
  // Both counters follow one rule: past "Z" wraps to "A", past "9" to "0", and either carries; any other
  // raised character ends the counting, bytes from 127 up included.
  const Case cases[] = {
      {"A9", 8, "B0"},
      {"a9", 5, "B0"},
      {"AZ", 8, "BA"},
      {"Z", 3, "AA"},
      {"99", 8, "000"},
      {"9", 2, "00"},
      {"9", 1, ""},
      {"ZZ", 2, ""},
      {"99", 2, ""},
      {" 12 ", 8, "13"},
      {" a9 \t\r\n", 8, "B0"},
      {"", 8, ""},
      {"   ", 8, ""},
      {"AZ9", 8, "BA0"},
      {"A-9", 8, "A.0"},
      {"A]", 8, "BA"},
      {"A\x7F", 8, "A\x80"},
      {"ABC9", 3, "ABD"},  // cut to the maximal length first
      {"XYZ99999999999", 4, "XZA0"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.next, IncrementCode(c.text, c.maximal_length).c_str()) << c.text;
    EXPECT_STREQ(c.next, IncrementIdent(c.text, c.maximal_length).c_str()) << c.text;
  }
  const CString long_text(std::string(1000, '9'));
  // Cut to twenty nines, the text carries through to the front and would need a 21st character.
  EXPECT_STREQ("", IncrementIdent(long_text, 20).c_str());
  EXPECT_EQ(20, IncrementIdent(CString(std::string(1000, 'A')), 20).GetLength());
}

TEST(IncrementCode, NextListItemWalksRanges) {
  struct Case {
    const char* list;
    std::vector<const char*> items;
  };
  const Case cases[] = {
      {"A1-A3,B7", {"A1", "A2", "A3", "B7", ""}},
      {" , -x1, y2 ", {"X1", "Y2", ""}},
      {"C5-C5", {"C5", "C5", ""}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    // NextListItem works its way through list, so each case needs its own copy. "C5-C5" gives its
    // item twice, and an empty item marks the end.
    CString list = c.list;
    for (const char* item : c.items) EXPECT_STREQ(item, NextListItem(list).c_str()) << c.list;
  }
}

TEST(ImportOptions, SetDefaultsFillsTheRecordBounded) {
  ImportOptions options;
  CopyBounded(options.import_last_entry, ImportOptions::kTextSize, "kept");
  // With the first argument set, the backup folder comes from the alias function and the null
  // backup argument does not matter.
  options.SetDefaults(1, 2, 2, 2, 2, 2, 2, 2, 2, nullptr, nullptr, nullptr,
                      [](const char* alias) { return CString(alias) == ":SICHERUNG:" ? "/data/backup" : ""; });
  EXPECT_EQ(2, options.import_mode_client);
  EXPECT_EQ(2, options.import_mode_master_switch);
  EXPECT_STREQ("kept", options.import_last_entry);
  EXPECT_STREQ("/data/backup", options.backup_folder);

  const std::string long_text(1000, 'x');
  options.SetDefaults(0, 1, 2, 3, 4, 5, 6, 7, 8, long_text.c_str(), "dir", "folder", nullptr);
  EXPECT_EQ(1, options.import_mode_client);
  EXPECT_EQ(5, options.import_mode_bls_extension);
  EXPECT_EQ(8, options.import_mode_master_switch);
  // One byte of the field is kept for the terminating zero.
  EXPECT_EQ(259u, std::strlen(options.import_last_entry));
  EXPECT_STREQ("dir", options.import_directory);
  EXPECT_STREQ("folder", options.backup_folder);
}

TEST(StringHelpers, FoodKeysSortByUnsignedBytes) {
  CFK low, high, same;
  low.SetFromText("Bxxx", 'B');
  // 0xE4 is 228 as an unsigned byte and above 'x' (120); as a signed char it would be -28 and sort
  // first.
  high.SetFromText("B\xE4xx", 'B');
  same.SetFromText("Bxxx", 'B');
  EXPECT_EQ(-1, CompareFoodKeys(low, high));
  EXPECT_EQ(1, CompareFoodKeys(high, low));
  EXPECT_EQ(0, CompareFoodKeys(low, same));
  CPointerArray keys;
  keys.Add(&high);
  keys.Add(&low);
  keys.ShellSort(CompareFoodKeys);
  EXPECT_EQ(&low, keys[0]);
}

namespace {

// Items from a list, joined with every part of the phrase marked.
class MarkedListText : public CListText {
 public:
  explicit MarkedListText(std::vector<const char*> items) : items_(std::move(items)) {}
  int calls = 0;

 protected:
  // An empty text tells the caller that the list has ended. The index stops there, and further
  // calls keep giving an empty text until first is set again.
  CString NextItem(bool first) override {
    ++calls;
    if (first) next_ = 0;
    return next_ < items_.size() ? items_[next_++] : "";
  }
  CString NoItemText() override { return "none"; }
  CString PrefixForOne() override { return "one:"; }
  CString PrefixForSeveral() override { return "several:"; }
  CString Separator() override { return ", "; }
  CString LastSeparator() override { return " and "; }
  CString Suffix() override { return "."; }

 private:
  std::vector<const char*> items_;
  std::size_t next_ = 0;
};

}  // namespace

TEST(ListText, JoinsItemsWithPrefixSeparatorsAndSuffix) {
  struct Case {
    std::vector<const char*> items;
    const char* text;
  };
  // The last separator stands only before the final item, so the joining must know whether another
  // item follows. An empty item ends the list: "d" is never reached, and an empty first item gives
  // neither prefix nor suffix.
  const Case cases[] = {
      {{}, "none"},
      {{"", "b"}, "none"},
      {{"a"}, "one:a."},
      {{"a", "b"}, "several:a and b."},
      {{"a", "b", "c"}, "several:a, b and c."},
      {{"a", "b", "", "d"}, "several:a and b."},
  };
  for (const Case& c : cases) {
    MarkedListText text(c.items);
    EXPECT_EQ(text.GetText(), CString(c.text)) << c.text;
  }
}
