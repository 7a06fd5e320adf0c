#pragma once
// Number texts of the formula and fuzzy files: always a point as decimal separator, whatever the locale.

#include "framework/cstring.h"

// Fixed decimals (2.50000000 with eight).
CString FormatFixed(double value, int decimals);
// Fixed decimals with trailing zeros and a bare point dropped (25, 0.1, -2.5), cut to max_length.
CString FormatDroppingZeros(double value, int decimals, int max_length);
