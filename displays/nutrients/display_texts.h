#pragma once
// Small helpers the display's headings, labels and lines share.

#include "common/numbers/quantity.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "tamsil/tamsil.h"

namespace display_texts {

inline CString Text(LONG id) { return CString(T(id)); }

// A day or person count below 1 divides nothing.
inline double Count(LONG value) { return value > 0 ? static_cast<double>(value) : 1.0; }

// Grams as a quantity of 3 significant digits whose prefix reads shortest: "0,15 kg", "60 g".
inline CString GramsText(double grams) {
  CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 1);
  quantity.m_value = grams;
  quantity.SetUnit("g");
  char text[41] = {};
  return CString(quantity.Format(text, sizeof text));
}

}  // namespace display_texts
