#pragma once
// A stored client's result holder: cleared before each Nuvessa variant and when the client goes, filled by
// the two readings of the database library's result tables, and the texts of its two lists.

#include "common/arrays/growable_arrays.h"
#include "framework/cstring.h"

struct CGmoClient;

// The holder with its entries and the two handed-out texts deleted, all three fields cleared.
void ClearClientResult(CGmoClient& client);
// The first variant's lists into a new holder; a holder already there is reported and left.
void ErgreifeErgebnisOpt1(CGmoClient& client);
// The second variant's lists into the holder, then the foods without amount removed; without holder
// reported and left.
void ErgreifeErgebnisOpt2(CGmoClient& client);

// Every value text of the nutrient lines rewritten from its number.
void FormatNutrientResults(CPointerArray& lines);
// The number in the unit of the nutrient as shown: energy in calories (the number already in calories
// with in_calories), water as a volume.
void FormatResultValue(const char* code, double value, char (&text)[32], bool in_calories);

// One line per entry, its parts each followed by a blank, the last by a line feed.
CString NutrientResultText(const CPointerArray& lines);
CString FoodstuffResultText(const CPointerArray& lines);
