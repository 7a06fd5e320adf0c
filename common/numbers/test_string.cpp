/*
 * Checks an amount such as "12,5 mg" while it is typed, completes the finished text and turns it
 * into a number. TestInput takes the selection out of a copy, lets CheckKey judge the typed
 * character by its neighbours and then tests the range with atof; FillUpTestString adds the
 * missing unit, removes zeros and applies the rounding. When m_bQuantity is set, atof and
 * FillUpTestString work through CQuantity instead. The hooks are shared by all objects and must be
 * set before the first one is built, as the constructor reads the decimal character from them.
 */
#include "common/numbers/test_string.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/numbers/quantity.h"
#include "common/text/string_helpers.h"
#include "framework/ansi_literal.h"
#include "win/interaction.h"

namespace {

// A static inside the function is built on first use, so the hooks can be reached even during
// static initialisation. Each hook may be unset, and its users test for that.
AmountCheckHooks& Hooks() {
  static AmountCheckHooks hooks;
  return hooks;
}

// C atof in the C locale, whatever the process locale is.
double CAtof(const char* text) {
  // The locale object is made once and kept for the life of the process. Reading stops at the
  // first character that is no part of a number, so a unit behind it does no harm.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return strtod_l(text, nullptr, c_locale);
}

double PrefixFactor(char prefix) { return prefix == '#' || prefix == 0 ? 1.0 : UnitPrefixFactor(prefix); }

// Enough significant digits to keep any amount a cell holds; trailing zeros are dropped.
constexpr int kQuantityDigits = 9;
constexpr int kQuantityBuffer = 38;

CString WithCharAt(const CString& text, int position, char ch) {
  CString out = text;
  out.Insert(position, ch);
  return out;
}

}  // namespace

void SetAmountCheckHooks(const AmountCheckHooks& hooks) { Hooks() = hooks; }

CTestString::CTestString(BOOL keep_zero, int decimals, int integer_digits, const char* prefix_letters,
                         const char* unit_letters, double maximum, double minimum, const char* digits)
    : m_strDigits(digits ? digits : "0123456789"),
      m_bKeepZero(keep_zero),
      m_cDecimal(Hooks().decimal_char ? Hooks().decimal_char() : ','),
      m_nDecimals(decimals < 0 ? -1 : decimals),
      m_nIntDigits(integer_digits),
      m_dMin(minimum),
      m_dMax(maximum) {
  // Set 0 is made here and AddUnitSet appends to both lists, so one index fits both. Null selects
  // the defaults here, while in AddUnitSet it means no letters.
  m_aUnitLetters.emplace_back(unit_letters ? unit_letters : "g");
  m_aPrefixLetters.emplace_back(prefix_letters ? prefix_letters : "mk");
  m_bDecimalsAllowed = decimals > 0 || decimals == -1;
  // Decided by set 0; without letters there, CheckKey refuses a typed blank.
  m_bUnitsAllowed = !(m_aUnitLetters[0].IsEmpty() && m_aPrefixLetters[0].IsEmpty());
}

int CTestString::AddUnitSet(const char* prefix_letters, const char* unit_letters) {
  m_aPrefixLetters.emplace_back(prefix_letters ? prefix_letters : "");
  m_aUnitLetters.emplace_back(unit_letters ? unit_letters : "");
  return int(m_aUnitLetters.size()) - 1;
}

// An index outside the list is ignored and the current set stays.
void CTestString::SetUnitSet(int index) {
  if (index >= 0 && std::size_t(index) < m_aUnitLetters.size()) m_nUnitSet = index;
}

bool CTestString::HasUnit(const CString& text) const {
  for (char c : text.view())
    if (IsUnit(c)) return true;
  return false;
}

bool CTestString::HasPrefix(const CString& text) const {
  for (char c : text.view())
    if (IsPrefix(c)) return true;
  return false;
}

// Whether the text, with a digit just inserted, stays within the integer and fraction digits.
bool CTestString::DigitFits(const CString& text) const {
  const int length = text.GetLength();
  // With -1 the integer digits limit the places before and after the separator together: "12,34"
  // is a run of 5, less the separator 4, and fits a limit of 4.
  if (m_nDecimals == -1) {
    int run = 0;
    bool separator = false;
    for (; run < length && IsNumberChar(text[run]); ++run) separator = separator || IsSeparator(text[run]);
    return run - (separator ? 1 : 0) <= m_nIntDigits;
  }
  // Otherwise both sides are counted apart: with 3 integer digits and 1 decimal, "12,34" is
  // refused for its second decimal.
  int i = 0;
  if (i < length && IsMinus(text[i])) ++i;
  int integer = 0;
  while (i < length && IsDigit(text[i])) ++integer, ++i;
  if (integer > m_nIntDigits) return false;
  const int point = text.FindOneOf(".,");
  if (point < 0) return true;
  int fraction = 0;
  for (int k = point + 1; k < length && IsDigit(text[k]); ++k) ++fraction;
  return fraction <= m_nDecimals;
}

// Steps 3 to 5 for a typed character: 1 to accept it at the caret.
int CTestString::CheckKey(const CString& text, int caret, char key) const {
  // The text comes without the selection and without the key; before and after are the caret's
  // neighbours, 0 where there is none.
  const int length = text.GetLength();
  const char before = caret > 0 ? text[caret - 1] : 0;
  const char after = caret < length ? text[caret] : 0;
  const bool lone_separator = length == 1 && IsSeparator(text[0]);

  if (IsDigit(key)) {
    // The number comes first, so no digit may follow a letter or the blank.
    if (HasUnit(text.Left(caret)) || HasPrefix(text.Left(caret)) || before == ' ') return 0;
    return DigitFits(WithCharAt(text, caret, key)) ? 1 : 0;
  }
  if (IsSeparator(key)) {
    if (!m_bDecimalsAllowed || text.Find('.') >= 0 || text.Find(m_cDecimal) >= 0) return 0;
    // A leading separator is accepted, and FillUpTestString later puts the 0 in front of it.
    return caret == 0 || IsDigit(before) ? 1 : 0;
  }
  if (key == '-') return NegativeAllowed() && text.Find('-') < 0 && caret == 0 ? 1 : 0;
  if (key == ' ') {
    if (!m_bUnitsAllowed || text.Find(' ') >= 0 || caret == 0 || lone_separator) return 0;
    // A blank may not split the number, trail behind a prefix or unit, or part a prefix from its
    // unit.
    if (after && IsNumberChar(after)) return 0;
    if (caret == length && (HasUnit(text) || HasPrefix(text))) return 0;
    if (IsPrefix(before) && IsUnit(after)) return 0;
    return 1;
  }
  if (!IsUnit(key) && !IsPrefix(key)) return 0;
  // A separator without a digit is no number yet, so it takes no letter.
  if (lone_separator || (length >= 2 && IsSeparator(text[0]) && text[1] == ' ')) return 0;

  if (IsUnit(key)) {
    if (length == 0 || HasUnit(text)) return 0;
    if (caret == length) return 1;
    if (IsNumberChar(after)) return 0;
    // The unit may not come before the prefix: in "5 m", a g typed in front of the m or of the
    // blank is refused.
    return HasPrefix(text) && (IsPrefix(after) || after == ' ') ? 0 : 1;
  }
  if (HasPrefix(text)) return 0;
  if (caret == length || IsNumberChar(after)) {
    // At the end a prefix needs the number directly before it or one blank between: "5" and "5 "
    // accept an m, "5 g" does not.
    if (caret != length || length == 0 || IsUnit(text[length - 1])) return 0;
    return length < 2 || IsNumberChar(text[length - 2]) ? 1 : 0;
  }
  // Further inside, the prefix goes right before the unit, so "5 g" can become "5 mg", or before
  // the blank when there is no unit yet.
  return IsUnit(after) || (after == ' ' && !HasUnit(text)) ? 1 : 0;
}

// Answers 1 for an accepted key. 0 means either refused or already carried out, in which case
// changed is TRUE and text and caret hold the result. changed is never cleared here, so the caller
// must do that first. An accepted backspace leaves the text as it is.
int CTestString::TestInput(CString& text, int& start, int& end, UINT key, BOOL& changed) {
  if (key == 127) return 0;
  if (key < 32 && key != kBackspace) return 1;
  const int length = text.GetLength();
  // Start and end may come in either order or beyond the text: 5 and 2 give the range 2 to 5.
  int first = std::max(0, std::min({start, end, length}));
  int last = std::min(std::max(start, end), length);
  if (last < first) last = first;
  const bool selection = last > first;

  // A backspace into the unit text takes the whole unit text away.
  if (key == kBackspace && !m_strUnit.IsEmpty()) {
    // With a bare caret the character before it decides; with a selection it is the end of the
    // text, as long as the unit. One character found in the unit text is enough.
    const CString looked_at = selection ? text.Right(m_strUnit.GetLength()) : text.Mid(std::max(0, first - 1), 1);
    if (first > 0 || selection) {
      for (char c : looked_at.view()) {
        if (m_strUnit.Find(c) >= 0) {
          text = RemoveChars(text, m_strUnit);
          start = end = text.GetLength();
          changed = TRUE;
          return 0;
        }
      }
    }
  }

  // The key is tried on a copy, so a refusal leaves the caller's text and selection alone.
  CString work = text;
  work.Delete(first, last - first);
  const int caret = first;

  CString candidate;
  if (key == kBackspace) {
    candidate = work;
    if (!selection && caret > 0) candidate.Delete(caret - 1, 1);
  } else {
    const char ch = char(key);
    if (!CheckKey(work, caret, ch)) return 0;
    candidate = WithCharAt(work, caret, ch);
  }

  // A backspace is tested too, since the shorter text may leave the range.
  if (RangeSet()) {
    const double value = atof(candidate);
    if (value < m_dMin || value > m_dMax) {
      // A bare number out of range is taken as hundredths if the set has the prefix c: with unit m
      // and a maximum of 3, "17" becomes "17 cm". The new text is not tested again.
      if (!HasPrefix(candidate) && !HasUnit(candidate) && Prefixes().Find('c') >= 0 && !Units().IsEmpty()) {
        text = candidate + " c" + Units()[0];
        start = end = text.GetLength();
        changed = TRUE;
      }
      return 0;
    }
  }
  if (key == kBackspace) return 1;

  const char ch = char(key);
  const int work_length = work.GetLength();
  // For "5 " with the caret behind the 5, a typed g makes "5g ", which is cut to "5g" with the
  // caret at 2.
  if (work_length > 0 && work[work_length - 1] == ' ' && caret < work_length &&
      (HasUnit(work) || HasPrefix(work) || IsUnit(ch) || IsPrefix(ch))) {
    // The text already ends in the blank the letter would come before: the letter replaces it.
    text = candidate.Left(candidate.GetLength() - 1);
    start = end = std::min(caret + 1, text.GetLength());
    changed = TRUE;
    return 0;
  }
  // The first character of the fixed unit text brings the rest along: with a unit text of "BE", an
  // accepted B adds the E.
  if (!m_strUnit.IsEmpty() && ch == m_strUnit[0]) {
    text = candidate + m_strUnit.Mid(1);
    start = end = std::max(0, caret - 1);
    changed = TRUE;
    return 0;
  }
  text = candidate;
  start = end = caret + 1;
  return 1;
}

// Trims the text it is given, so atof passes its own copy. In "5 mg" the m before the last letter
// counts and gives 1e-3. A single letter counts as prefix only if it is not also a unit letter of
// the set.
double CTestString::TrailingPrefixFactor(CString& text) {
  text.TrimRight(' ');
  const int length = text.GetLength();
  auto usable = [this](char c) { return c && c != ' ' && !IsNumberChar(c); };
  const char last = length > 0 ? text[length - 1] : 0;
  const char before = length > 1 ? text[length - 2] : 0;
  if (usable(last) && usable(before)) return IsPrefix(before) ? UnitPrefixFactor(before) : 1.0;
  if (usable(last)) return IsPrefix(last) && !IsUnit(last) ? UnitPrefixFactor(last) : 1.0;
  return 1.0;
}

double CTestString::QuantityAtof(const CString& text, const char* nutrient_code) const {
  // The message does not stop the reading, and without a nutrient code the length is not tested.
  if (nutrient_code && text.GetLength() > kQuantityBuffer)
    win::ShowMessageBox(0, CString("CTestString::atof: Längenfehler "_ansi) + IntToString(LONG(text.GetLength())), "",
                        MB_OK);
  CQuantity quantity(m_cDecimal, kQuantityDigits, 1);
  quantity.ParseNumber(text);
  // ParseNumber leaves the value in the unit without its prefix. The text is not rounded in place: it is the
  // caller's, and the value does not depend on it.
  const double value = quantity.m_value;
  return nutrient_code && CQuantity::CaloriesShown() ? value : value / 1000;
}

double CTestString::atof(const CString& text, const char* nutrient_code, int) {
  if (m_bQuantity) return QuantityAtof(text, nutrient_code);
  if (text.IsEmpty()) return 0;
  CString number = text;
  // CAtof reads only points. With a decimal comma just the comma is looked for; otherwise the
  // first comma or decimal character found is replaced.
  const int comma = number.FindOneOf(m_cDecimal == ',' ? "," : CString(',') + m_cDecimal);
  if (comma >= 0) number.SetAt(comma, '.');
  // With a nutrient code the number is taken in that nutrient's own prefix and the letters in the
  // text are not read. Without one they count: "500 mg" is 0.5 with no default prefix and 0.0005
  // with k.
  const double factor = nutrient_code ? ConvertByPrefix(nutrient_code, m_cDefPrefix)
                                      : TrailingPrefixFactor(number) / PrefixFactor(m_cDefPrefix);
  return CAtof(number) * factor;
}

// Returns FALSE so that callers can pass it on as their own answer that the text is unchanged.
BOOL CTestString::RefuseTooLong(CString& text, const CString& original, const char* message, int length) {
  win::ShowMessageBox(0, CString(message) + IntToString(LONG(length)), "", MB_OK);
  text = original;
  return FALSE;
}

BOOL CTestString::FillUpQuantity(CString& text, const char* nutrient_code, int fixed_decimals) {
  const CString original = text;
  // The text is worked on at twice its length in a 40-character buffer: a longer one is refused, not overrun.
  if (text.GetLength() > 20)
    return RefuseTooLong(text, original, "CTestString::FillUpTestString: a. Längenfehler "_ansi, 2 * text.GetLength());

  // An empty cell stays empty, as in the plain form.
  if (text.IsEmpty()) return FALSE;
  CQuantity quantity(m_cDecimal, kQuantityDigits, 1);
  quantity.ParseNumber(text);
  // The typed unit is replaced, not set: the unit text carries no prefix to scale the value by.
  std::snprintf(quantity.m_unit, sizeof quantity.m_unit, "%s", m_strUnit.c_str());
  // Energy without fibre keeps every prefix; other nutrients are shown in their default prefix only.
  if (nutrient_code && std::strcmp(nutrient_code, "GJ") != 0) {
    const char prefix[2] = {Hooks().nutrient_prefix ? Hooks().nutrient_prefix(nutrient_code) : char(0), 0};
    // With a single flag in the mask, the other prefixes cost 999 more in Format, so with m and
    // the unit g a value of 2 is written as "2000 mg".
    quantity.m_allowed = DWORD(CQuantity::PrefixFlag(prefix));
  }
  if (quantity.m_value == 0 && !m_bKeepZero) {
    text.Empty();
  } else {
    char buffer[kQuantityBuffer];
    text = quantity.Format(buffer, kQuantityBuffer);
    if (nutrient_code && Hooks().round_to_fixed) Hooks().round_to_fixed(text, nutrient_code, fixed_decimals);
  }
  return text != original;
}

BOOL CTestString::FillUpTestString(CString& text, const char* nutrient_code, int fixed_decimals) {
  if (m_bQuantity) return FillUpQuantity(text, nutrient_code, fixed_decimals);
  const CString original = text;
  if (!text.IsEmpty() && text[text.GetLength() - 1] == ' ') text.Delete(text.GetLength() - 1);

  const int length = text.GetLength();
  const CString unit = Units().IsEmpty() ? CString() : CString(Units()[0]);
  if (length > 0 && !unit.IsEmpty()) {
    const char last = text[length - 1];
    // The first letter of the current set is the unit added: "5" becomes "5 g" and "5m" becomes "5
    // mg". A unit already there only gets its blank, so "5g" becomes "5 g", while "5mg" stays.
    if (!IsUnit(last)) {
      if (IsPrefix(last)) {
        if (length >= 2 && text[length - 2] != ' ') text.Insert(length - 1, ' ');
        text += unit;
      } else {
        text += " " + unit;
      }
    } else if (length >= 2 && text[length - 2] != ' ' && !IsPrefix(text[length - 2])) {
      text.Insert(length - 1, ' ');
    }
  }

  // Empties a zero amount unless zeros are kept, and puts the field's own decimal character in
  // place of a point or comma.
  auto zero_or_decimal = [&] {
    if (atof(text, nutrient_code, fixed_decimals) == 0 && !m_bKeepZero) {
      text.Empty();
      return;
    }
    const int point = text.FindOneOf(".,");
    if (point >= 0) text.SetAt(point, m_cDecimal);
  };
  zero_or_decimal();

  // A zero that is the whole integer part stays ("0 g", "0,5 g").
  while (text.GetLength() > 1 && text[0] == '0' && IsDigit(text[1])) text.Delete(0);
  // Relies on the separator having been replaced above: ",5 g" becomes "0,5 g".
  if (!text.IsEmpty() && text[0] == m_cDecimal) text.Insert(0, '0');

  if (nutrient_code) {
    // The rounding works in a 40-character buffer: a longer text is refused, not cut or overrun.
    if (text.GetLength() + 12 > 40)
      return RefuseTooLong(text, original, "CTestString::FillUpTestString: b. Längenfehler "_ansi,
                           text.GetLength() + 12);
    if (Hooks().round_to_fixed) Hooks().round_to_fixed(text, nutrient_code, fixed_decimals);
    // Rounding can turn a small amount into 0 or change the separator, so the step is repeated.
    zero_or_decimal();
  }
  return text != original;
}

// Gives the factor from the nutrient's own prefix to the wanted one: from m to k it is 1e-3 / 1e3
// = 1e-6. Without a hook the nutrient counts as having no prefix.
double ConvertByPrefix(const char* nutrient_code, char prefix) {
  char own = Hooks().nutrient_prefix ? Hooks().nutrient_prefix(nutrient_code) : 0;
  if (own == 0) own = '#';
  if (prefix == 0) prefix = '#';
  return prefix == own ? 1.0 : PrefixFactor(own) / PrefixFactor(prefix);
}

int NormalizeAmountUnit(CString& unit, double& factor, const char* nutrient_code) {
  CString text = unit;
  text.Trim(" \t\r\n");
  const char micro = '\xB5';
  char prefix = 0;
  // "my" must be tested before the single m, or "myg" would be read as milli with the unknown unit
  // "yg".
  if (text.Left(2) == "my") {
    prefix = micro;
    text = text.Mid(2);
  } else if (text.Left(1) == "u") {
    prefix = micro;
    text = text.Mid(1);
  } else if (!text.IsEmpty() && (text[0] == micro || text[0] == 'm' || text[0] == 'n' || text[0] == 'k')) {
    prefix = text[0];
    text = text.Mid(1);
  }
  factor = prefix == micro ? 1e-6 : prefix == 'm' ? 1e-3 : prefix == 'n' ? 1e-9 : 1.0;
  text.Trim(" \t\r\n");
  CString base;
  if (text == "B" || text == "b" || text.CompareNoCase("BE") == 0) {
    base = "BE";
  } else if (text == "g") {
    base = "g";
  } else if (text.IsEmpty()) {
    // A missing unit is filled in, so "m" alone becomes "mg"; only the code GKB gets BE instead.
    base = nutrient_code && CompareNoCaseAscii(nutrient_code, "GKB") == 0 ? "BE" : "g";
  } else {
    // An unknown unit is emptied and answered with 0. The factor has been set by then, so the
    // caller must look at the result first.
    unit.Empty();
    return 0;
  }
  unit = prefix ? CString(prefix) + base : base;
  return 1;
}

void SplitNumberAndUnit(const CString& text, CString& number, CString& unit) {
  // Working on a copy lets number or unit be the same object as text. "-12,5 mg" gives "-12,5" and
  // "mg"; a plus sign is dropped.
  CString rest = text;
  rest.Trim();
  bool negative = false;
  if (!rest.IsEmpty() && (rest[0] == '-' || rest[0] == '+')) {
    negative = rest[0] == '-';
    rest.Delete(0);
  }
  int end = 0;
  bool separator = false;
  while (end < rest.GetLength()) {
    const char c = rest[end];
    if (c >= '0' && c <= '9') {
      ++end;
    } else if ((c == ',' || c == '.') && !separator) {
      separator = true;
      ++end;
    } else {
      break;
    }
  }
  // Without a leading digit or separator both results get the whole rest, without its sign.
  if (end == 0) {
    number = unit = rest;
    return;
  }
  number = rest.Left(end);
  unit = rest.Mid(end);
  unit.Trim();
  if (negative) number.Insert(0, '-');
}
