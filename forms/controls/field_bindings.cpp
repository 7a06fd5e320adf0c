/*
 * Converts between the numbers of a record and the text of its controls. DecimalFieldText chooses
 * the formatter by the binding's kind and then puts in the settings' decimal character, while the
 * two readers turn typed text back into values without reporting an error. MakeFieldGuard builds
 * the input filter, which the caller owns.
 */
#include "controls/field_bindings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/numbers/format_number.h"
#include "common/numbers/number_format.h"
#include "tamsil/tamsil.h"

namespace {

char DecimalChar() {
  const LONG c = KTGetIniDecimalChar();
  // A setting outside 1 to 255 falls back to the comma.
  return c > 0 && c < 256 ? static_cast<char>(c) : ',';
}

// Three significant digits without trailing zeros; nothing for 0.
CString QuantityText(double value) {
  if (value == 0) return CString();
  const double magnitude = std::fabs(value);
  // The digits before the point decide the decimals: 12.5 has two, so one decimal is left; 0.05
  // counts as one, so it gets two.
  const int before = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  const int decimals = before >= 3 ? 0 : 3 - before;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  CString text(buffer);
  // Whole numbers skip the stripping, or 100 would become 1.
  if (decimals > 0) {
    while (text.GetLength() > 0 && text[text.GetLength() - 1] == '0') text = text.Left(text.GetLength() - 1);
    if (text.GetLength() > 0 && text[text.GetLength() - 1] == '.') text = text.Left(text.GetLength() - 1);
  }
  return text;
}

CString ParameterText(double value, int width) {
  char buffer[64];
  FormatNumber(buffer, value, 2, width, 0);
  CString text(buffer);
  text.Trim();
  return text;
}

}  // namespace

SHORT ReadFieldInteger(const char* text) {
  int value = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + (*c - '0');
    // Checked after each digit, so a long input cannot overflow the int: 40000 gives 32767.
    if (value > 32767) return 32767;
  }
  return static_cast<SHORT>(value);
}

double ReadFieldDecimal(const char* text) {
  CString number = text;
  if (number.Find('.') < 0) {
    const int comma = number.Find(',');
    if (comma >= 0) number.SetAt(comma, '.');
  }
  return std::strtod(number.c_str(), nullptr);
}

CString DecimalFieldText(BoundKind kind, double value, int width) {
  CString text = kind == BoundKind::kParameter ? ParameterText(value, width) : QuantityText(value);
  text.Replace('.', DecimalChar());
  return text;
}

std::unique_ptr<CNumberFormat> MakeFieldGuard(const FieldGuard& guard) {
  if (guard.kind == FieldGuard::kNone) return nullptr;
  auto format = std::make_unique<CNumberFormat>();
  if (guard.kind == FieldGuard::kCharacters)
    format->Set(FALSE, "", "1234567890", guard.first);
  else
    format->SetDigits(guard.first, guard.second);
  return format;
}
