/*
 * Drives the amount checker with single keys, whole texts and readings, and compares the result,
 * the rewritten text, the caret and the changed flag with tables of cases. The hooks and the
 * calorie query live outside the checker object, so the tests that set them put the defaults back
 * before they end; otherwise later tests would run with another decimal character or unit. The
 * last tests cover splitting an amount into number and unit and normalizing the unit.
 */
#include "common/numbers/test_string.h"

#include <gtest/gtest.h>

#include <string>

#include "common/numbers/quantity.h"
#include "framework/ansi_literal.h"
#include "win/interaction.h"

namespace {

enum Checker { kPlain, kCalories, kRange, kRangeWithC, kNegative };

// The arguments are the keep-zero flag, fraction digits, integer digits, prefix letters, unit,
// maximum and minimum. The plain checker therefore takes "1234" and "12,34" but no further digit.
// With -1 the fraction has no limit of its own and the 5 counts all digits, so "1,2345" is full.
CTestString MakeChecker(Checker kind) {
  switch (kind) {
    case kCalories: {
      CTestString checker(0, -1, 5, "k", "c");
      // The text written for the unit letter: typing c after "12 k" gives "12 kcal", and one
      // backspace at its end takes all of "cal" away.
      checker.SetUnitText("cal");
      return checker;
    }
    case kRange:
      return CTestString(0, 1, 5, "mk", "g", 100, 0);
    // With c among the prefixes, a digit that breaks the maximum of 100 can still be taken: "100"
    // and 1 become "1001 cg", which is 10,01 g. With m and k the same key is refused.
    case kRangeWithC:
      return CTestString(0, 1, 5, "ck", "g", 100, 0);
    case kNegative:
      return CTestString(0, 1, 5, "mk", "g", 100, -50);
    case kPlain:
      break;
  }
  return CTestString(0, 2, 4, "mk", "g");
}

TEST(CTestString, AcceptsOrRefusesEachKey) {
  // A result of 1 lets the key through and 0 holds it back. For a character that passes, text
  // already shows it inserted and both selection ends stand behind it, while changed stays false.
  // Where changed is true the checker has written the text itself, and the result is 0.
  struct Case {
    Checker checker;
    const char* text;
    int start, end;
    UINT key;
    int result;
    const char* after;
    int caret_after;
    bool changed;
  };
  const UINT bs = CTestString::kBackspace;
  // A blank or a unit letter needs a digit before it, and a prefix has to come before the unit.
  // "12 mg" refuses k because it has a prefix already; "10" refuses k within the range because 10
  // kg are 10000 g, above 100. Key 3 passes as a control code, 127 does not.
  const Case cases[] = {
      // digits, integer and fraction digits
      {kPlain, "", 0, 0, '1', 1, "1", 1, false},
      {kPlain, "123", 3, 3, '4', 1, "1234", 4, false},
      {kPlain, "1234", 4, 4, '5', 0, "1234", 4, false},
      {kPlain, "12,3", 4, 4, '4', 1, "12,34", 5, false},
      {kPlain, "12,34", 5, 5, '5', 0, "12,34", 5, false},
      {kCalories, "12,3", 4, 4, '4', 1, "12,34", 5, false},  // any fraction digits after the separator
      {kCalories, "1,234", 5, 5, '5', 1, "1,2345", 6, false},
      {kCalories, "1,2345", 6, 6, '6', 0, "1,2345", 6, false},
      {kPlain, "12 g", 3, 3, '5', 0, "12 g", 3, false},  // after the blank
      {kPlain, "12 g", 0, 2, '5', 1, "5 g", 1, false},   // replaces the selection
      // separators, minus, blank
      {kPlain, "12", 2, 2, ',', 1, "12,", 3, false},
      {kPlain, "", 0, 0, '.', 1, ".", 1, false},
      {kPlain, "12,3", 4, 4, ',', 0, "12,3", 4, false},
      {kPlain, "12.3", 4, 4, ',', 0, "12.3", 4, false},
      {kPlain, "12", 2, 2, '-', 0, "12", 2, false},
      {kPlain, "12", 2, 2, ' ', 1, "12 ", 3, false},
      {kPlain, "", 0, 0, ' ', 0, "", 0, false},
      {kPlain, "12 ", 3, 3, ' ', 0, "12 ", 3, false},
      {kPlain, ",", 1, 1, ' ', 0, ",", 1, false},
      {kPlain, "12", 2, 2, 'x', 0, "12", 2, false},
      // unit and prefix letters
      {kPlain, "12 g", 3, 3, 'm', 1, "12 mg", 4, false},
      {kPlain, "12 g", 4, 4, 'g', 0, "12 g", 4, false},
      {kPlain, "12 g", 4, 4, 'm', 0, "12 g", 4, false},
      {kPlain, "12", 2, 2, 'm', 1, "12m", 3, false},
      {kPlain, "12 ", 3, 3, 'k', 1, "12 k", 4, false},
      {kPlain, "12 m", 4, 4, 'g', 1, "12 mg", 5, false},
      {kPlain, "12 mg", 4, 4, 'k', 0, "12 mg", 4, false},
      {kPlain, "", 0, 0, 'g', 0, "", 0, false},
      {kPlain, ",", 1, 1, 'g', 0, ",", 1, false},
      // control keys
      {kPlain, "12", 2, 2, 127, 0, "12", 2, false},
      {kPlain, "12", 2, 2, 3, 1, "12", 2, false},
      {kPlain, "12", 2, 2, bs, 1, "12", 2, false},  // the editor deletes
      // the unit text "cal"
      {kCalories, "12 k", 4, 4, 'c', 0, "12 kcal", 3, true},
      {kCalories, "12 kcal", 7, 7, bs, 0, "12 k", 4, true},
      {kCalories, "12", 2, 2, bs, 1, "12", 2, false},
      // limits
      {kRange, "10", 2, 2, '0', 1, "100", 3, false},
      {kRange, "100", 3, 3, '1', 0, "100", 3, false},
      {kRange, "10", 2, 2, 'k', 0, "10", 2, false},
      {kRangeWithC, "100", 3, 3, '1', 0, "1001 cg", 7, true},
      {kNegative, "", 0, 0, '-', 1, "-", 1, false},
      {kNegative, "-", 1, 1, '5', 1, "-5", 2, false},
      {kNegative, "-5", 0, 0, '-', 0, "-5", 0, false},
      {kNegative, "-50", 3, 3, '0', 0, "-50", 3, false},  // -500 is below the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(c.key));
    CTestString checker = MakeChecker(c.checker);
    CString text(c.text);
    int start = c.start, end = c.end;
    BOOL changed = FALSE;
    EXPECT_EQ(c.result, checker.TestInput(text, start, end, c.key, changed));
    EXPECT_EQ(CString(c.after), text);
    EXPECT_EQ(c.caret_after, start);
    EXPECT_EQ(c.caret_after, end);
    EXPECT_EQ(c.changed, changed != FALSE);
  }
}

TEST(CTestString, FillUpWritesTheCanonicalForm) {
  struct Case {
    BOOL keep_zero;
    const char* text;
    const char* after;
    BOOL changed;
  };
  // The result is 0 when nothing had to be written, the text being canonical or empty already.
  // Without keep_zero an amount of zero is emptied, which counts as a change. Leading zeros go and
  // a missing one is added: "0012" gives "12 g", ",5" gives "0,5 g".
  const Case cases[] = {
      {0, "12", "12 g", 1},    {0, "12g", "12 g", 1}, {0, "12m", "12 mg", 1},
      {0, "12 m", "12 mg", 1}, {0, "12 ", "12 g", 1}, {0, "12.5 mg", "12,5 mg", 1},
      {0, "0012", "12 g", 1},  {0, ",5", "0,5 g", 1}, {0, "12 mg", "12 mg", 0},
      {0, "0", "", 1},         {0, "0 g", "", 1},     {1, "0", "0 g", 1},
      {1, "0,5", "0,5 g", 1},  {0, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTestString checker(c.keep_zero, 2, 4, "mk", "g");
    CString text(c.text);
    EXPECT_EQ(c.changed, checker.FillUpTestString(text));
    EXPECT_EQ(CString(c.after), text);
  }
}

TEST(CTestString, ReadsAmountsWithTheirPrefix) {
  struct Case {
    const char* text;
    char default_prefix;
    double value;
  };
  // The value is relative to the default prefix, with '#' standing for none: "12 kg" read with m
  // is 12 * 1000 / 0.001 = 12e6, and "12 mg" read with m is 12.
  const Case cases[] = {
      {"12,5 mg", '#', 0.0125}, {"12 k", '#', 12000}, {"12 g", '#', 12},    {"", '#', 0},
      {"12 mg", 'm', 12},       {"1.5", '#', 1.5},    {"12 kg", 'm', 12e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTestString checker(0, 2, 4, "mk", "g");
    checker.SetDefaultPrefix(c.default_prefix);
    EXPECT_DOUBLE_EQ(c.value, checker.atof(c.text));
  }
  CTestString checker(0, 2, 4, "mk", "g");
  CString text("12 mg  ");
  // Besides giving the factor of the prefix, the call cuts the trailing blanks from the caller's
  // text.
  EXPECT_DOUBLE_EQ(0.001, checker.TrailingPrefixFactor(text));
  EXPECT_EQ(CString("12 mg"), text);
}

TEST(CTestString, DecimalCharacterAndNutrientRulesComeThroughHooks) {
  AmountCheckHooks hooks;
  hooks.decimal_char = [] { return '.'; };
  hooks.nutrient_prefix = [](const char* code) { return std::string(code) == "CA" ? 'm' : char(0); };
  // Finds its text only when the decimal point is already in place, so the result "12.3 g" also
  // shows that the decimal character is exchanged before the rounding.
  hooks.round_to_fixed = [](CString& text, const char*, int) { text.Replace("12.34", "12.3"); };
  SetAmountCheckHooks(hooks);
  CTestString checker(0, 2, 4, "mk", "g");
  EXPECT_EQ('.', checker.GetDecimalChar());
  CString text("12,34");
  EXPECT_TRUE(checker.FillUpTestString(text, "CA", 1));
  EXPECT_EQ(CString("12.3 g"), text);
  // The factor is the nutrient's own prefix over the given one: CA has m, so 0.001 / 0.001 = 1 and
  // 0.001 / 1 = 0.001; NA has none, so 1 / 0.001 = 1000.
  EXPECT_DOUBLE_EQ(1.0, ConvertByPrefix("CA", 'm'));
  EXPECT_DOUBLE_EQ(0.001, ConvertByPrefix("CA", '#'));
  EXPECT_DOUBLE_EQ(1000.0, ConvertByPrefix("NA", 'm'));
  SetAmountCheckHooks(AmountCheckHooks());
  EXPECT_EQ(',', CTestString(0, 2, 4).GetDecimalChar());
}

TEST(CTestString, OverLongTextIsRefusedAfterTheMessage) {
  win::RecordingSink sink;
  sink.AnswerBox("Längenfehler"_ansi, 1);
  // Declared after sink and so destroyed before it, which keeps the sink alive for the whole
  // scope.
  win::ScopedInteractionSink scope(sink);
  CTestString checker(0, -1, 40, "mk", "g");
  const CString original("123456789012345678901234567890");
  CString text = original;
  EXPECT_FALSE(checker.FillUpTestString(text, "CA", 2));
  EXPECT_EQ(original, text);
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ(CString("CTestString::FillUpTestString: b. Längenfehler 44"_ansi), sink.boxes()[0].text);
}

// The plan grid's checker for energy amounts while energy is shown in calories.
CTestString EnergyChecker(BOOL quantity_mode, BOOL keep_zero = 0) {
  // One fraction digit, five integer digits, only the prefix k and a range of 0 to 100. In
  // quantity mode the range is meant in kilo and a bare number counts as calories.
  CTestString checker(keep_zero, 1, 5, "k", "c", 100, 0);
  checker.SetUnitText("cal");
  checker.SetQuantityMode(quantity_mode);
  return checker;
}

TEST(CTestString, QuantityModeChecksKeysAgainstTheAmountInKilo) {
  struct Case {
    BOOL quantity;
    const char* text;
    int start, end;
    UINT key;
    int result;
    const char* after;
    int caret_after;
    bool changed;
  };
  const UINT bs = CTestString::kBackspace;
  // "99999" still takes a blank because 99999 cal are 99,999 kcal, under 100; a third 9 in "99 k"
  // would make 999 kcal and is refused.
  const Case cases[] = {
      {1, "12 k", 4, 4, 'c', 0, "12 kcal", 3, true},
      {1, "12 kcal", 7, 7, bs, 0, "12 k", 4, true},
      {1, "15", 2, 2, '0', 1, "150", 3, false},           // 150 cal are 0,15 kcal
      {0, "15", 2, 2, '0', 0, "15", 2, false},            // read as a plain number it is above 100
      {1, "12 kcal", 2, 2, '3', 0, "12 kcal", 2, false},  // 123 kcal
      {1, "99 kcal", 1, 1, ',', 1, "9,9 kcal", 2, false},
      {1, "9 k", 1, 1, '9', 1, "99 k", 2, false},
      {1, "99 k", 2, 2, '9', 0, "99 k", 2, false},
      {1, "99999", 5, 5, ' ', 1, "99999 ", 6, false},
      {1, "100 k", 1, 1, bs, 1, "100 k", 1, false},  // the editor deletes
      {1, "12 k", 4, 4, 'x', 0, "12 k", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(c.key));
    CTestString checker = EnergyChecker(c.quantity);
    CString text(c.text);
    int start = c.start, end = c.end;
    BOOL changed = FALSE;
    EXPECT_EQ(c.result, checker.TestInput(text, start, end, c.key, changed));
    EXPECT_EQ(CString(c.after), text);
    EXPECT_EQ(c.caret_after, start);
    EXPECT_EQ(c.caret_after, end);
    EXPECT_EQ(c.changed, changed != FALSE);
  }
}

TEST(CTestString, QuantityModeReadsTheValueInKiloUnlessCaloriesAreShownForANutrient) {
  struct Case {
    const char* text;
    const char* code;
    bool calories;
    double value;
  };
  // Kilo is the base: 500 cal read as 0,5, a bare 12 as 0,012 and 2 Mcal as 2000. Only a nutrient
  // code together with the calorie display switches to plain calories, so 12 kcal with GJ are
  // 12000; either condition alone leaves 12.
  const Case cases[] = {
      {"12 kcal", nullptr, false, 12},  {"12,5 kcal", nullptr, false, 12.5}, {"1.5 kcal", nullptr, false, 1.5},
      {"500 cal", nullptr, false, 0.5}, {"12", nullptr, false, 0.012},       {"", nullptr, false, 0},
      {"2 Mcal", nullptr, false, 2000}, {"12 kcal", nullptr, true, 12},      {"12 kcal", "GJ", false, 12},
      {"12 kcal", "GJ", true, 12000},   {"500 cal", "GJ", true, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.calories ? " calories" : ""));
    // Set in both branches because the query is shared by all checkers and would carry over from
    // the case before.
    if (c.calories)
      CQuantity::SetCalorieQuery([] { return LONG(1); });
    else
      CQuantity::SetCalorieQuery(nullptr);
    EXPECT_DOUBLE_EQ(c.value, EnergyChecker(1).atof(c.text, c.code, 1));
  }
  CQuantity::SetCalorieQuery(nullptr);
}

TEST(CTestString, QuantityModeFillUpWritesTheQuantityInTheUnitText) {
  struct Case {
    BOOL keep_zero;
    const char* code;
    const char* text;
    const char* after;
    BOOL changed;
  };
  // Without a code 12000 cal become 12 kcal. GBF has the default prefix k from the hook: 5 cal are
  // 0,005 kcal, rounded at two decimals to 0,01 kcal. ZE has no default prefix, so 12 kcal become
  // 12000 cal.
  const Case cases[] = {
      {0, nullptr, "12 k", "12 kcal", 1},
      {0, nullptr, "12 kcal", "12 kcal", 0},
      {0, nullptr, "12000 cal", "12 kcal", 1},
      {0, nullptr, "12.5 kc", "12,5 kcal", 1},
      {0, nullptr, "5", "5 cal", 1},
      {0, nullptr, "0", "", 1},
      {1, nullptr, "0", "0 cal", 1},
      {0, nullptr, "", "", 0},
      {1, nullptr, "", "", 0},
      // a nutrient shows its default prefix only, rounded to its fixed decimals; GJ keeps every prefix
      {0, "GBF", "5 cal", "0,01 kcal", 1},
      {0, "ZE", "12 kcal", "12000 cal", 1},
      {0, "GJ", "5 cal", "5 cal", 0},
  };
  AmountCheckHooks hooks;
  hooks.nutrient_prefix = [](const char* code) { return std::string(code) == "GBF" ? 'k' : char(0); };
  // Reacts only to two decimals, so the GBF case also shows that the last argument of
  // FillUpTestString arrives here.
  hooks.round_to_fixed = [](CString& text, const char*, int decimals) {
    if (decimals == 2) text.Replace("0,005", "0,01");
  };
  SetAmountCheckHooks(hooks);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + (c.code ? c.code : "-"));
    CTestString checker = EnergyChecker(1, c.keep_zero);
    CString text(c.text);
    EXPECT_EQ(c.changed, checker.FillUpTestString(text, c.code, 2));
    EXPECT_EQ(CString(c.after), text);
  }
  // Starting again from empty hooks drops the prefix and rounding hooks, so only the decimal
  // character differs from the default.
  hooks = AmountCheckHooks();
  hooks.decimal_char = [] { return '.'; };
  SetAmountCheckHooks(hooks);
  CString text("12,5 k");
  EXPECT_TRUE(EnergyChecker(1).FillUpTestString(text));
  EXPECT_EQ(CString("12.5 kcal"), text);
  SetAmountCheckHooks(AmountCheckHooks());
}

TEST(CTestString, QuantityModeRefusesOverLongTextsAfterTheMessage) {
  win::RecordingSink sink;
  sink.AnswerBox("Längenfehler"_ansi, 1);
  win::ScopedInteractionSink scope(sink);
  CTestString checker = EnergyChecker(1);

  CQuantity::SetCalorieQuery(nullptr);
  CString fits("0000000000012,5 kcal");  // 20 characters
  EXPECT_TRUE(checker.FillUpTestString(fits));
  EXPECT_EQ(CString("12,5 kcal"), fits);
  EXPECT_TRUE(sink.boxes().empty());

  // 21 characters, one more than the text accepted above.
  const CString original("1234567890123456 kcal");
  CString text = original;
  EXPECT_FALSE(checker.FillUpTestString(text, "GJ", 1));
  EXPECT_EQ(original, text);
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ(CString("CTestString::FillUpTestString: a. Längenfehler 42"_ansi), sink.boxes()[0].text);

  // Reading never writes the text: a long one is still read after the message.
  const CString long_text = CString("12 kcal") + CString(std::string(32, ' '));
  // Without a nutrient code the long text is read with no message. With "GJ" the message appears,
  // its 39 matching the length of 7 + 32 characters, and the value is the same.
  EXPECT_DOUBLE_EQ(12, checker.atof(long_text));
  EXPECT_EQ(1u, sink.boxes().size());
  EXPECT_DOUBLE_EQ(12, checker.atof(long_text, "GJ", 1));
  ASSERT_EQ(2u, sink.boxes().size());
  EXPECT_EQ(CString("CTestString::atof: Längenfehler 39"_ansi), sink.boxes()[1].text);
}

TEST(AmountUnits, NormalizeGivesTheCanonicalUnitAndFactor) {
  struct Case {
    const char* unit;
    const char* code;
    int result;
    const char* after;
    double factor;
  };
  // A refused unit is emptied, but the factor is still set from a prefix that was read: "m x"
  // leaves 1e-3, "xyz" leaves 1. Blanks between prefix and unit are allowed, and an empty unit
  // means BE for GKB in any case of letters.
  const Case cases[] = {
      {"mg", nullptr, 1, "mg", 1e-3},
      {" my g ", nullptr, 1, "µg"_ansi, 1e-6},
      {"ug", nullptr, 1, "µg"_ansi, 1e-6},
      {"µg"_ansi, nullptr, 1, "µg"_ansi, 1e-6},
      {"kg", nullptr, 1, "kg", 1},
      {"nB", nullptr, 1, "nBE", 1e-9},
      {"be", nullptr, 1, "BE", 1},
      {"bE", nullptr, 1, "BE", 1},
      {"", "gkb", 1, "BE", 1},
      {"\t", "ZUCK", 1, "g", 1},
      {"xyz", nullptr, 0, "", 1},
      {"m x", nullptr, 0, "", 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    CString unit(c.unit);
    // Starts at 0, which no case expects, so a factor left unset would fail.
    double factor = 0;
    EXPECT_EQ(c.result, NormalizeAmountUnit(unit, factor, c.code));
    EXPECT_EQ(CString(c.after), unit);
    EXPECT_DOUBLE_EQ(c.factor, factor);
  }
}

TEST(AmountUnits, SplitSeparatesNumberAndUnit) {
  struct Case {
    const char* text;
    const char* number;
    const char* unit;
  };
  // The second separator ends the number, so "1,2,3 x" splits into "1,2" and ",3 x".
  const Case cases[] = {
      {"12,5 mg", "12,5", "mg"},  {" -3.5g", "-3.5", "g"}, {"+7", "7", ""},
      {"1,2,3 x", "1,2", ",3 x"}, {"abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CString number, unit;
    SplitNumberAndUnit(c.text, number, unit);
    EXPECT_EQ(CString(c.number), number);
    EXPECT_EQ(CString(c.unit), unit);
  }
}

}  // namespace
