#pragma once
// What the fuzzy definitions need of the texts library's nutrient table: names, units and the sum
// formulas of derived nutrients. A deliverable without the texts library gets the code itself and no
// names, so the shared library links into every deliverable.

#include "framework/cstring.h"
#include "framework/types.h"

// The first four bytes of a code as a little-endian word (a NUL ends the copy).
DWORD NutrientId(const char* code);
// The sum formula of a derived nutrient, else the code itself.
CString TranslateCalcNutrients(const char* code);
// Long name and unit, or null for a code the table does not hold.
const char* NutrientName(const char* code);
const char* NutrientUnit(const char* code);
