#pragma once
// The nutrient rows of an own food (BLSEXTI): one per code of list mask 2, made with the food, each with
// its value and unit as the user typed it and an in-use flag for the values that count.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

struct FoodstuffNutrients;

// One row "0 g", not in use, per code of list mask 2; 0 at the first failed insert.
BOOL CreateNutrientRows(const CFK& key);
// The source's values above 0 into the food's rows, taken into use; 0 at the first failed write.
BOOL CopySourceValues(const CFK& key, const FoodstuffNutrients& source);
