#pragma once
// How nutrient values are shown: the default display prefix and unit of a nutrient, the decimals, and the
// rounding of value texts to a fixed number of decimals.

#include <string>

#include "framework/types.h"

namespace tamsil {

// The decimal character of the Windows locale (WIN.INI, section "intl", key "sDecimal"; default ","), as
// the settings read it at their last reading: every value text asks for it.
char LocaleDecimalChar();

// The prefix flag a nutrient is shown with by default.
int DefaultDisplayPrefix(DWORD id);
// The prefix letter and unit a nutrient is shown with ("g" for protein, "mg" for vitamin C).
std::string DisplayUnitText(DWORD id);

// The number text rounded (decimals >= 0) or cut (decimals < 0: -decimals - 1 kept) to fixed decimals.
// Rounding looks once at the first dropped digit.
std::string FixedDecimalsText(const std::string& text, int decimals, char decimal_char);

}  // namespace tamsil
