/*
 * Turns doubles into text with std::to_chars, which ignores the locale; FormatDroppingZeros trims
 * what FormatFixed returns.
 */
#include "common/formula/number_text.h"

#include <charconv>

CString FormatFixed(double value, int decimals) {
  if (value == 0) value = 0;  // no "-0.00"
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // More decimals than the buffer can hold give an empty text.
  if (result.ec != std::errc()) return CString();
  CString text(buffer, static_cast<int>(result.ptr - buffer));
  // A value that rounds to zero keeps no sign.
  bool all_zero = true;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] >= '1' && text[i] <= '9') all_zero = false;
  if (all_zero && text.GetLength() > 0 && text[0] == '-') text = text.Mid(1);
  return text;
}

CString FormatDroppingZeros(double value, int decimals, int max_length) {
  CString text = FormatFixed(value, decimals);
  // Without a point the zeros belong to the number: 100 with no decimals would shrink to 1.
  if (text.Find('.') >= 0) {
    text.TrimRight('0');
    text.TrimRight('.');
  }
  if (text == "-0") text = "0";
  return text.GetLength() > max_length ? text.Left(max_length) : text;
}
