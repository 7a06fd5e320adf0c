#pragma once
// Reading a nutrient amount typed as a number and a unit ("-12,5 mg", "30 µg", "2 BE"): the split into
// number and unit texts, and the unit's normal form with the factor that turns the amount into the unit
// without prefix. Texts are Windows-1252 ("µ" is 0xB5); white space is blank, tab, line feed and
// carriage return.

#include "framework/cstring.h"
#include "framework/types.h"

// The number runs from the start over digits and at most one decimal separator ("," or "."); the unit is
// what follows. A text that does not begin with a number gives itself as both. A leading minus stays on
// the number, a leading plus is dropped.
void SplitValueAndUnit(const CString& text, CString& number, CString& unit);

// Accepts grams ("g") and bread units ("BE", in any case, or "b"), with the prefix "µ" (also written
// "my" or "u"), "m", "n" or "k"; an empty unit means bread units for the nutrient code "GKB", else grams.
// 1 with the unit in its normal form; 0 with the unit emptied. The factor is set in both cases.
BOOL ParseAmountUnit(CString& unit, double& factor, const char* nutrient_code);
