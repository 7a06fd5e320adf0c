// The text part of archives: encodings both ways, the version line, head tokens and the key rule, and
// the field readers over lines of a written file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backup/archive_format.h"
#include "tamsil/tamsil.h"

namespace {

// Puts the bytes under the folder that QUILLAR_ROOT names, so the variable has to be set before a
// test runs. Binary mode keeps CR, LF and zero bytes as given. The stream is a temporary that
// closes at the end of its statement, so the file is complete before its path is handed out. The
// name is the same for each call: a later part replaces an earlier one.
std::string WriteTextPart(const std::string& bytes) {
  const auto path = std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "part.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Gives each test of the fixture a reader of its own, so version, line count and position start
// anew.
struct ReaderFixture : ::testing::Test {
  CArchiveFieldReader reader;
  // An ASSERT needs a function that returns void, and it leaves just this function: after a failed
  // open the calling test still runs on.
  void Open(const std::string& bytes) { ASSERT_EQ(1, reader.Open(WriteTextPart(bytes).c_str())); }
};

}  // namespace

// The whole part has digits + 1 + decimals characters, with no comma when there are no decimals:
// 11.1 in {6, 2} is "000011,10", nine characters. A minus takes one of the places ("-002,5"), a
// value too wide is written in full ("12345,6"), and one that rounds to zero loses its minus
// ("0000,0" for -0.04).
TEST(ArchiveEncoding, FormatValueWritesZeroPaddedCommaNumbersThatReadBack) {
  struct Case {
    int digits, decimals;
    double value;
    const char* text;
  } cases[] = {
      {10, 0, 5, "0000000005"},     {6, 2, 11.1, "000011,10"}, {4, 1, -2.5, "-002,5"},  {4, 1, 12345.6, "12345,6"},
      {6, 2, 0.00005, "000000,00"}, {10, 0, 7, "0000000007"},  {4, 1, -0.04, "0000,0"}, {8, 0, -12, "-0000012"},
  };
  // All values go into one part, a line each, behind a version line that the reader takes while
  // opening. Reading them back in the same order ties each result to its case.
  std::string part = "Version=6\r\n";
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, FormatValue(c.digits, c.decimals, c.value).str()) << c.value;
    part += "xx " + FormatValue(c.digits, c.decimals, c.value).str() + "\r\n";
  }
  CArchiveFieldReader reader;
  ASSERT_EQ(1, reader.Open(WriteTextPart(part).c_str()));
  for (const Case& c : cases) {
    CString tag;
    double back = -1;
    ASSERT_EQ(1, reader.GetLine(tag));
    ASSERT_EQ(1, reader.GetNumber(back, -1e9, 1e9));
    // With one decimal, rounding moves a value by at most 0.05, which the tolerance just covers.
    // Magnitudes below 0.0001 are expected back as 0.
    EXPECT_NEAR(std::fabs(c.value) < 0.0001 ? 0 : c.value, back, 0.051) << c.text;
  }
}

// The writer's numbers are printf's digits with a decimal comma, whatever the value: halves that round
// either way, values wider than their digits, negatives, tiny and huge ones. The reader takes each back
// as strtod reads it, and a token strtod reads only in part (a second comma, a lone minus) alike.
TEST(ArchiveEncoding, NumbersAreWrittenAndReadAsPrintfAndStrtodDoIt) {
  // No value here is smaller than 0.0001 in magnitude, so the expected text can come straight from
  // printf without being set to zero first.
  const double values[] = {0.5,     1.5,      2.5,      0.125, 0.375,  2.675,     1.005,   -1.005,   -0.5,
                           99.95,   -99.95,   12345.65, 1e15,  -1e15,  123456789, 0.00015, -0.00015, 0.049999,
                           1 / 3.0, -2 / 3.0, 1e300,    -7.25, 6.0625, 999999.5,  0.0001};
  struct Shape {
    int digits, decimals;
  };
  const Shape shapes[] = {{1, 0}, {4, 1}, {6, 2}, {3, 3}, {12, 5}, {8, 0}, {2, 1}};
  for (const double value : values)
    for (const Shape& shape : shapes) {
      // The longest text comes from 1e300 with five decimals: 301 digits, the separator and the
      // decimals, which fits into 400 characters.
      char expected[400];
      // printf's width counts the separator too: {6, 2} gives 9, while {8, 0} has no separator and
      // stays 8.
      const int width = shape.decimals > 0 ? shape.digits + shape.decimals + 1 : shape.digits;
      std::snprintf(expected, sizeof expected, "%0*.*f", width, shape.decimals, value);
      // A negative value can round to nothing but zeros: -0.00015 in {6, 2} prints as "-00000.00".
      // strspn then covers all that follows the minus, and the text is made again from 0.0. This
      // has to come before the points turn into commas, since the set it searches holds a point.
      if (expected[0] == '-' && std::strspn(expected + 1, "0.") == std::strlen(expected + 1))
        std::snprintf(expected, sizeof expected, "%0*.*f", width, shape.decimals, 0.0);
      for (char* c = expected; *c; ++c)
        if (*c == '.') *c = ',';
      EXPECT_EQ(expected, FormatValue(shape.digits, shape.decimals, value).str())
          << value << " " << shape.digits << "." << shape.decimals;
    }
  // Some tokens are numbers just in part: "1,5,3" counts as 1.5, "1-2" as 1, and "-" and "--2" as
  // 0. GetNumber still succeeds with them, because each character is one a number may have.
  const char* tokens[] = {"12,5", "-0,125", "1,5,3", "-", "007", "0,1", "3,14159265358979", "--2", "5,", "1-2"};
  std::string part = "Version=6\r\n";
  for (const char* token : tokens) part += std::string("xx ") + token + "\r\n";
  CArchiveFieldReader reader;
  ASSERT_EQ(1, reader.Open(WriteTextPart(part).c_str()));
  for (const char* token : tokens) {
    std::string point = token;
    for (char& c : point)
      if (c == ',') c = '.';
    CString tag;
    double back = -1;
    ASSERT_EQ(1, reader.GetLine(tag));
    ASSERT_EQ(1, reader.GetNumber(back, -1e9, 1e9)) << token;
    // Compared for equality without a tolerance. The limits of a thousand million either way are
    // far outside these tokens, so no value is moved to a limit before the comparison.
    EXPECT_EQ(std::strtod(point.c_str(), nullptr), back) << token;
  }
}

// Values their decimals hold exactly (whole numbers, halves, quarters, zero of either sign) and their
// neighbours that need rounding, in every width and number of decimals, and at the size where a value
// stops fitting its digits: the writer's text is printf's, as FormatValue promises.
TEST(ArchiveEncoding, ExactAndRoundedValuesAreWrittenAsPrintfWritesThem) {
  // Exact halves show the direction of rounding: with no decimals 2.5 becomes "2" and 3.5 becomes
  // "4", to the even neighbour. 4503599627370495.5 is the largest double that still has a
  // fraction; from there on the doubles are whole numbers.
  const double values[] = {0,        -0.0,     1,         -1,       2.5,       -2.5,          0.25,
                           0.75,     -0.0625,  1 / 1024.0, 3.5,     99.5,      1e14,          999999999999999,
                           1e15,     -1e15,    123456.75, 0.0001,   0.00048828125, 7.0000001, 4503599627370495.5,
                           1e16,     12.125,   -12.125,   0.1,      65535,     99999999,      0.5e-3};
  for (const double value : values)
    for (int decimals : {0, 1, 2, 3, 5, 6, 15, 16})
      for (int digits : {0, 1, 2, 4, 8, 12, 20}) {
        char expected[400];
        // In this list just the two zeros fall under the threshold. The choice matters for -0.0,
        // which becomes a plain 0 here and so brings no minus into the expected text.
        const double shown = std::fabs(value) < 0.0001 ? 0 : value;
        // Zero digits are a case too: 0.25 with two decimals then has width 3, but printf still
        // writes the leading zero, so "0,25" is expected with four characters.
        const int width = decimals > 0 ? digits + decimals + 1 : digits;
        std::snprintf(expected, sizeof expected, "%0*.*f", width, decimals, shown);
        if (expected[0] == '-' && std::strspn(expected + 1, "0.") == std::strlen(expected + 1))
          std::snprintf(expected, sizeof expected, "%0*.*f", width, decimals, 0.0);
        for (char* c = expected; *c; ++c)
          if (*c == '.') *c = ',';
        EXPECT_EQ(expected, FormatValue(digits, decimals, value).str()) << value << " " << digits << "." << decimals;
      }
  // The result has exactly the width asked for, and none at zero or below. Short texts are filled
  // with "_" on the left, long ones keep their end ("Ende" in 2 is "de"), and blanks, CR and LF
  // each become one "_".
  struct Token {
    const char* text;
    int width;
    const char* expected;
  } tokens[] = {{"", 3, "___"}, {"", 0, ""},     {"ab", 0, ""},        {"ab", -1, ""},
                {"a b", 5, "__a_b"}, {"  ", 1, "_"}, {"x\r\ny", 4, "x__y"}, {"Ende", 2, "de"}};
  for (const Token& token : tokens) {
    EXPECT_EQ(token.expected, RightAlignToken(token.text, token.width).str()) << token.text << " " << token.width;
    // The appending form has to give the same token as RightAlignToken and leave what the string
    // already holds in place.
    std::string appended = "fo ";
    AppendRightAligned(appended, token.text, token.width);
    EXPECT_EQ(std::string("fo ") + token.expected, appended);
  }
}

TEST(ArchiveEncoding, TextTokensTabsAndPaddedFormulas) {
  // An empty text is written as a lone "_", so that it still takes up a token on its line. The
  // reader turns it into a blank and, when trimming, back into an empty text.
  EXPECT_EQ("_", BlankToUnderscore("").str());
  EXPECT_EQ("Apfel_roh_", BlankToUnderscore("Apfel roh ").str());
  EXPECT_EQ("Bonn__Beuel_Ost_", BlankToUnderscore("Bonn\r\nBeuel\tOst\n").str()) << "one blank for each";
  EXPECT_EQ("a b", UnderscoreToBlank("a_b").str());
  // A tab separates tokens when a line is read, so a text that must keep its tabs carries them as
  // a visible mark that DecodeTabs turns back.
  EXPECT_EQ("Teig{[t]}ruhen", EncodeTabs("Teig\truhen").str());
  EXPECT_EQ("Teig\truhen", DecodeTabs("Teig{[t]}ruhen").str());
  EXPECT_EQ("____________X*2", RightAlignToken("X*2", 15).str());
  EXPECT_EQ("123456789012345", RightAlignToken("123456789012345", 15).str());
  // The text has 21 characters for 15 places, so the first six go, "12345" and its blank; the
  // blank that remains is written as "_".
  EXPECT_EQ("6789_1234567890", RightAlignToken("12345 6789 1234567890", 15).str());
  // A first argument of 0, 1 or 7 decides alone: (0, 1) gives W although the second argument
  // points to M. With -1 the second argument decides, 1 for M and 0 for W.
  EXPECT_EQ('W', SexLetter(0, 1));
  EXPECT_EQ('M', SexLetter(1, 0));
  EXPECT_EQ('G', SexLetter(7, 0));
  EXPECT_EQ('M', SexLetter(-1, 1));
  EXPECT_EQ('W', SexLetter(-1, 0));
  EXPECT_TRUE(IsBlankText(" \t\r\n"));
  EXPECT_FALSE(IsBlankText(" x"));
}

TEST(ArchiveVersion, NumberAndLevelFollowTheSettings) {
  // Without the lower setting the chosen number does not count and the version is 6. With it 3 and
  // 5 are taken, while 1 and 7 fall back to 6. A first start without the serving gives 4 in both
  // settings, even when 5 is chosen.
  struct Case {
    BOOL lower;
    LONG chosen;
    BOOL first_start, serving_exists;
    LONG version;
  } cases[] = {
      {0, 3, 0, 1, 6}, {1, 3, 0, 1, 3}, {1, 7, 0, 1, 6}, {1, 1, 0, 1, 6},
      {1, 5, 1, 1, 5}, {1, 5, 1, 0, 4}, {0, 0, 1, 0, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.version, ChosenArchiveVersion(c.lower, c.chosen, c.first_start, c.serving_exists)) << c.chosen;
  // The level is a coarser number than the version: 5 belongs to level 2, while 1 and 9 each have
  // the level of their own number.
  EXPECT_EQ(1, ArchiveVersionLevel(1));
  EXPECT_EQ(2, ArchiveVersionLevel(5));
  EXPECT_EQ(9, ArchiveVersionLevel(9));
  LONG version = -1;
  // The mark is found in the middle of a line as well. With no digits behind it, it still counts
  // as found and gives 0; the 5 left by the call before shows that the 0 was really written.
  EXPECT_TRUE(FindVersion("xx Version=5 yy", version));
  EXPECT_EQ(5, version);
  EXPECT_TRUE(FindVersion("Version=", version));
  EXPECT_EQ(0, version);
  EXPECT_FALSE(FindVersion("UT U A0 0012345", version));
}

TEST(ArchiveHeads, TokensAreCheckedByTag) {
  // Two failures are told apart: 4000 for a tag that is not known, with the tag as the bad token,
  // and 4002 for a known head in the wrong shape, with the token at fault. The shape depends on
  // the tag: "00042" passes for RR where "0042" is too short, and "KD" without a code fails with
  // an empty bad token.
  struct Case {
    std::vector<CString> tokens;
    LONG code;
    const char* bad;
  } cases[] = {
      {{"UT", "U", "A0", "0012345"}, 0, ""},
      {{"UT", "0012345"}, 0, ""},
      {{"UT", "A0", "001234"}, 4002, "001234"},
      {{"UT", "U", "A0", "00123a5"}, 4002, "00123a5"},
      {{"ER", "2012345"}, 0, ""},
      {{"ER", "2A123456"}, 0, ""},
      {{"ER", "A123456X"}, 4002, "A123456X"},
      {{"RR", "00042"}, 0, ""},
      {{"RR", "0042"}, 4002, "0042"},
      {{"RG", "a"}, 0, ""},
      {{"RG", "ab"}, 4002, "ab"},
      {{"PR", "RA0"}, 0, ""},
      {{"PR", "Ra0"}, 4002, "Ra0"},
      {{"SP", "PROT1"}, 0, ""},
      {{"SP", "PROTOKOLL"}, 4002, "PROTOKOLL"},
      {{"KD", "12345678"}, 0, ""},
      {{"KD"}, 4002, ""},
      {{"KU", "0000000007"}, 0, ""},
      {{"F0", "Mein_Filter"}, 0, ""},
      {{"KM", "x", "y"}, 0, ""},
      {{"ZZ", "1"}, 4000, "ZZ"},
      {{"UTX", "1"}, 4002, "UTX"},
  };
  for (const Case& c : cases) {
    ArchiveHead head;
    CString bad;
    const LONG code = ParseHeadTokens(c.tokens, head, bad);
    EXPECT_EQ(c.code, code) << c.tokens[0] << " " << (c.tokens.size() > 1 ? c.tokens[1].c_str() : "");
    // The bad token is compared after a failure alone; what it holds after a success is left open
    // here.
    if (code) {
      EXPECT_EQ(c.bad, bad.str());
    }
  }
  ArchiveHead head;
  CString bad;
  // The code of ten digits also arrives as a number, its leading zeros dropped.
  ParseHeadTokens({"KU", "0000000007"}, head, bad);
  EXPECT_EQ(7, head.number);
}

TEST(ArchiveHeads, KeyRuleCarriesTypeProviderCategoryAndGroup) {
  // One rule serves all the heads up to the recipe code, because it remembers what earlier heads
  // said. The order of the calls below is therefore part of the test.
  CArchiveKeyRule rule;
  // Each call parses into a new head and fills a new key, so whatever carries over from one call
  // to the next can come from the rule alone.
  auto key_of = [&](std::vector<CString> tokens) {
    ArchiveHead head;
    CString bad;
    EXPECT_EQ(0, ParseHeadTokens(tokens, head, bad)) << tokens[0];
    CFK key;
    EXPECT_TRUE(rule.Apply(head, key));
    return key;
  };
  CFK expected;
  expected.SetParts('U', "A0", "0012345", "    ");
  EXPECT_EQ(expected, key_of({"UT", "U", "A0", "0012345"}));
  // This head gives just a code; the type U and the provider A0 come from the head before it.
  expected.SetParts('U', "A0", "0012346", "    ");
  EXPECT_EQ(expected, key_of({"UT", "0012346"}));

  // Without a category the defaults R, X, S, C with A0.
  expected.SetParts('X', "A0", "2000001", "    ");
  EXPECT_EQ(expected, key_of({"ER", "2000001"}));
  expected.SetParts('S', "A0", "PROT", "    ");
  EXPECT_EQ(expected, key_of({"SP", "PROT"}));

  // These two heads are applied for what they leave in the rule, and their keys are dropped. The
  // recipe code that follows gets the group in front as two digits: "1" and "00042" make
  // "0100042".
  key_of({"PR", "RA0"});
  key_of({"RG", "1"});
  expected.SetParts('R', "A0", "0100042", "    ");
  EXPECT_EQ(expected, key_of({"RR", "00042"}));

  // Only the code: a food-table key of type b.
  CArchiveKeyRule fresh;
  ArchiveHead head;
  CString bad;
  ParseHeadTokens({"AE", "B000001"}, head, bad);
  CFK key;
  EXPECT_TRUE(fresh.Apply(head, key));
  expected.SetFromText("B000001", 'b');
  EXPECT_EQ(expected, key);
  // The head parses, as 00042 has its five digits. The same head gave a key above, but this rule
  // has seen no PR or RG head, and Apply refuses it.
  ParseHeadTokens({"RR", "00042"}, head, bad);
  EXPECT_FALSE(fresh.Apply(head, key));
}

TEST_F(ReaderFixture, FirstLineWithoutVersionIsDataOfVersionOne) {
  // Opening has to read the first line to look for a version. Since it holds none, the line must
  // come back from the first GetLine, and it counts once: the line number is 1, not 2.
  Open("KU 0000000007\r\nbs Tasse\r\n@\r\n");
  EXPECT_EQ(1, reader.m_version);
  EXPECT_EQ(1, reader.m_level);
  CString first;
  ASSERT_EQ(1, reader.GetLine(first));
  EXPECT_EQ("KU", first.str());
  EXPECT_EQ(1, reader.m_line);
}

TEST_F(ReaderFixture, VersionNineIsItsOwnLevel) {
  Open("Version=9\nKU 1\n");
  EXPECT_EQ(9, reader.m_version);
  EXPECT_EQ(9, reader.m_level);
  CString first;
  ASSERT_EQ(1, reader.GetLine(first));
  EXPECT_EQ(2, reader.m_line);
}

TEST_F(ReaderFixture, FieldReadersDecodeTokensAndFailWithTheirErrors) {
  Open(
      "Version=5\r\n"
      "aa _ __zwei_Worte drei_kurze_Worte\r\n"
      "\r\n"
      "  \t \r\n"
      "bb 12,5 12.5 -3 JA\r\n"
      "cc j J n N x\r\n"
      "dd W m g X\r\n");
  EXPECT_EQ(5, reader.m_version);
  EXPECT_EQ(2, reader.m_level);
  CString tag, text;
  ASSERT_EQ(1, reader.GetLine(tag));
  EXPECT_EQ(1, reader.GetString(text, 1, 80, nullptr, 0));
  EXPECT_EQ("", text.str());
  EXPECT_EQ(1, reader.GetString(text, 1, 80, nullptr, 0));
  EXPECT_EQ("zwei Worte", text.str());
  // The cut to five characters comes after "_" has become a blank, so the blank at the end counts
  // and stays: "drei_kurze_Worte" gives "drei ".
  EXPECT_EQ(1, reader.GetString(text, 0, 5, nullptr, 0));
  EXPECT_EQ("drei ", text.str());
  EXPECT_EQ(1, reader.GetString(text, 1, 80, nullptr, 0));  // none left: empty and fine
  EXPECT_EQ("", text.str());

  // Blank lines are skipped but counted.
  ASSERT_EQ(1, reader.GetLine(tag));
  EXPECT_EQ("bb", tag.str());
  EXPECT_EQ(5, reader.m_line);
  double number = -1;
  EXPECT_EQ(1, reader.GetNumber(number, -100, 100));
  EXPECT_DOUBLE_EQ(12.5, number);
  // A refused token sets the number to 0 and is used up all the same: the next call reads the -3
  // behind it.
  EXPECT_EQ(0, reader.GetNumber(number, -100, 100));
  EXPECT_EQ(0, number);
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "12.5"));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Zeile 5"));
  // A number outside the limits is no error but is moved to the limit, so -3 with a minimum of 0
  // succeeds as 0.
  EXPECT_EQ(1, reader.GetNumber(number, 0, 100));
  EXPECT_EQ(0, number);
  // Starts at 7, which is neither answer, so that the 0 after the refused "JA" is known to have
  // been written.
  BOOL flag = 7;
  EXPECT_EQ(0, reader.GetYesNo(flag, 0));  // JA
  EXPECT_EQ(0, flag);

  ASSERT_EQ(1, reader.GetLine(tag));
  // One pair for each of j, J, n and N: the answer is turned round when invert is set, so J with
  // invert gives 0 and N with invert gives 1.
  const std::pair<BOOL, BOOL> yes_no[] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}};
  for (auto [invert, expected] : yes_no) {
    EXPECT_EQ(1, reader.GetYesNo(flag, invert));
    EXPECT_EQ(expected, flag);
  }
  EXPECT_EQ(0, reader.GetYesNo(flag, 0));

  ASSERT_EQ(1, reader.GetLine(tag));
  SHORT sex = 9;
  // W, m and g give 0, 1 and 2 in either case of letter. The X behind them fails and sets -1,
  // which is none of the three.
  for (SHORT expected : {0, 1, 2}) {
    EXPECT_EQ(1, reader.GetSex(sex));
    EXPECT_EQ(expected, sex);
  }
  EXPECT_EQ(0, reader.GetSex(sex));
  EXPECT_EQ(-1, sex);
  EXPECT_EQ(0, reader.GetSex(sex));  // no token left
  EXPECT_EQ(0, reader.GetLine(tag));
}

TEST_F(ReaderFixture, LongLinesAreReadWhole) {
  const std::string notes(9000, 'x');
  Open("Version=6\r\ntx " + notes + "\r\n@\r\n");
  CString tag, text;
  ASSERT_EQ(1, reader.GetLine(tag));
  // The limit lies well above 9000, so a shorter result could only come from the reading of the
  // line, not from the cut.
  ASSERT_EQ(1, reader.GetString(text, 0, 20000, nullptr, 0));
  EXPECT_EQ(notes, text.str());
  ASSERT_EQ(1, reader.GetLine(tag));
  EXPECT_EQ("@", tag.str());
  EXPECT_EQ(0, reader.GetLine(tag));
}

TEST_F(ReaderFixture, HeadsReportUnknownTagsAndSyntax) {
  Open("Version=6\nZZ 1\nRR 42\nUT U A0 0012345\n");
  ArchiveHead head;
  bool at_end = false;
  EXPECT_EQ(0, reader.ReadHead(head, at_end));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Unbekannter Typ ZZ in Zeile 2"));
  EXPECT_EQ(0, reader.ReadHead(head, at_end));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Syntaxfehler bei 42 in Zeile 3"));
  ASSERT_EQ(1, reader.ReadHead(head, at_end));
  EXPECT_EQ("A0", head.provider.str());
  // ReadHead returns 0 for an error and for the end of the part alike; at_end is what tells a
  // caller which it was.
  EXPECT_EQ(0, reader.ReadHead(head, at_end));
  EXPECT_TRUE(at_end);
  reader.ReportIncomplete("CKLRestore::SerInBulkKU", "KU");
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Abschnitt KU unvollst"));
}

TEST(ArchiveReader, MissingFileReportsThatItCannotBeRead) {
  CArchiveFieldReader reader;
  EXPECT_EQ(0, reader.Open("/nonexistent/part.txt"));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Kann nicht aus Datei /nonexistent/part.txt lesen!"));
}

// What a restore sees of a text part, one case a row: the part and what its reading observes.
TEST(ArchiveTextPart, EdgeCasesOfReading) {
  // Lists every line's tag with its line number, as "KU@2 ". The end mark of a record is itself a
  // tag, hence "@@3" in the expected texts.
  const auto tags = [](CArchiveFieldReader& r) {
    std::string seen;
    for (CString tag; r.GetLine(tag);) seen += tag.str() + "@" + std::to_string(r.m_line) + " ";
    return seen;
  };
  // The rule lives as long as the whole part, so what one head sets counts for the later ones. "no
  // key" stands for a head that is accepted without giving a key a type, as PR and RG do.
  const auto keys = [](CArchiveFieldReader& r) {
    std::string seen;
    CArchiveKeyRule rule;
    ArchiveHead head;
    CFK key;
    for (bool at_end = false; r.ReadHead(head, at_end);)
      seen += !rule.Apply(head, key) ? "fails|" : key.GetTypeChar() ? key.GetKeyText().str() + "|" : "no key|";
    return seen;
  };
  // Reads one field from each line with the reader it is given, up to the "@" line or the end of
  // the part. A field that fails adds its word and the next line is still read.
  const auto token = [](CArchiveFieldReader& r, const std::function<std::string(CArchiveFieldReader&)>& read) {
    std::string seen;
    CString tag;
    while (r.GetLine(tag) && tag != "@") seen += read(r) + " ";
    return seen;
  };
  // Returns a reader that holds trim_left by value, since it is called long after this function
  // has returned; the minimum below is held the same way.
  const auto text = [](BOOL trim_left) {
    return [trim_left](CArchiveFieldReader& r) {
      CString value;
      return r.GetString(value, trim_left, 80, nullptr, 0) ? "[" + value.str() + "]" : std::string("fails");
    };
  };
  const auto number = [](double minimum) {
    return [minimum](CArchiveFieldReader& r) {
      double value = -1;
      const BOOL read = r.GetNumber(value, minimum, 100);
      char out[32];
      std::snprintf(out, sizeof out, "%g", value);
      return read ? std::string(out) : std::string("fails");
    };
  };
  const auto yes_no = [](CArchiveFieldReader& r) {
    BOOL flag = 7;
    return r.GetYesNo(flag, 0) ? std::to_string(flag) : std::string("fails");
  };
  const auto version = [](CArchiveFieldReader& r) {
    return "version " + std::to_string(r.m_version) + " level " + std::to_string(r.m_level);
  };
  const std::string long_notes(9000, 'x');
  struct Case {
    const char* what;
    std::string part;
    std::function<std::string(CArchiveFieldReader&)> read;
    std::string seen;
  } cases[] = {
      {"no version line: version 1, the first line is data", "KU 0000000007\r\nbs Tasse\r\n@\r\n",
       [&](CArchiveFieldReader& r) { return version(r) + ": " + tags(r); }, "version 1 level 1: KU@1 bs@2 @@3 "},
      {"version 5 is level 2", "Version=5\r\n@\r\n", version, "version 5 level 2"},
      {"version 9 is its own level", "Version=9\r\n@\r\n", version, "version 9 level 9"},
      {"texts trimmed on the left", "Version=6\r\ntx _\r\ntx __zwei\r\ntx drei_kurze_Worte\r\n@\r\n",
       [&](CArchiveFieldReader& r) { return token(r, text(1)); }, "[] [zwei] [drei kurze Worte] "},
      {"texts as they stand", "Version=6\r\ntx drei_kurze_Worte\r\n@\r\n",
       [&](CArchiveFieldReader& r) { return token(r, text(0)); }, "[drei kurze Worte] "},
      {"numbers take a comma, not a point", "Version=6\r\nnu 12,5\r\nnu 12.5\r\n@\r\n",
       [&](CArchiveFieldReader& r) { return token(r, number(-100)); }, "12.5 fails "},
      {"a number below the minimum is the minimum", "Version=6\r\nnu -3\r\n@\r\n",
       [&](CArchiveFieldReader& r) { return token(r, number(0)); }, "0 "},
      {"yes in either case, no word", "Version=6\r\nyn j\r\nyn J\r\nyn JA\r\n@\r\n",
       [&](CArchiveFieldReader& r) { return token(r, yes_no); }, "1 1 fails "},
      {"records without blank lines", "Version=6\r\nKU 1\r\nbs Tasse\r\n@\r\nKU 2\r\n@\r\n", tags,
       "KU@2 bs@3 @@4 KU@5 @@6 "},
      {"blank lines change only the line numbers", "Version=6\r\nKU 1\r\n\r\nbs Tasse\r\n@\r\n\r\nKU 2\r\n@\r\n", tags,
       "KU@2 bs@4 @@5 KU@7 @@8 "},
      {"a code alone keeps the type and provider read before", "Version=6\r\nUT U A0 0012345\r\nUT 0012346\r\n", keys,
       "U A0 0012345|U A0 0012346|"},
      {"a recipe code takes category and group", "Version=6\r\nPR RA0\r\nRG 1\r\nRR 00042\r\n", keys,
       "no key|no key|R A0 0100042|"},
      {"a line of 9000 characters is one line", "Version=6\r\ntx " + long_notes + "\r\n@\r\n",
       [&](CArchiveFieldReader& r) {
         // Gives the length and a word instead of the text, so that a failure does not print 9000
         // characters.
         return token(r, [](CArchiveFieldReader& line) {
           CString value;
           line.GetString(value, 0, 20000, nullptr, 0);
           return std::to_string(value.GetLength()) + (value.str() == std::string(9000, 'x') ? " x" : " other");
         });
       },
       "9000 x "},
  };
  for (const Case& c : cases) {
    // A new reader for each case, gone before the next part is written over the same file; neither
    // version nor line number passes from case to case.
    CArchiveFieldReader reader;
    ASSERT_EQ(1, reader.Open(WriteTextPart(c.part).c_str())) << c.what;
    EXPECT_EQ(c.seen, c.read(reader)) << c.what;
  }
}

TEST_F(ReaderFixture, LinesAcrossTheReadBlocksComeWholeWithTheirPositions) {
  // Lines of 8,000 characters, one of them across the end of the reader's first 64 KiB block, one whose CR
  // ends the second block with its LF in the third, a lone CR kept, and a last line without its LF.
  const std::size_t block = 1 << 16;
  const std::string first = "Version=6\r\n";
  std::string part = first;
  std::vector<std::string> lines;
  // Each line has 3 + 7995 + 2 = 8000 bytes. Behind the 11 bytes of the version line sixteen of
  // them fit, up to byte 128011; the ninth runs from 64011 to 72011 and so crosses the first
  // block's end at 65536.
  while (part.size() + 8000 < 2 * block)
    lines.push_back("ll " + std::string(8000 - 5, 'x') + "\r\n"), part += lines.back();
  // The length is worked out from what is left: 131072 - 128011 - 4 = 3057 letters, which puts the
  // CR on the last byte of the second block and the LF on the first of the third. The assertion
  // below guards this if the lengths above are changed.
  lines.push_back("cr " + std::string(2 * block - part.size() - 4, 'y') + "\r\n");
  part += lines.back();
  ASSERT_EQ('\n', part[2 * block]);
  for (const char* line : {"cc z\rz\r\n", "dd end"}) lines.push_back(line), part += line;
  Open(part);
  EXPECT_EQ(6, reader.m_version);
  EXPECT_EQ(static_cast<LONG>(part.size()), reader.m_size);
  std::size_t end = first.size();
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 2) + " ending at " + std::to_string(end + line.size()));
    CString tag, rest;
    ASSERT_EQ(1, reader.GetLine(tag));
    EXPECT_EQ(line.substr(0, 2), tag.str());
    end += line.size();
    // The position is the end of the line just given out, its CR and LF included, and not how far
    // the reader has filled its block.
    EXPECT_EQ(static_cast<LONG>(end), reader.m_position);
    ASSERT_EQ(1, reader.GetString(rest, 0, -1, nullptr, 0));
    // The tag and its blank take 3 bytes, CR and LF 2 more; the last line has no line end, so just
    // the 3 are taken off.
    const std::size_t length = line.ends_with("\r\n") ? line.size() - 5 : line.size() - 3;
    EXPECT_EQ(line.substr(3, length), rest.str());
  }
  CString tag;
  EXPECT_EQ(0, reader.GetLine(tag));
  // The version line adds one to the lines read, and the failed call at the end adds nothing.
  EXPECT_EQ(static_cast<LONG>(lines.size() + 1), reader.m_line);
}

// Numbers of every shape read as strtod reads their point form, to the bit and the sign of a zero; the
// sets of characters a Get allows, asked in turn on one line, refuse what they refused, and a text is
// checked with its "_" as blanks after it is trimmed and cut.
TEST(ArchiveTextPart, TokensOfEveryShapeAreTakenOrRefusedByTheirCharacters) {
  // Covers what a shortcut for short numbers could get wrong: 9007199254740993 lies between two
  // doubles and has to be rounded, leading and trailing zeros make a token long without making it
  // precise, and some tokens have no digit on one side of the comma or none at all.
  const char* numbers[] = {"0",
                           "-0",
                           "00",
                           "-0,0",
                           "5,",
                           ",5",
                           "-,5",
                           ",",
                           "-",
                           "1,5,3",
                           "5-",
                           "--2",
                           "0,1",
                           "0,3",
                           "2,675",
                           "4,35",
                           "-99,95",
                           "999999999999999",
                           "9999999999999999",
                           "9007199254740993",
                           "123456789012345,6",
                           "000000000000000000012,5",
                           "0,0000000000000000000001",
                           "0,00000000000000000000001",
                           "1,0000000000000000000000000001",
                           "0000123,4560000000000000000"};
  std::string part = "Version=6\r\n";
  for (const char* number : numbers) part += std::string("nu ") + number + "\r\n";
  part +=
      "cs 12 AB_1 7 A0 1,5.3 12a\r\n"
      "st A_B A_B ABX __A AB \xC4_ x\r\n"
      "nl A";
  // Added as a single character, because a string literal given to += would end at its zero byte.
  part += '\0';
  part += "B\r\n";
  part += "rl  a\tb  \r\nxx\r\nxx a\r";
  CArchiveFieldReader reader;
  ASSERT_EQ(1, reader.Open(WriteTextPart(part).c_str()));
  CString tag, text;
  for (const char* number : numbers) {
    std::string point = number;
    for (char& c : point)
      if (c == ',') c = '.';
    const double expected = std::strtod(point.c_str(), nullptr);
    double value = 7;
    ASSERT_EQ(1, reader.GetLine(tag));
    ASSERT_EQ(1, reader.GetNumber(value, -1e300, 1e300)) << number;
    EXPECT_EQ(expected, value) << number;
    // 0 and -0 compare as equal, so the sign of "-0" and "-0,0" needs a check of its own.
    EXPECT_EQ(std::signbit(expected), std::signbit(value)) << number;
  }
  constexpr const char* kCodes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
  ASSERT_EQ(1, reader.GetLine(tag));
  double value = 0;
  EXPECT_EQ(1, reader.GetNumber("1234567890,", value, 0, 100));
  EXPECT_EQ(12, value);
  // The "_" has become a blank by the time the set is asked, and the set has no blank. The error
  // text still shows the token as it stands in the file.
  EXPECT_EQ(0, reader.GetString(text, 1, 4, kCodes, 0));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Syntaxfehler bei AB_1"));
  EXPECT_EQ(1, reader.GetNumber("1234567890,", value, 0, 100));
  EXPECT_EQ(1, reader.GetString(text, 1, 2, kCodes, 2));
  EXPECT_EQ("A0", text.str());
  // With the point in the set the token passes the check, and the number then ends at the second
  // separator: "1,5.3" is 1.5.
  EXPECT_EQ(1, reader.GetNumber("1234567890,.", value, 0, 100));
  EXPECT_EQ(1.5, value);
  EXPECT_EQ(0, reader.GetNumber("1234567890,", value, 0, 100));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Syntaxfehler bei 12a"));

  ASSERT_EQ(1, reader.GetLine(tag));
  EXPECT_EQ(1, reader.GetString(text, 1, -1, "AB ", 0));
  EXPECT_EQ("A B", text.str());
  EXPECT_EQ(0, reader.GetString(text, 1, -1, "AB", 0));
  // A refused text is still handed out, converted, unlike a refused number, which becomes 0.
  EXPECT_EQ("A B", text.str());
  EXPECT_EQ(1, reader.GetString(text, 1, 2, "AB", 0)) << "cut before it is checked";
  EXPECT_EQ("AB", text.str());
  EXPECT_EQ(1, reader.GetString(text, 1, -1, "A", 1)) << "trimmed before it is checked";
  EXPECT_EQ(0, reader.GetString(text, 1, -1, "AB", 3)) << "too short";
  // The set may hold bytes above 127; without trimming, the blank made from the "_" at the end
  // stays and has to be in the set too.
  EXPECT_EQ(1, reader.GetString(text, 0, -1, "\xC4 ", 0));
  EXPECT_EQ("\xC4 ", text.str());
  EXPECT_EQ(0, reader.GetString(text, 0, -1, "\xC4 ", 0));

  ASSERT_EQ(1, reader.GetLine(tag));
  // A search with strchr would find the zero that ends the set and let the byte pass. The length
  // of 3 below shows that the text is not cut short at the zero either.
  EXPECT_EQ(0, reader.GetString(text, 0, -1, "AB", 0)) << "a zero byte is no character of a set";
  EXPECT_EQ(3, text.GetLength());

  ASSERT_EQ(1, reader.GetLine(tag));
  EXPECT_EQ("rl", tag.str());
  // Just the one blank behind the tag is taken off here, while RestOfLine also skips the further
  // blanks before the next token. Tabs and blanks at the end stay in both.
  EXPECT_EQ(" a\tb  ", reader.RestAfterFirstToken().str());
  EXPECT_EQ("a\tb  ", reader.RestOfLine().str());
  EXPECT_EQ(1, reader.GetString(text, 0, -1, nullptr, 0));
  EXPECT_EQ("b  ", reader.RestOfLine().str());
  EXPECT_EQ(1, reader.GetString(text, 0, -1, nullptr, 0));
  EXPECT_EQ("", reader.RestOfLine().str());
  // A line with nothing but its tag gives two empty rests, with nothing left over from the line
  // before.
  ASSERT_EQ(1, reader.GetLine(tag));
  EXPECT_EQ("", reader.RestAfterFirstToken().str());
  EXPECT_EQ("", reader.RestOfLine().str());
  ASSERT_EQ(1, reader.GetLine(tag));
  EXPECT_EQ(1, reader.GetString(text, 0, -1, nullptr, 0));
  EXPECT_EQ("a\r", text.str()) << "a CR without its LF at the end stays";
  EXPECT_EQ(0, reader.GetLine(tag));
}
