/*
 * Checks how numbers become text, how text becomes numbers and how an input field filters its
 * keys. The first tests compare tables of values with the exact text, digits or number expected.
 * The input tests go through Field, which changes its text as a key would, hands text and caret to
 * CheckNumberInput and keeps the caret for the next key, so a result depends on the keys before
 * it. TypeKeys takes its Field by value, so the cases of a table start from the same field.
 */
#include "common/numbers/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "common/numbers/c_number_conversion.h"
#include "common/numbers/format_number.h"

TEST(FormatNumber, WidthsDecimalsAndFlags) {
  struct Case {
    double value;
    int decimals;
    int width;
    UINT flags;
    const char* expected;
  };
  // The rows show the flags at work: 0x01 fills with zeros and 0x02 with blanks, both behind the
  // sign, 0x04 writes a comma, 0x40 a plus, and 0x80 drops trailing zeros. With 0x08 a text that
  // is too long keeps its right end, so -123456.78 at width 6 gives 456.78 and loses its sign;
  // with 0x10 it keeps its left end. A value that rounds to zero gets no minus, and negative
  // decimals give an empty text.
  const Case cases[] = {
      {1234.5678, 2, 10, 0x01, "0001234.57"},
      {1234.5678, 2, 10, 0x01 | 0x04, "0001234,57"},
      {1234.5678, 2, 10, 0x02, "   1234.57"},
      {1234.5678, 2, 0, 0, "1234.57"},
      {0.005, 3, 0, 0, "0.005"},
      {0.005, 2, 0, 0, "0.01"},
      {0.004, 2, 0, 0, "0.00"},
      {2.5, 3, 0, 0x80, "2.5"},
      {2.0, 3, 0, 0x80, "2"},
      {0.0, 3, 0, 0x80, "0"},
      {123456.78, 2, 5, 0x08, "56.78"},
      {123456.78, 2, 2, 0x08, "78"},
      {-123456.78, 2, 6, 0x08, "456.78"},
      {123.0, 2, 8, 0x01 | 0x08, "00123.00"},
      {-3, 0, 4, 0x02, "-  3"},
      {-3, 0, 4, 0x01, "-003"},
      {3, 0, 4, 0x01 | 0x40, "+003"},
      {12345.0, 0, 3, 0x10, "123"},
      {-1.5, 1, 0, 0x40, "-1.5"},
      {7, 2, 0, 0x40, "+7.00"},
      {0, 0, 0, 0, "0"},
      {0.25, 1, 0, 0, "0.3"},
      {9.996, 2, 0, 0, "10.00"},
      {999.5, 0, 0, 0, "1000"},
      {-0.0, 2, 0, 0, "0.00"},
      {-0.001, 2, 0, 0, "0.00"},
      {-0.0, 2, 0, 0x40, "+0.00"},
      {-0.004, 0, 0, 0x80, "0"},
      {1.5, -1, 0, 0, ""},
      {0.1, 16, 0, 0x80, "0.1"},
      {1e30, 0, 0, 0, "1000000000000000000000000000000"},
      {1e30, 2, 0, 0x80, "1000000000000000000000000000000"},
      {-2e30, 1, 0, 0, "-2000000000000000000000000000000.0"},
      {1.7976931348623157e308, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    const CString text = FormatNumber(c.value, c.decimals, c.width, c.flags);
    // The largest double has 309 digits before the point. Behind its first 17 digits zeros are
    // expected, not the exact binary value, so the check takes 17 digits and three zeros.
    if (c.expected == nullptr) {
      EXPECT_EQ(309, text.GetLength());
      EXPECT_EQ(0, std::strncmp(text.c_str(), "17976931348623157000", 20));
      continue;
    }
    EXPECT_STREQ(c.expected, text.c_str()) << c.value << " " << c.decimals << " " << c.width << " " << c.flags;
  }
}

TEST(FormatNumber, HalfStepsRoundAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // 2.5 and 0.125 are exact in binary, so they are true halves and go away from zero, where
  // rounding to even would give 2 and 0.12. 1.005 is stored slightly below its decimal text and
  // becomes 1.00.
  const Case cases[] = {{0.5, 0, "1"},    {1.5, 0, "2"},       {2.5, 0, "3"},      {-0.5, 0, "-1"},
                        {-2.5, 0, "-3"},  {0.125, 2, "0.13"},  {0.375, 2, "0.38"}, {1.005, 2, "1.00"},
                        {0.45, 1, "0.5"}, {-0.125, 2, "-0.13"}};
  for (const Case& c : cases) EXPECT_STREQ(c.expected, FormatNumber(c.value, c.decimals).c_str()) << c.value;
}

TEST(FormatNumber, BufferFormIsBoundedBySize) {
  char small[6];
  std::memset(small, 'X', sizeof small);
  FormatNumber(small, 1234.5678, 2, 0, 0);
  EXPECT_STREQ("1234.", small);
  // With 0x20 no terminator is written and the digits may fill the array to its end. The bytes are
  // compared by count, as a string comparison would run past them.
  char exact[4] = {'X', 'X', 'X', 'X'};
  FormatNumber(exact, sizeof exact, 12345.0, 0, 0, 0x20);
  EXPECT_EQ(0, std::memcmp(exact, "1234", 4));
  char nine[9] = {'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'};
  FormatNumber(nine, 3, 2.5, 1, 0, 0x20);
  EXPECT_EQ(0, std::memcmp(nine, "2.5XXXXXX", 9));
  char huge[40];
  FormatNumber(huge, 1e300, 0, 0, 0);
  EXPECT_EQ(39u, std::strlen(huge));
}

TEST(NumberConversion, DigitsLikeTheRunTime) {
  const DecimalDigits f = FcvtDigits(1234.5678, 2);
  EXPECT_EQ("123457", f.digits);
  EXPECT_EQ(4, f.decimal_point);
  EXPECT_FALSE(f.negative);
  const DecimalDigits small = FcvtDigits(0.005, 3);
  EXPECT_EQ("5", small.digits);
  EXPECT_EQ(-2, small.decimal_point);
  const DecimalDigits e = EcvtDigits(-1234.5678, 3);
  EXPECT_EQ("123", e.digits);
  EXPECT_EQ(4, e.decimal_point);
  EXPECT_TRUE(e.negative);
  // 9.99 at two digits rounds up to 10: the carry moves the point from 1 to 2 while the number of
  // digits stays two.
  const DecimalDigits carry = EcvtDigits(9.99, 2);
  EXPECT_EQ("10", carry.digits);
  EXPECT_EQ(2, carry.decimal_point);
  const DecimalDigits zero = EcvtDigits(0.0, 4);
  EXPECT_EQ("0000", zero.digits);
  EXPECT_EQ(0, zero.decimal_point);
}

TEST(NumberConversion, TextToNumbersStopAtTheFirstForeignCharacter) {
  struct Case {
    const char* text;
    double value;
    LONG integer;
  };
  // The two readers stop at different places: in 2e-1 the floating one takes the exponent and
  // gives 0.2, the integer one stops at the e and gives 2. A comma ends the number for both.
  // Integers beyond 32 bits stay at the nearest limit; the lower one is written as a difference
  // because 2147483648 does not fit a 32-bit int.
  const Case cases[] = {
      {"12.5", 12.5, 12},
      {"12,5", 12.0, 12},
      {"  -3.25e2x", -325.0, -3},
      {"+.5", 0.5, 0},
      {"1.", 1.0, 1},
      {"abc", 0.0, 0},
      {"", 0.0, 0},
      {"-", 0.0, 0},
      {"1e", 1.0, 1},
      {"2e-1", 0.2, 2},
      {"99999999999", 99999999999.0, 2147483647},
      {"-99999999999", -99999999999.0, -2147483647 - 1},
      {"1e400", HUGE_VAL, 1},
      {"1e-400", 0.0, 1},
      {"\t7 8", 7.0, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, TextToDouble(c.text)) << c.text;
    EXPECT_EQ(c.integer, TextToLong(c.text)) << c.text;
  }
}

TEST(NumberConversion, ProcessLocaleChangesNothing) {
  // setlocale returns null and changes nothing where a locale is not installed. With neither
  // spelling present, the checks run in the locale already set.
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (german == nullptr) german = std::setlocale(LC_NUMERIC, "de_DE");
  EXPECT_EQ(2.5, TextToDouble("2.5"));
  EXPECT_STREQ("2.50", FormatNumber(2.5, 2).c_str());
  // The locale belongs to the whole process, so later tests need it set back.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberFormat, SettersAndWidth) {
  CNumberFormat format;
  format.SetIntDec(12, 3);
  EXPECT_EQ(10, format.max_length);
  EXPECT_EQ(3, format.decimals);
  EXPECT_EQ(CNumberFormat::kDecimal, format.kind);
  EXPECT_EQ(14, format.TotalWidth());
  format.SetIntDec(4, 0);
  EXPECT_EQ(CNumberFormat::kInteger, format.kind);
  EXPECT_EQ(4, format.TotalWidth());
  format.SetDigits(3, 2);
  // SetDigits also fills last_text, the text a refused input can go back to, which is why the key
  // tests empty it first.
  EXPECT_STREQ("0,0", format.last_text.c_str());
  format.SetDigits(0, 0);
  EXPECT_EQ(CNumberFormat::kText, format.kind);
  EXPECT_EQ(CNumberFormat::kUnlimited, format.max_length);
  format.Set(1, "AB", "ABC", 0);
  EXPECT_EQ(CNumberFormat::kCharSet, format.kind);
  EXPECT_EQ(CNumberFormat::kUnlimited, format.max_length);
  CNumberFormat copy(format);
  EXPECT_STREQ("ABC", copy.allowed_characters.c_str());
  const CNumberFormat text("start", "", 5);
  EXPECT_EQ(CNumberFormat::kText, text.kind);
  EXPECT_EQ(5, text.max_length);
}

namespace {

struct Field {
  CNumberFormat format;
  CString text;
  int caret = 0;
  BOOL sign_allowed = 0;

  // A key typed at the caret, then the field's check, as the edit control does it.
  void Type(char key) {
    text.Insert(caret, key);
    ++caret;
    Apply();
  }
  void Backspace() {
    if (caret == 0) return;
    text.Delete(caret - 1);
    --caret;
    Apply();
  }
  void Paste(const char* pasted) {
    text.Insert(caret, pasted);
    caret += int(std::strlen(pasted));
    Apply();
  }
  void Apply() {
    const int result = CheckNumberInput(format, text, caret, sign_allowed);
    // A negative result leaves the caret where the key put it.
    if (result >= 0) caret = result;
    format.last_caret = caret;
  }
};

struct KeyCase {
  const char* keys;  // '<' is a backspace
  const char* text;
  int caret;
};

void TypeKeys(Field field, const KeyCase& c) {
  for (const char* k = c.keys; *k; ++k) {
    if (*k == '<')
      field.Backspace();
    else
      field.Type(*k);
  }
  EXPECT_STREQ(c.text, field.text.c_str()) << c.keys;
  EXPECT_EQ(c.caret, field.caret) << c.keys;
}

}  // namespace

TEST(NumberInput, TextFieldKeyByKey) {
  Field field;
  field.format = CNumberFormat("", "", 5);
  const KeyCase cases[] = {
      {"abcde", "abcde", 5}, {"abcdef", "abcde", 5},  // the sixth key is taken back
      {"a_b", "ab", 2},      {"a\tb", "ab", 2},      {"ab<c", "ac", 2},
  };
  for (const KeyCase& c : cases) TypeKeys(field, c);
  // Eight characters behind the x make nine. The text is cut to five, and the caret returns to 1,
  // where it stood before the paste.
  Field paste = field;
  paste.Type('x');
  paste.Paste("12345678");
  EXPECT_STREQ("x1234", paste.text.c_str());
  EXPECT_EQ(1, paste.caret);
}

TEST(NumberInput, CharacterSetFieldKeyByKey) {
  Field field;
  // The leading 1 turns typed letters into capitals, so an a is accepted although the set holds
  // only A.
  field.format.Set(1, "", "ABC12", 4);
  const KeyCase cases[] = {
      {"abc", "ABC", 3},
      {"a1x", "A1", 2},
      {"a9b", "AB", 2},
      {"abcab", "ABCA", 4},
  };
  for (const KeyCase& c : cases) TypeKeys(field, c);
}

// Where only capitals may stand, an umlaut is written as a German reader writes it; a set that holds the
// umlaut keeps it, one without the letters removes it. A removal is reported, a spelling is not.
TEST(NumberInput, UmlautsAreSpelledOutWhereTheSetHoldsTheirLetters) {
  struct Case {
    BOOL upper;
    const char* allowed;
    const char* keys;
    const char* text;
    int caret;
    BOOL refused;
  };
  // A spelling takes two places: FRUEHST has seven letters, so of the second UE only the U fits
  // into eight. Running into the length is not reported as refused, unlike a character the set
  // does not hold. The literal of that row is split because the C after \xFC would be read as
  // another hex digit.
  const Case cases[] = {
      {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "s\xFC\xDF", "SUESS", 5, 0},
      {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\xC4pfel", "AEPFEL", 6, 0},
      {0, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", "\xFC\xDC", "ueUE", 4, 0},
      {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       "FR\xFC"
       "HST\xFC"
       "CK",
       "FRUEHSTU", 8, 0},
      {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xDC", "\xDC", "\xDC", 1, 0},
      {1, "0123456789", "1\xFC", "1", 1, 1},
      {1, "ABC", "a-", "A", 1, 1},
  };
  for (const Case& c : cases) {
    Field field;
    field.format.Set(c.upper, "", c.allowed, 8);
    BOOL refused = 0;
    for (const char* k = c.keys; *k; ++k) {
      field.Type(*k);
      refused |= field.format.refused;
    }
    EXPECT_STREQ(c.text, field.text.c_str()) << c.keys;
    EXPECT_EQ(c.caret, field.caret) << c.keys;
    EXPECT_EQ(c.refused, refused) << c.keys;
  }
}

TEST(NumberInput, ACharacterSetIsDescribedByItsRunsAndItsNamedCharacters) {
  // A long run becomes one range, while the pairs 01 and AB are named singly. Comma and blank are
  // named after the letters, although they stand before them in the set.
  const struct {
    const char* allowed;
    BOOL upper;
    const char* described;
  } cases[] = {
      {"0123456789", 0, "0 bis 9"},
      {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1,
       "0 bis 9 und A bis Z; Umlaute werden ausgeschrieben (\xDC als UE, \xDF als SS)"},
      {"01AB", 0, "0, 1, A und B"},
      {"0123456789, gmny\xB5", 0, "0 bis 9, g, m, n, y, Komma, Leerzeichen und \xB5"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.described, DescribeCharacterSet(c.allowed, c.upper).c_str()) << c.allowed;
}

TEST(NumberInput, IntegerFieldKeyByKey) {
  Field field;
  field.format.SetDigits(3, 0);
  field.format.last_text = "";
  const KeyCase cases[] = {
      {"123", "123", 3}, {"1234", "123", 3}, {"1a2", "12", 2}, {"1,2", "12", 2}, {"-5", "5", 1}, {"12<", "1", 1},
  };
  for (const KeyCase& c : cases) TypeKeys(field, c);
  Field negative = field;
  negative.sign_allowed = 1;
  TypeKeys(negative, {"-12", "-12", 3});
  TypeKeys(negative, {"-123", "-123", 4});
  TypeKeys(negative, {"-1234", "-123", 4});
  TypeKeys(negative, {"-0", "-0", 2});  // the sign may be typed first
}

TEST(NumberInput, DecimalFieldKeyByKey) {
  Field field;
  field.format.SetDigits(3, 2);
  field.format.last_text = "";
  const KeyCase cases[] = {
      {"12,5", "12,5", 4},  {"1.25", "1.25", 4}, {"12,345", "12,34", 5},  // a third decimal is refused
      {"1234", "123", 3},                                                 // a fourth integer digit reverts
      {"12,5,", "12,5", 4},                                               // a second separator restores the last text
      {"12,3.", "12,3", 4}, {"1x2", "12", 2},    {"12,5<<", "12", 2},     // the separator deleted: the integer rule
  };
  for (const KeyCase& c : cases) TypeKeys(field, c);
  Field typed = field;
  for (char k : std::string("123,45")) typed.Type(k);
  // The separator right after the integer digits is deleted: the fraction digits do not fit.
  typed.caret = 4;
  // The comma goes and 12345 is left, five digits where three may stand. Here the text is cut to
  // its first three digits and not set back to 123,45.
  typed.Backspace();
  EXPECT_STREQ("123", typed.text.c_str());
  EXPECT_EQ(3, typed.caret);
  Field negative = field;
  negative.sign_allowed = 1;
  TypeKeys(negative, {"-1,5", "-1,5", 4});
  TypeKeys(negative, {"-0,0", "-0,0", 4});
}

TEST(NumberInput, SignHelpers) {
  EXPECT_TRUE(IsNegativeText("-1", 1));
  EXPECT_FALSE(IsNegativeText("-1", 0));
  EXPECT_FALSE(IsNegativeText("", 1));
  struct Case {
    const char* text;
    BOOL negative;
    const char* expected;
  };
  // The minus comes back only before a value other than zero, so 0,0 and the empty text stay as
  // they are even with the flag set.
  const Case cases[] = {{"12", 1, "-12"}, {"0,5", 1, "-0,5"}, {"0,0", 1, "0,0"},
                        {"0", 1, "0"},    {"", 1, ""},        {"12", 0, "12"}};
  for (const Case& c : cases) {
    CString text = c.text;
    RestoreMinusSign(text, c.negative);
    EXPECT_STREQ(c.expected, text.c_str()) << c.text;
  }
}
