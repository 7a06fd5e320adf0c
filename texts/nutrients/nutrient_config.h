#pragma once
// The nutrient lists in the section "Nutrient Config" of a settings file: list n under the keys On_n_1,
// On_n_2, ..., each a comma-separated run of at most 20 codes in sort order.

#include "framework/types.h"

namespace tamsil {

inline constexpr int kStoredListCount = 15;
inline constexpr int kCodesPerKey = 20;

// Sets bit n of every nutrient the file names for list n.
void LoadNutrientList(const char* file, int n);
// Writes list n and removes the keys it no longer needs; false when a write failed.
bool SaveNutrientList(const char* file, int n);

bool LoadAllNutrientLists();
bool SaveAllNutrientLists();

}  // namespace tamsil
