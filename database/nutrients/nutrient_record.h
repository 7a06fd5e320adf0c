#pragma once
// The entry array of a nutrient record, which the library allocates and frees for the caller.

#include "brunok/nutrients.h"

inline constexpr int kNutrientEntryRoom = 207;

// n entries, keeping the first ones and zeroing the new; the count becomes n.
void ResizeNutrientEntries(FoodstuffNutrients* record, int n);
void FreeNutrientEntries(FoodstuffNutrients* record);
