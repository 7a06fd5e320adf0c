// The evaluation letter's view of the last run: which nutrients missed their mark (with the foods that would
// mend them), and which foods the optimisation added, dropped, raised or lowered.

#include <cstring>

#include "brunok/food_search.h"
#include "common/numbers/format_number.h"
#include "common/numbers/quantity.h"
#include "export/letter_lists.h"
#include "nutrients/food_keys.h"
#include "recipes/portion_tables.h"
#include "records/food_extension_recs.h"
#include "records/result_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"

namespace {

constexpr const char* kNameBlanks = " \t\r\n";

// A part counts as missing when it is empty or starts with a blank; the first character alone
// decides, so " 12" is missing too.
bool IsPresent(const CString& part) { return !part.IsEmpty() && part[0] != ' '; }

// Builds the key from its separate parts when both type and provider are present, otherwise from
// KeyText alone.
CFK FoodKeyOf(const CErgVerzRec& row) {
  CFK key;
  if (IsPresent(row.FKType) && IsPresent(row.FKProvider))
    key.SetPartsChecked(row.FKType, row.FKProvider, row.KeyText, nullptr);
  else
    key.SetFromText(row.KeyText, 'b');
  return key;
}

// The letter goes into the names of the list's values and into its markers, so both must use the
// same one; rows counts the foods the markers are made for.
struct FoodList {
  char letter;
  int rows = 0;
};

// Letter 'N' and part "NAME" give "LEBNNAME". The name starts as a CString because adding a char
// to a plain literal would move the pointer.
void AppendFood(LetterList& values, char letter, const char* part, const CString& value) {
  values.Append(CString("LEB") + letter + part, value);
}

// The recommendation in the unit its intake is written in: the result shows an energy intake in calories when
// the settings ask for them and leaves the recommendation in joules, which the letter would set side by side.
CString ReferenceInUnitOfIntake(const CErgStoffRec& row, const CString& reference) {
  // The stored text stands unless the intake reads in calories and the recommendation holds a 'J';
  // otherwise it is formatted anew from Value1.
  if (row.Text2.Find("cal") < 0 || reference.Find('J') < 0) return reference;
  constexpr LONG kQuantityDigits = 10007;
  LONG digits = 3;
  KTGetIniInteger(kQuantityDigits, &digits);
  CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), static_cast<int>(digits), 0);
  quantity.m_value = row.Value1;
  quantity.SetUnit(KNutUnit(row.NutrientCode.c_str()));
  // Comes after SetUnit because the conversion works on the unit already held in the quantity and
  // returns the factor for the value.
  quantity.m_value *= ConvertJouleUnitToCal(quantity.m_unit, sizeof quantity.m_unit);
  char text[64] = {};
  return CString(quantity.Format(text, sizeof text));
}

// Strips leading blanks and signs in any mixture, so "- 20 g" becomes "20 g". The list a food
// stands in already tells the direction.
CString ChangeWithoutSign(const CString& change) {
  CString text = change;
  text.TrimLeft(" -+");
  return text;
}

}  // namespace

CString FormatPortionChange(const CErgVerzRec& row, CBlsAendRec& changes, CBlsSrvlRec& servings, CBlsKuRec& units,
                            bool increase) {
  const double a = ParseLeadingNumber(row.Text10), b = ParseLeadingNumber(row.Text13);
  // Text10 holds the portion before and Text13 the one after; turning the difference by direction
  // keeps it positive: from 3 to 1 with increase false gives 2.
  const double d = increase ? b - a : a - b;
  const CString number = d < 1 ? FormatNumber(d, 1, 0, kFormatDecimalComma)
                               : FormatNumber(d, 0, 0, kFormatDropTrailingZeros | kFormatDecimalComma);
  // Exactly 1 takes the singular; 0.5 and 2 both take the plural.
  const bool one = d == 1;
  const CFK key = FoodKeyOf(row);
  const KeyParts parts = PartsOf(key);
  CString unit;
  if (changes.IsOpen() && FindByParts(changes, changes.GetLayoutMode(), parts))
    unit = one ? changes.UnitSingular : changes.UnitPlural;
  // Looked up second so that a numbered serving's unit replaces the one from changes; if the
  // serving or its unit is not found, the earlier one stays.
  if (servings.IsOpen() && FindNumbered(servings, parts, row.SvlNumber) && units.IsOpen()) {
    LONG unit_id = servings.UnitId;
    if (units.FindKey1(&unit_id)) unit = one ? units.Singular : units.Plural;
  }
  if (!unit.IsEmpty()) return number + " " + unit;
  // Without a unit from the tables, the words after the first blank of Text10 serve: "2 Tassen"
  // gives "Tassen". A text with nothing after the blank leaves the bare number.
  const int blank = row.Text10.Find(' ');
  if (blank >= 0 && blank + 1 < row.Text10.GetLength()) return number + " " + row.Text10.Mid(blank + 1);
  return number;
}

// Works in one pass over the result rows. The counts are added to and not reset, so the caller
// must hand them in zeroed.
LONG EvaluateNutrientResults(LetterList& blocks, LetterList& values, SHORT counts[5]) {
  CErgStoffRec rows(0);
  if (!rows.IsOpen()) return 12010;
  const double threshold = KTGetKestilMark() ? 8.0 : 0.8;
  std::vector<CString> items;
  CString code;
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    const char first = rows.NutrientName.IsEmpty() ? '\0' : rows.NutrientName[0];
    // A name starting with a blank, TAB or line break keeps the code of the row before. The extra
    // test for '\0' is needed because strchr also finds the closing zero, which would make an
    // empty name look like a blank one.
    if (!std::strchr(kNameBlanks, first) || first == '\0') code = rows.NutrientCode;
    // Skipped after the code is taken, so a row without a value can still give its code to the
    // rows below it.
    if (rows.Short2.IsEmpty()) continue;
    const double analysis = ReadLetterNumber(rows.Short2), optimisation = ReadLetterNumber(rows.Short3);
    ++counts[kEvaluated];
    if (analysis >= threshold) {
      ++counts[kGoodAnalysis];
    } else {
      ++counts[kBelowAnalysis];
      items.push_back((rows.Above2 ? "O" : "U") + code);
      if (rows.Above2) KLBNLAddNut(code);
    }
    // Counted apart from the analysis, so an evaluated row adds one to each of the two pairs.
    ++counts[optimisation >= threshold ? kGoodOptimisation : kBelowOptimisation];
    values.Append("STI" + code, rows.Text2);
    CString reference = rows.Text1;
    reference.TrimLeft(" \t\r\n");
    // An upper limit ("< 3,38 mg") loses its mark in the value; its relation follows it, so that the letter
    // tells the limit from an amount to reach.
    const bool limit = !reference.IsEmpty() && reference[0] == '<';
    reference.TrimLeft(" \t\r\n<");
    values.Append("STS" + code, ReferenceInUnitOfIntake(rows, reference));
    if (limit) values.Append("STR" + code, "<");
  }
  // Must follow the loop, since the filter works on the nutrients added there.
  if (KLBNLRunFilter() == 1) {
    char name[16] = {}, text[160] = {};
    while (KLBNLGetNext(name, text) == 1) {
      values.Append(name, text);
      std::memset(name, 0, sizeof name);
      std::memset(text, 0, sizeof text);
    }
  }
  blocks.Append("LISTE2", MakeEnumerationMarkers("S", static_cast<int>(items.size()), items));
  return 0;
}

LONG BuildFoodLists(LetterList& blocks, LetterList& values) {
  CErgVerzRec rows(0);
  if (!rows.IsOpen()) return 12011;
  CBlsAendRec changes(0);
  if (!changes.IsOpen()) return 12001;
  CBlsSrvlRec servings(0);
  if (!servings.IsOpen()) return 12017;
  CBlsKuRec units(0);
  if (!units.IsOpen()) return 12018;
  FoodList lists[] = {{'N'}, {'Z'}, {'P'}, {'M'}};
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    // From 0 to 50 the food goes to N, from 50 to 0 to Z, from 100 to 150 to P and from 150 to 100
    // to M; equal amounts, two zeros included, go to no list.
    const double c = ParseGramAmount(rows.AmountText), p = ParseGramAmount(rows.AmountText2);
    if (c == 0 && p > 0) {
      AppendFood(values, 'N', "NAME", rows.FoodName);
      AppendFood(values, 'N', "MENGE", rows.AmountText2);
      AppendFood(values, 'N', "PORT", rows.Text13);
      ++lists[0].rows;
    } else if (c > 0 && p == 0) {
      AppendFood(values, 'Z', "NAME", rows.FoodName);
      AppendFood(values, 'Z', "VAR", ChangeWithoutSign(rows.AmountText3));
      AppendFood(values, 'Z', "VPORT", rows.Text10);
      ++lists[1].rows;
    } else if (c != p) {
      const bool increase = c < p;
      const char letter = increase ? 'P' : 'M';
      AppendFood(values, letter, "NAME", rows.FoodName);
      AppendFood(values, letter, "MENGE", rows.AmountText2);
      AppendFood(values, letter, "PORT", rows.Text13);
      AppendFood(values, letter, "VAR", ChangeWithoutSign(rows.AmountText3));
      AppendFood(values, letter, "VPORT", FormatPortionChange(rows, changes, servings, units, increase));
      ++lists[increase ? 2 : 3].rows;
    }
  }
  // Runs parallel to lists: the block LEBNEU gets the markers with prefix LEBN and the row count
  // of N.
  const char* names[] = {"NEU", "NULL", "PLUS", "MINUS"};
  for (int i = 0; i < 4; ++i)
    blocks.Append(CString("LEB") + names[i],
                  MakeEnumerationMarkers(CString("LEB") + lists[i].letter, lists[i].rows, {CString()}));
  return 0;
}
