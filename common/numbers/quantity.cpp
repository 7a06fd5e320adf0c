/*
 * Reads texts such as "12,5 mg" into a value without prefix and writes a value back with the
 * prefix that gives a short text. ParseNumber reads the digits and hands the rest to SetUnit,
 * which multiplies m_value by the prefix and keeps the bare unit; Format rounds m_value, weighs
 * the prefixes and lays out the digits. Reading and writing share the kPrefixes table, whose order
 * must follow the flag bits because Format computes with the index. The calorie query is one
 * global for all quantities.
 */
#include "common/numbers/quantity.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

constexpr unsigned char kMicroSign = 0xB5;

CQuantity::CalorieQuery g_calorie_query = nullptr;

struct Prefix {
  char letter;
  int flag;
  double factor;
};

// In flag order; the index k of a prefix is its flag's bit number.
constexpr Prefix kPrefixes[] = {
    {'a', 1, 1e-18},   {'f', 2, 1e-15},   {'p', 4, 1e-12}, {'n', 8, 1e-9},  {char(kMicroSign), 16, 1e-6},
    {'m', 32, 1e-3},   {0, 64, 1},        {'k', 128, 1e3}, {'M', 256, 1e6}, {'G', 512, 1e9},
    {'T', 1024, 1e12}, {'E', 2048, 1e15},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The factor of a prefix as read (u and K too); 0 when the character is no prefix.
double ReadPrefixFactor(char c) {
  switch (c) {
    case 'u':
      return 1e-6;
    case 'K':
      return 1e3;
    // The terminator must be caught before the table, where letter 0 stands for no prefix with
    // factor 1: SetUnit would otherwise step past the end of an empty unit.
    case 0:
      return 0;
    default:
      break;
  }
  for (const Prefix& p : kPrefixes)
    if (p.letter == c) return p.factor;
  return 0;
}

bool StartsWithMy(const char* text) { return text[0] == 'm' && text[1] == 'y'; }

// The value rounded to count significant digits: value = 0.d1d2...dn * 10^exponent.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// The limit of 30 digits keeps the text within its 64 bytes. For 0.0125 and 3 digits it is
// "1.25e-02", which gives the digits 125 and the exponent -1, read as 0.125 * 10^-1. A minus sign
// is dropped.
Digits SignificantDigits(double value, int count) {
  if (count < 1) count = 1;
  if (count > 30) count = 30;
  // The same digits as printf's "%.*e" gives, without parsing a format for every value of a plan.
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, count - 1);
  *written.ptr = 0;
  Digits result;
  const char* p = text;
  for (; *p && *p != 'e' && *p != 'E'; ++p)
    if (*p >= '0' && *p <= '9') result.digits += *p;
  int exponent = 0;
  // from_chars accepts a minus but no plus, so a plus is skipped.
  if (*p) std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
  result.exponent = exponent + 1;
  return result;
}

}  // namespace

CQuantity::CQuantity(char decimal, int digits, int drop_zeros)
    : m_decimal(decimal), m_digits(digits), m_dropZeros(drop_zeros) {}

// Works on the current m_value, so the number must be stored first, and a second call with a
// prefixed unit scales again. "mg" multiplies by 1e-3 and leaves "g"; "m" alone counts as a prefix
// with an empty unit.
void CQuantity::SetUnit(const char* unit) {
  m_unit[0] = 0;
  if (!unit) return;
  while (IsBlank(*unit)) ++unit;
  const char* rest = unit;
  if (StartsWithMy(unit)) {
    m_value *= 1e-6;
    rest = unit + 2;
  } else if (double factor = ReadPrefixFactor(*unit); factor != 0) {
    m_value *= factor;
    rest = unit + 1;
  }
  std::strncpy(m_unit, rest, kUnitLength);
  m_unit[kUnitLength] = 0;
}

// Commas become points because from_chars reads only points, whatever the locale. A second
// separator ends the value, so "1.234,5" reads as 1.234. No sign is read, and a text without
// digits gives 0.
void CQuantity::ParseNumber(const char* text) {
  if (!text) text = "";
  while (IsBlank(*text)) ++text;
  std::string number;
  for (; (*text >= '0' && *text <= '9') || *text == '.' || *text == ','; ++text) number += *text == ',' ? '.' : *text;
  double value = 0;
  if (!number.empty()) std::from_chars(number.data(), number.data() + number.size(), value);
  m_value = m_entered = value;
  while (IsBlank(*text)) ++text;
  SetUnit(text);
}

// Only the prefix of the wanted unit counts; the units themselves are not compared. "12 mg" is
// stored as 0.012, and a wanted "mg" divides by 1e-3, giving 12 again.
double CQuantity::ParseWithUnit(const char* text, const char* wanted_unit) {
  ParseNumber(text);
  if (!wanted_unit || !*wanted_unit) return m_value;
  double factor = StartsWithMy(wanted_unit) ? 1e-6 : ReadPrefixFactor(*wanted_unit);
  if (factor != 0) m_value *= 1 / factor;
  return m_value;
}

void CQuantity::SetCalorieQuery(CalorieQuery query) { g_calorie_query = query; }

bool CQuantity::CaloriesShown() { return g_calorie_query && (g_calorie_query() & 0xFFFF) != 0; }

const char* CQuantity::GetUnitText() const {
  static char shown[kUnitLength + 1];
  std::strcpy(shown, m_unit);
  if (shown[0] == 'j') {
    if (CaloriesShown())
      shown[0] = 'J';
    else
      std::strcpy(shown, "cal");
  }
  return shown;
}

char* CQuantity::Format(char* out, int size) {
  static char empty[1];
  if (size < 2) {
    empty[0] = 0;
    return empty;
  }
  const std::string unit = GetUnitText();
  // Joules are limited to no prefix or kilo unless the caller chose a mask. The narrowed mask
  // stays in the object for later calls.
  if ((m_unit[0] == 'j' || m_unit[0] == 'J') && m_allowed == DWORD(kPrefixAll)) m_allowed = kPrefixNone | kPrefixKilo;
  m_chosen = kPrefixNone;
  // Negative values also fall below this bound and are written as 0.
  const double value = m_value < 1e-21 ? 0 : m_value;

  if (value == 0) {
    std::string text = "0";
    if (!unit.empty() && int(unit.size()) + 3 < size) text += " " + unit;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
  }

  Digits rounded = SignificantDigits(value, m_digits);
  if (m_dropZeros)
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
  const int n = int(rounded.digits.size());

  int d = rounded.exponent;
  char prefix_letter = 0;
  if (!unit.empty() && unit[0] != '%') {
    DWORD mask = m_allowed;
    if (std::strncmp(m_unit, "cal", 3) == 0) mask &= kPrefixNone | kPrefixKilo;
    if (std::strncmp(m_unit, "BE", 2) == 0) mask &= kPrefixNone;
    // The cost is roughly the length of the number, and the cheapest prefix wins, the smaller one
    // on a tie. For 0.0125 g with 3 digits, milli puts the point after 2 digits and costs 2.9, no
    // prefix costs 4.9 and micro 5, so "12,5 mg" results. A prefix outside the mask costs 999 more
    // and wins only when no allowed one is left.
    double best = 1998;
    for (int k = 0; k < 12; ++k) {
      const int flag = 1 << k;
      const int e = rounded.exponent + 18 - 3 * k;
      double cost;
      if (e < 1)
        cost = n + m_pointWeight + 1 - e;
      else if (e < n)
        cost = n + m_pointWeight;
      else
        cost = e;
      if (!(mask & DWORD(flag))) cost += 999;
      if (m_preferred & DWORD(flag)) cost -= m_bonus;
      if (cost < best) {
        best = cost;
        m_chosen = flag;
        d = e;
      }
    }
    prefix_letter = kPrefixes[__builtin_ctz(unsigned(m_chosen))].letter;
  }

  std::string number;
  // With the digits 125, d = -1 gives "0,0125" and d = 2 gives "12,5"; the digit 5 with d = 3 is
  // padded to "500".
  if (d < 1)
    number = std::string("0") + m_decimal + std::string(-d, '0') + rounded.digits;
  else if (d < n)
    number = rounded.digits.substr(0, d) + m_decimal + rounded.digits.substr(d);
  else
    number = rounded.digits + std::string(d - n, '0');

  std::string unit_text;
  if (m_chosen == kPrefixMega && unit == "g")
    unit_text = "t";
  else
    unit_text = (prefix_letter ? std::string(1, prefix_letter) : std::string()) + unit;

  // Counts the number, the blank, the unit, the prefix and the terminator. For "t" this is one
  // byte more than needed, as mega and "g" are counted separately.
  const std::size_t needed = number.size() + (unit.empty() ? 0 : 1 + unit.size()) + (prefix_letter ? 1 : 0) + 1;
  if (needed > std::size_t(size)) {
    std::memset(out, '#', size - 1);
    out[size - 1] = 0;
    return out;
  }
  if (!unit_text.empty()) number += " " + unit_text;
  std::memcpy(out, number.c_str(), number.size() + 1);
  return out;
}

int CQuantity::PrefixFlag(const char* prefix) {
  if (!prefix || !*prefix) return kPrefixNone;
  if (*prefix == 'u') return kPrefixMicro;
  for (const Prefix& p : kPrefixes)
    if (p.letter == *prefix) return p.flag;
  return kPrefixNone;
}

// Only a single known flag yields a letter; a combination of flags gives 0, just as no prefix
// does.
char CQuantity::PrefixChar(int flag, char* out) {
  char letter = 0;
  for (const Prefix& p : kPrefixes)
    if (p.flag == flag) letter = p.letter;
  if (out) {
    out[0] = letter;
    out[1] = 0;
  }
  return letter;
}

char* FormatQuantity(char* out, double value, char decimal, int digits, int drop_zeros) {
  CQuantity quantity(decimal, digits, drop_zeros);
  quantity.m_value = value;
  return quantity.Format(out, 32);
}

char* FormatQuantityMin(char* out, double value, char decimal, int digits, double minimum, int drop_zeros) {
  return FormatQuantity(out, value < minimum ? 0 : value, decimal, digits, drop_zeros);
}

// The minimum is compared after the prefix is applied: "5 mg" is 0.005, so a minimum of 0.01 turns
// it into "0 g".
char* FormatQuantityText(char* out, const char* text, char decimal, int digits, double minimum, int drop_zeros) {
  CQuantity quantity(decimal, digits, drop_zeros);
  quantity.ParseNumber(text);
  if (quantity.m_value < minimum) quantity.m_value = 0;
  return quantity.Format(out, 32);
}

// Unlike ReadPrefixFactor, this knows c and answers 1 for an unknown letter, so the result can be
// multiplied in untested.
double UnitPrefixFactor(char prefix) {
  switch (prefix) {
    case 'E':
      return 1e15;
    case 'G':
      return 1e9;
    case 'K':
    case 'k':
      return 1e3;
    case 'M':
      return 1e6;
    case 'T':
      return 1e12;
    case 'a':
      return 1e-18;
    case 'c':
      return 0.01;
    case 'f':
      return 1e-15;
    case 'm':
      return 1e-3;
    case 'n':
      return 1e-9;
    case 'p':
      return 1e-12;
    case 'u':
      return 1e-6;
    default:
      // A plain char may be signed, and the micro sign would then be negative and never match.
      return static_cast<unsigned char>(prefix) == kMicroSign ? 1e-6 : 1;
  }
}

double ConvertJouleUnitToCal(char* unit, std::size_t size) {
  if (!unit) return 1;
  const char* first = std::strchr(unit, 'J');
  if (!first) return 1;
  const char* last = std::strrchr(unit, 'J');
  std::string converted;
  for (const char* p = unit; *p; ++p) converted += *p == 'J' ? std::string("cal") : std::string(1, *p);
  if (converted.size() + 1 > size) return 1;
  double factor = 1;
  // A single J above the slash turns joules into calories, one below it needs the inverse: "kJ"
  // gives 0.2388, "g/kJ" gives 4.1868. With several J the factor stays 1.
  if (first == last) {
    const char* slash = std::strrchr(unit, '/');
    factor = slash && slash < first ? 4.1868 : 0.23884589662749595;
  }
  std::memcpy(unit, converted.c_str(), converted.size() + 1);
  return factor;
}

double JoulesToCalories(double joules) { return joules * 0.23884589662749595; }

double CaloriesToJoules(double calories) { return calories * 4.1868; }
