#pragma once
// The C run-time number conversions the system's formats rely on (_ecvt, _fcvt, atof, atol), written
// so that the process locale never changes them: the decimal separator is always the point, and
// reading stops at the first character that does not belong to the number ("," included).

#include <string>

#include "framework/types.h"

// Decimal digits of a value: value = 0.digits x 10^decimal_point, with the sign apart. Rounding works
// on the value's 17 significant digits, halves away from zero, as the original run-time did.
struct DecimalDigits {
  std::string digits;
  int decimal_point = 0;
  bool negative = false;
};

// count significant digits (at least 1, at most 17; beyond 17 zeros follow). Zero gives count "0"
// digits and decimal point 0.
DecimalDigits EcvtDigits(double value, int count);
// Rounded to decimals places after the point; no leading zeros, so a value that rounds to zero
// gives no digits and decimal point -decimals.
DecimalDigits FcvtDigits(double value, int decimals);

// Leading white space, a sign, digits with at most one point, an exponent; 0 when nothing is read.
// Out of range gives +-HUGE_VAL or 0, like strtod.
double TextToDouble(const char* text);
// Leading white space, a sign, decimal digits; clamped to the 32-bit range.
LONG TextToLong(const char* text);
