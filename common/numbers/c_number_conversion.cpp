/*
 * Converts doubles to decimal digits and text to numbers without consulting the locale. EcvtDigits
 * and FcvtDigits first fetch 17 significant digits and then round that decimal string, one by a
 * count of digits, the other by a count of decimals. The two readers skip white space, take the
 * sign themselves and stop at the first foreign character.
 */
#include "common/numbers/c_number_conversion.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kSignificant = 17;

// The 17 significant digits and the exponent of a finite, non-zero value.
void SignificantDigits(double value, std::string& digits, int& decimal_point) {
  // The longest text is 23 characters: one digit, the point, 16 digits and an exponent such as
  // "e-308". to_chars writes no terminating zero, so result.ptr marks the end.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kSignificant - 1);
  digits.clear();
  const char* p = text;
  for (; p < result.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exponent = 0;
  // from_chars accepts a minus but no plus, so a plus is stepped over. 1234 arrives as 1.234e+03
  // and gets decimal point 4, which is 0.1234 x 10^4.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
  decimal_point = exponent + 1;
}

// Keeps keep digits (0 or more), rounding the rest half away from zero; a carry adds a leading 1.
void RoundDigits(std::string& digits, int& decimal_point, int keep) {
  // The value lies below a tenth of the last place kept: 0.0004 with 2 decimals has decimal point
  // -3, so keep is -1 and no digit remains.
  if (keep < 0) {
    digits.clear();
    return;
  }
  if (keep >= static_cast<int>(digits.size())) {
    digits.append(std::size_t(keep) - digits.size(), '0');
    return;
  }
  // With keep 0 the first digit alone decides: 0.007 with 2 decimals rounds up to the single digit
  // "1" with decimal point -1, which is 0.01.
  const bool up = digits[std::size_t(keep)] >= '5';
  digits.resize(std::size_t(keep));
  if (!up) return;
  int i = keep - 1;
  for (; i >= 0 && digits[std::size_t(i)] == '9'; --i) digits[std::size_t(i)] = '0';
  if (i >= 0) {
    ++digits[std::size_t(i)];
  } else {
    // Every kept digit was a 9. 9.99 to 2 digits turns "99" into "00", then "100", and the last
    // zero goes again: "10" with decimal point 2.
    digits.insert(digits.begin(), '1');
    ++decimal_point;
    if (keep > 0) digits.pop_back();
  }
}

double Finite(double value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

}  // namespace

DecimalDigits EcvtDigits(double value, int count) {
  value = Finite(value);
  DecimalDigits out;
  out.negative = std::signbit(value);
  if (count < 1) count = 1;
  if (value == 0.0) {
    out.digits.assign(std::size_t(count), '0');
    return out;
  }
  SignificantDigits(std::fabs(value), out.digits, out.decimal_point);
  RoundDigits(out.digits, out.decimal_point, count < kSignificant ? count : kSignificant);
  if (count > kSignificant) out.digits.append(std::size_t(count - kSignificant), '0');
  return out;
}

DecimalDigits FcvtDigits(double value, int decimals) {
  value = Finite(value);
  DecimalDigits out;
  out.negative = std::signbit(value);
  if (decimals < 0) decimals = 0;
  if (value == 0.0) {
    out.decimal_point = -decimals;
    return out;
  }
  SignificantDigits(std::fabs(value), out.digits, out.decimal_point);
  const int keep = out.decimal_point + decimals;
  if (keep > kSignificant) {
    // Beyond the 17 significant digits the original run-time wrote zeros.
    out.digits.append(std::size_t(keep - kSignificant), '0');
  } else {
    // After a carry RoundDigits returns keep digits although the point has moved up by one. 9.96
    // with 1 decimal yields "10" and point 2; the zero appended below makes it "100", read as
    // 10.0.
    RoundDigits(out.digits, out.decimal_point, keep);
    // A carry from "99.." keeps one more digit in front: a value that rounded up to the next power.
    if (static_cast<int>(out.digits.size()) < out.decimal_point + decimals && !out.digits.empty())
      out.digits.push_back('0');
  }
  if (out.digits.empty()) out.decimal_point = -decimals;
  return out;
}

namespace {

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

double TextToDouble(const char* text) {
  if (text == nullptr) return 0.0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // The number's own characters; from_chars reads them without the locale.
  const char* start = text;
  const char* p = text;
  bool digits = false;
  while (IsDigit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, digits = true;
  }
  // A lone sign or point holds no digit and reads as 0.
  if (!digits) return 0.0;
  bool negative_exponent = false;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') negative_exponent = *e++ == '-';
    // The exponent belongs to the number only if a digit follows, so "5e+" reads as 5 and p stays
    // before the "e".
    if (IsDigit(*e)) {
      while (IsDigit(*e)) ++e;
      p = e;
    } else {
      negative_exponent = false;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(start, p, value, std::chars_format::general);
  // from_chars leaves value untouched here and reports too large and too small alike, so the
  // exponent's sign decides: "1e999" gives HUGE_VAL, "1e-999" gives 0.
  if (result.ec == std::errc::result_out_of_range) value = negative_exponent ? 0.0 : HUGE_VAL;
  return negative ? -value : value;
}

LONG TextToLong(const char* text) {
  if (text == nullptr) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; IsDigit(*text); ++text) {
    value = value * 10 + (*text - '0');
    // Holding the value at 2^31 keeps long digit strings from overflowing, yet still lets
    // -2147483648 through; the positive side is cut to 2147483647 below.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<LONG>::max()) value = std::numeric_limits<LONG>::max();
  return static_cast<LONG>(value);
}
