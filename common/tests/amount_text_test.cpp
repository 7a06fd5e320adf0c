/*
 * Checks by table how an amount written as text falls into number and unit, and how a unit is
 * brought to one spelling with a factor for its prefix. Both functions hand results back through
 * their arguments, so every row first fills these with values that must be overwritten. A failing
 * row prints its input.
 */
#include "common/text/amount_text.h"

#include <gtest/gtest.h>

#include "framework/ansi_literal.h"

TEST(AmountText, SplitsNumberFromUnit) {
  struct Case {
    const char* text;
    const char* number;
    const char* unit;
  };
  // Blanks between sign and digits are dropped: "- 2,5\tBE " gives "-2,5". A leading plus vanishes
  // altogether.
  const Case cases[] = {
      {"-12,5 mg", "-12,5", "mg"},
      {"3.5.1", "3.5", ".1"},
      {"100", "100", ""},
      {"mg", "mg", "mg"},
      {" \t\r\n ", "", ""},
      {"", "", ""},
      {"+ 7 g", "7", "g"},
      {"- 2,5\tBE ", "-2,5", "BE"},
      {"30 µg"_ansi, "30", "µg"_ansi},
      {",5g", ",5", "g"},
      {"-mg", "-mg", "mg"},  // no number: the whole rest both times, the minus kept on the number
      {"-", "-", ""},
  };
  for (const Case& c : cases) {
    CString number = "old", unit = "old";
    SplitValueAndUnit(c.text, number, unit);
    EXPECT_STREQ(c.number, number.c_str()) << c.text;
    EXPECT_STREQ(c.unit, unit.c_str()) << c.text;
  }
}

TEST(AmountText, ParsesUnitsWithTheirPrefixFactor) {
  struct Case {
    const char* unit;
    const char* nutrient_code;
    BOOL accepted;
    const char* normal;
    double factor;
  };
  // BE matches in either case, but "G" is refused. An empty unit becomes BE for the code GKB and g
  // otherwise, also for a null code.
  const Case cases[] = {
      {"mg", "ZE", 1, "mg", 1e-3},
      {"myg", "ZE", 1, "µg"_ansi, 1e-6},
      {"ug", "ZE", 1, "µg"_ansi, 1e-6},
      {"µg"_ansi, "ZE", 1, "µg"_ansi, 1e-6},
      {"ng", "ZE", 1, "ng", 1e-9},
      {"kg", "ZE", 1, "kg", 1e3},  // a kilogram is a thousand grams
      {" g ", "ZE", 1, "g", 1},
      {"be", "ZE", 1, "BE", 1},
      {"bE", "ZE", 1, "BE", 1},
      {"b", "ZE", 1, "BE", 1},
      {"B", "ZE", 1, "BE", 1},
      {"m BE", "ZE", 1, "mBE", 1e-3},
      {"", "gkb", 1, "BE", 1},
      {"", "GKB", 1, "BE", 1},
      {"", "ZE", 1, "g", 1},
      {"", nullptr, 1, "g", 1},
      {"m", "ZE", 1, "mg", 1e-3},
      {"k", "GKB", 1, "kBE", 1e3},
      {"ml", "ZE", 0, "", 1e-3},
      {"G", "ZE", 0, "", 1},
      {"kcal", "ZE", 0, "", 1e3},
  };
  for (const Case& c : cases) {
    CString unit = c.unit;
    double factor = -1;
    EXPECT_EQ(c.accepted, ParseAmountUnit(unit, factor, c.nutrient_code)) << c.unit;
    EXPECT_STREQ(c.normal, unit.c_str()) << c.unit;
    // Refused units set the factor too: "ml" empties the text yet yields 1e-3 from its prefix.
    EXPECT_DOUBLE_EQ(c.factor, factor) << c.unit;
  }
}
