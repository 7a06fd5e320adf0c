/*
 * Splits a typed amount into number and unit, and brings a unit into its normal form with a
 * factor. The two functions share no state: the unit text from the first can go straight into the
 * second, which trims it again.
 */
#include "common/text/amount_text.h"

#include <cstring>

namespace {

const char* const kWhite = " \t\n\r";
constexpr char kMicro = '\xB5';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ',' || c == '.'; }

double PrefixFactor(char prefix) {
  switch (prefix) {
    case kMicro:
      return 1e-6;
    case 'm':
      return 1e-3;
    case 'n':
      return 1e-9;
    case 'k':
      return 1e3;
    default:
      return 1.0;
  }
}

}  // namespace

void SplitValueAndUnit(const CString& text, CString& number, CString& unit) {
  number.Empty();
  unit.Empty();
  CString rest(text);
  rest.Trim(kWhite);
  if (rest.IsEmpty()) return;
  const bool negative = rest[0] == '-';
  if (negative) rest.Delete(0);
  if (!rest.IsEmpty() && rest[0] == '+') rest.Delete(0);
  rest.TrimLeft(kWhite);
  int end = 0;
  bool separator_seen = false;
  for (; end < rest.GetLength(); ++end) {
    const char c = rest[end];
    if (IsDigit(c)) continue;
    if (!IsSeparator(c) || separator_seen) break;
    separator_seen = true;
  }
  if (end == 0) {
    // For "-abc" the number ends as "-abc" and the unit as "abc", because the minus is put back on
    // the number only.
    number = rest;
    unit = rest;
  } else {
    number = rest.Left(end);
    unit = rest.Mid(end);
    unit.TrimLeft(kWhite);
  }
  number.TrimRight(kWhite);
  if (negative) number.Insert(0, '-');
}

BOOL ParseAmountUnit(CString& unit, double& factor, const char* nutrient_code) {
  unit.Trim(kWhite);
  char prefix = '\0';
  // "my" has to be tested before the single letters, or its m would be taken as the prefix and
  // leave "yg".
  if (unit.Left(2) == "my") {
    prefix = kMicro;
    unit.Delete(0, 2);
  } else if (!unit.IsEmpty() && unit[0] == 'u') {
    prefix = kMicro;
    unit.Delete(0);
  } else if (!unit.IsEmpty() && std::strchr("\xB5mnk", unit[0]) != nullptr) {
    // strchr would also match a terminating zero, hence the test for an empty unit before it.
    prefix = unit[0];
    unit.Delete(0);
  }
  // A kilo prefix multiplies: an amount typed in kg is a thousand grams each.
  factor = PrefixFactor(prefix);
  unit.Trim(kWhite);
  // Built from the prefix character and not from the typed text, so "ug" ends as "µg".
  const CString head = prefix ? CString(prefix) : CString();
  const bool bread = nutrient_code != nullptr && CString(nutrient_code).CompareNoCase("GKB") == 0;
  if (unit == "b" || unit == "B" || unit.CompareNoCase("BE") == 0) {
    unit = head + "BE";
  } else if (unit == "g") {
    unit = head + "g";
  } else if (unit.IsEmpty()) {
    unit = head + (bread ? "BE" : "g");
  } else {
    unit.Empty();
    return 0;
  }
  return 1;
}
