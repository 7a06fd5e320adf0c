#pragma once
// Small helpers the display's headings, labels and lines share.

#include "common/key/foodstuff_key.h"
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

// The text up to its first blank: a quantity without its unit.
CString CutAtBlank(const CString& text);
// Of 3 significant digits with the locale's decimal character, in the allowed prefixes of the unit.
CString Quantity(double value, const char* unit, DWORD allowed, int drop_zeros);
// The key as the titles write it: clients and plans with their ident, a protocol or plan of a group as the
// client key it belongs to, marked [E] or [H].
CString TitleKeyText(const CFK& key);

}  // namespace display_texts
