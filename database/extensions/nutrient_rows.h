#pragma once
// The nutrient rows of an own food (BLSEXTI): one per code of list mask 2, made with the food, each with
// its value and unit as the user typed it and an in-use flag for the values that count.

#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBlsExtIRec;
struct FoodstuffNutrients;

// The nutrient list of own foods (list mask 2), with the nutrients of the further lists of the mask, in
// the nutrient table's sort order.
std::vector<CString> OwnFoodNutrientCodes(DWORD further_lists = 0);
// The default row of a nutrient of an own food into the record buffer: not in use, "0 g".
void SetDefaultNutrientRow(CBlsExtIRec& row, const CString& type, const CString& provider, const CString& code,
                           const CString& nutrient);

// One row "0 g", not in use, per code of list mask 2; 0 at the first failed insert.
BOOL CreateNutrientRows(const CFK& key);
// The source's values above 0 into the food's rows, taken into use; 0 at the first failed write. Of an own
// food given as own_source, an energy is taken only when given for it: one worked out from its
// macronutrients the copy works out from its own.
BOOL CopySourceValues(const CFK& key, const FoodstuffNutrients& source, const CFK* own_source);
