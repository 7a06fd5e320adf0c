/*
 * Checks how amounts with units become text and are read back. Formatting picks a prefix and
 * rounds to significant digits, while setting a unit strips its prefix and scales the value to
 * match, so the order of setting value and unit matters. Parsing combines both: it keeps the
 * number as entered and the value in the unit without prefix. The query that chooses the energy
 * unit is shared by all quantities, so the test that sets it clears it again.
 */
#include "common/numbers/quantity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/ansi_literal.h"

namespace {

std::string Formatted(double value, const char* unit, char decimal = ',', int digits = 3, int drop_zeros = 1,
                      int size = 32) {
  CQuantity quantity(decimal, digits, drop_zeros);
  quantity.m_value = value;
  double keep = quantity.m_value;
  quantity.SetUnit(unit);
  quantity.m_value = keep;  // the value is already in the unit without prefix
  char out[64] = "untouched";
  return quantity.Format(out, size);
}

struct FormatCase {
  double value;
  const char* unit;
  char decimal;
  const char* expected;
};

// The prefix aims at a short number: 0.0125 g becomes 12,5 mg, but 0.25 g stays as it is. Units
// such as BE and % take no prefix, and negative or vanishingly small values are shown as 0.
TEST(QuantityTest, FormatPicksThePrefixThatReadsBest) {
  const FormatCase cases[] = {
      {0.0125, "g", ',', "12,5 mg"},
      {0.0125, "g", '.', "12.5 mg"},
      {1500, "g", ',', "1,5 kg"},
      {1500, "g", '.', "1.5 kg"},
      {2000000, "g", ',', "2 t"},
      {2000, "cal", ',', "2 kcal"},
      {1500, "BE", ',', "1500 BE"},
      {25, "%", ',', "25 %"},
      {1e-22, "g", ',', "0 g"},
      {-5, "g", ',', "0 g"},
      {0, "", ',', "0"},
      {0.0000025, "g", ',', "2,5 \xB5g"},
      {3.2e-9, "g", '.', "3.2 ng"},
      {4.5e9, "g", ',', "4,5 Gg"},
      {7e12, "J", ',', "7000000000 kJ"},
      {0.25, "g", ',', "0,25 g"},
      {1, "g", '.', "1 g"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Formatted(c.value, c.unit, c.decimal), c.expected) << c.value << " " << c.unit;
}

// The size includes the terminator: "12,5 mg" has 7 characters and fits into 8 bytes, while 7
// bytes are filled with six # signs. A text that does not fit is thus never cut to a wrong number.
// With a size of 1 the buffer is left untouched.
TEST(QuantityTest, FormatKeepsZerosWithoutDropAndFillsASmallBuffer) {
  EXPECT_EQ(Formatted(1.5, "g", ',', 4, 0), "1,500 g");
  EXPECT_EQ(Formatted(123456, "", ',', 6, 1, 5), "####");
  EXPECT_EQ(Formatted(0.0125, "g", ',', 3, 1, 8), "12,5 mg");
  EXPECT_EQ(Formatted(0.0125, "g", ',', 3, 1, 7), "######");

  CQuantity quantity(',', 3, 1);
  quantity.m_value = 1;
  char out[8] = "keep";
  quantity.Format(out, 1);
  EXPECT_STREQ(out, "keep");
}

// The significant digits are those of the double's exact value: a tie goes to the even digit, and up to
// thirty digits show the binary value's own.
TEST(QuantityTest, FormatRoundsTheDoublesExactValue) {
  struct Case {
    double value;
    int digits;
    int drop_zeros;
    const char* expected;
  };
  // 0.125 and 2.5 are exact in binary and therefore true ties, which go to 0,12 and 2. 1.005 is
  // stored slightly below its decimal value, so three digits give 1,00 and not 1,01.
  const Case cases[] = {
      {0.125, 2, 1, "0,12"},
      {2.5, 1, 1, "2"},
      {3.5, 1, 1, "4"},
      {1.005, 3, 0, "1,00"},
      {0.1, 17, 1, "0,10000000000000001"},
      {1.0 / 3, 30, 1, "0,333333333333333314829616256247"},
      {987654.321, 9, 1, "987654,321"},
      {1e21, 2, 1, "1000000000000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Formatted(c.value, "", ',', c.digits, c.drop_zeros, 40), c.expected) << c.value << " " << c.digits;
}

TEST(QuantityTest, JouleUnitsLoseTheSmallPrefixesForGood) {
  CQuantity quantity(',', 3, 1);
  quantity.SetUnit("J");
  quantity.m_value = 0.5;
  char out[32];
  EXPECT_STREQ(quantity.Format(out, 32), "0,5 J");
  // 192 is 64 + 128, the flags for no prefix and for kilo. Formatting has removed the others from
  // the object itself, which is why 0.5 J is not shown in mJ.
  EXPECT_EQ(quantity.m_allowed, DWORD(192));
}

// The value is multiplied by the prefix and the unit kept without it: 12.5 with "mg" becomes
// 0.0125 with "g". The two letters my also stand for micro. In the alphabet case the a is read as
// a prefix and the remainder is cut to 21 characters.
TEST(QuantityTest, SetUnitReadsAPrefixAndScalesTheValue) {
  struct Case {
    const char* unit;
    double factor;
    const char* stored;
  } cases[] = {
      {"mg", 1e-3, "g"},
      {"kcal", 1e3, "cal"},
      {"  \xB5g", 1e-6, "g"},
      {"ug", 1e-6, "g"},
      {"myg", 1e-6, "g"},
      {"g", 1, "g"},
      {"%", 1, "%"},
      {"BE", 1, "BE"},
      {"Kg", 1e3, "g"},
      {"Eg", 1e15, "g"},
      {nullptr, 1, ""},
      {"m\xE4q", 1e-3, "\xE4q"},
      {"abcdefghijklmnopqrstuvwxyz", 1e-18, "bcdefghijklmnopqrstuv"},
  };
  for (const Case& c : cases) {
    CQuantity quantity(',', 3, 1);
    quantity.m_value = 12.5;
    quantity.SetUnit(c.unit);
    EXPECT_DOUBLE_EQ(quantity.m_value, 12.5 * c.factor) << (c.unit ? c.unit : "null");
    EXPECT_STREQ(quantity.m_unit, c.stored);
    // Setting a unit leaves m_entered alone; it is parsing that fills it.
    EXPECT_DOUBLE_EQ(quantity.m_entered, 0);
  }
}

// Comma and point both start the decimals, whatever the constructor was given, and a second
// separator ends the number: "1.234,5 g" reads as 1.234. Text without a number gives 0 and becomes
// the unit.
TEST(QuantityTest, ParseReadsWhatFormatWrites) {
  struct Case {
    const char* text;
    double value;
    double entered;
    const char* unit;
  } cases[] = {
      {"12,5 mg", 0.0125, 12.5, "g"},
      {"12.5 mg", 0.0125, 12.5, "g"},
      {"2 t", 2, 2, "t"},
      {"1,5 kg", 1500, 1.5, "g"},
      {"  7\xB5g", 7e-6, 7, "g"},
      {"1.234,5 g", 1.234, 1.234, "g"},
      {"xyz", 0, 0, "xyz"},
      {"", 0, 0, ""},
      {"25 %", 25, 25, "%"},
  };
  for (const Case& c : cases) {
    CQuantity quantity('.', 3, 1);
    quantity.ParseNumber(c.text);
    EXPECT_DOUBLE_EQ(quantity.m_value, c.value) << c.text;
    EXPECT_DOUBLE_EQ(quantity.m_entered, c.entered) << c.text;
    EXPECT_STREQ(quantity.m_unit, c.unit) << c.text;
  }

  for (char decimal : {',', '.'}) {
    // None of these values has more than three significant digits, so formatting with three loses
    // nothing and the round trip can be held to a tight relative limit.
    for (double value : {0.0000042, 0.0125, 1.5, 1500.0, 2.5e6}) {
      CQuantity out(decimal, 3, 1);
      out.m_value = value;
      out.SetUnit(nullptr);
      std::strcpy(out.m_unit, "g");
      char text[32];
      out.Format(text, 32);
      CQuantity in(decimal, 3, 1);
      in.ParseNumber(text);
      if (std::string(text).ends_with(" t")) in.m_value *= 1e6;  // tonnes are written, not read
      EXPECT_NEAR(in.m_value, value, value * 1e-9) << text;
    }
  }
}

// The wanted prefix divides the value: 1 kg is 1000 g and 1000000 mg, and m_value is left in that
// prefix too. An empty or null unit asks for the value without prefix.
TEST(QuantityTest, ParseWithUnitExpressesTheValueInTheWantedPrefix) {
  CQuantity quantity('.', 3, 1);
  EXPECT_DOUBLE_EQ(quantity.ParseWithUnit("1 kg", "mg"), 1000000);
  EXPECT_DOUBLE_EQ(quantity.m_value, 1000000);
  EXPECT_DOUBLE_EQ(quantity.ParseWithUnit("250 mg", "g"), 0.25);
  EXPECT_DOUBLE_EQ(quantity.ParseWithUnit("250 mg", ""), 0.25);
  EXPECT_DOUBLE_EQ(quantity.ParseWithUnit("3 g", "myg"), 3000000);
  EXPECT_DOUBLE_EQ(quantity.ParseWithUnit("3 g", nullptr), 3);
}

// Each prefix has one bit, with 64 for none, so 3, which has two bits set, gives no letter.
// Capital K gets no flag of its own here, although UnitPrefixFactor takes it as 1000.
TEST(QuantityTest, PrefixFlagsAndLetters) {
  EXPECT_EQ(CQuantity::PrefixFlag("mg"), 32);
  EXPECT_EQ(CQuantity::PrefixFlag("\xB5g"), 16);
  EXPECT_EQ(CQuantity::PrefixFlag("ug"), 16);
  EXPECT_EQ(CQuantity::PrefixFlag("my"), 32);
  EXPECT_EQ(CQuantity::PrefixFlag("kJ"), 128);
  EXPECT_EQ(CQuantity::PrefixFlag("Kg"), 64);
  EXPECT_EQ(CQuantity::PrefixFlag("g"), 64);
  EXPECT_EQ(CQuantity::PrefixFlag(""), 64);
  EXPECT_EQ(CQuantity::PrefixFlag(nullptr), 64);
  EXPECT_EQ(CQuantity::PrefixFlag("E"), 2048);

  char out[2] = "x";
  EXPECT_EQ(CQuantity::PrefixChar(16, out), '\xB5');
  EXPECT_STREQ(out, "\xB5");
  EXPECT_EQ(CQuantity::PrefixChar(64, out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(CQuantity::PrefixChar(3), 0);
  EXPECT_EQ(CQuantity::PrefixChar(1024), 'T');

  EXPECT_DOUBLE_EQ(UnitPrefixFactor('c'), 0.01);
  EXPECT_DOUBLE_EQ(UnitPrefixFactor('E'), 1e15);
  EXPECT_DOUBLE_EQ(UnitPrefixFactor('\xB5'), 1e-6);
  EXPECT_DOUBLE_EQ(UnitPrefixFactor('K'), 1e3);
  EXPECT_DOUBLE_EQ(UnitPrefixFactor('g'), 1);
}

LONG CaloriesOn() { return 0x10000 | 1; }
// Not zero, but with its low bits clear, so a query that merely tests for non-zero would give the
// wrong unit.
LONG CaloriesOffInLowBits() { return 0x10000; }

// The unit is chosen anew on each output: the same object shows cal and then J without another
// SetUnit. The value is not converted, so 2000 appears as 2 kcal and as 2 kJ.
TEST(QuantityTest, LowerCaseJouleShowsTheOtherEnergyUnit) {
  CQuantity quantity(',', 3, 1);
  quantity.SetUnit("kj");
  quantity.m_value = 2000;
  char out[32];

  CQuantity::SetCalorieQuery(nullptr);
  EXPECT_STREQ(quantity.GetUnitText(), "cal");
  EXPECT_STREQ(quantity.Format(out, 32), "2 kcal");
  CQuantity::SetCalorieQuery(CaloriesOffInLowBits);
  EXPECT_STREQ(quantity.GetUnitText(), "cal");
  CQuantity::SetCalorieQuery(CaloriesOn);
  EXPECT_STREQ(quantity.GetUnitText(), "J");
  EXPECT_STREQ(quantity.Format(out, 32), "2 kJ");
  CQuantity::SetCalorieQuery(nullptr);
}

// Without a unit no prefix is used, and 1234.5 rounds to 1230. The minimum is compared with the
// value without prefix: 0,2 mg is 0.0002 g, below 0.001, and gives 0.
TEST(QuantityTest, FormattingEntryPoints) {
  char out[32];
  EXPECT_STREQ(FormatQuantity(out, 0.0125, ',', 3, 1), "0,0125");
  EXPECT_STREQ(FormatQuantity(out, 1234.5, '.', 3, 1), "1230");
  EXPECT_STREQ(FormatQuantityMin(out, 0.004, ',', 3, 0.005, 1), "0");
  EXPECT_STREQ(FormatQuantityMin(out, 0.006, ',', 3, 0.005, 1), "0,006");
  EXPECT_STREQ(FormatQuantityText(out, "1500 g", ',', 3, 0, 1), "1,5 kg");
  EXPECT_STREQ(FormatQuantityText(out, "0,2 mg", ',', 3, 0.001, 1), "0 g");
}

// A joule above the slash divides by 4.1868, one below it multiplies, and J/J cancels to 1. The
// longer text needs room for its terminator: "kcal" takes 5 bytes, so with 4 the unit stays kJ and
// the factor 1.
TEST(QuantityTest, ConvertJouleUnitToCalStaysInsideTheBuffer) {
  struct Case {
    const char* unit;
    std::size_t size;
    const char* expected;
    double factor;
  } cases[] = {
      {"kJ", 8, "kcal", 0.23884589662749595},
      {"mg/kJ", 16, "mg/kcal", 4.1868},
      {"kJ/100g", 16, "kcal/100g", 0.23884589662749595},
      {"J/J", 16, "cal/cal", 1},
      {"g", 8, "g", 1},
      {"kJ", 5, "kcal", 0.23884589662749595},
      {"kJ", 4, "kJ", 1},
      {"mg/kJ", 7, "mg/kJ", 1},
  };
  for (const Case& c : cases) {
    char buffer[32] = {};
    std::memset(buffer, '~', sizeof buffer);
    std::strcpy(buffer, c.unit);
    EXPECT_DOUBLE_EQ(ConvertJouleUnitToCal(buffer, c.size), c.factor) << c.unit << " " << c.size;
    EXPECT_STREQ(buffer, c.expected);
    // The filler from c.size onwards must be intact, which shows that nothing was written past the
    // stated size.
    for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '~') << c.unit << " " << c.size;
  }
  EXPECT_DOUBLE_EQ(JoulesToCalories(4.1868), 1);
  EXPECT_DOUBLE_EQ(CaloriesToJoules(1), 4.1868);
}

}  // namespace
