#pragma once
// FormatNumber: a double as fixed-point text with a given number of decimals, with options for sign,
// fill, width and trailing zeros. Every form is bounded by the size of its buffer: what does not fit
// is cut, never written past the end.

#include <cstddef>

#include "framework/cstring.h"
#include "framework/types.h"

enum FormatNumberFlags : UINT {
  kFormatFillZeros = 0x01,
  kFormatFillBlanks = 0x02,
  kFormatDecimalComma = 0x04,
  kFormatShortenToWidth = 0x08,
  kFormatAtMostWidth = 0x10,
  kFormatNoTerminator = 0x20,
  kFormatAlwaysSign = 0x40,
  kFormatDropTrailingZeros = 0x80,
};

// Writes at most size bytes, the terminating zero included (unless kFormatNoTerminator); returns buffer.
// A value that rounds to zero is written without a minus sign.
char* FormatNumber(char* buffer, std::size_t size, double value, int decimals, int width, UINT flags);

template <std::size_t N>
char* FormatNumber(char (&buffer)[N], double value, int decimals, int width, UINT flags) {
  return FormatNumber(buffer, N, value, decimals, width, flags);
}

// The same text as a CString (kFormatNoTerminator has no meaning here).
CString FormatNumber(double value, int decimals, int width = 0, UINT flags = 0);
