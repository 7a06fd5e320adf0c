#pragma once
// The allergy diet presets: seven diets, each the allergens it avoids, and the two allergen groups of the
// headings "Glutenh. Getreide" and "Schalenfrüchte". The library builds them when it is loaded; the
// allergy dialog offers the diets and opens the help page of the chosen one.

#include <array>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct DietPreset {
  LONG number = 0;
  LONG id = 0;
  LONG help_context = -1;
  CString name;
  // Diets: allergen flag values (one allergen bit with its word's selector bit), ascending as unsigned
  // numbers. Groups: the positions of those allergens in the allergen table.
  std::vector<DWORD> values;
};

struct DietPresets {
  std::array<DietPreset, 7> diets;
  DietPreset cereals;
  DietPreset nuts;
};

// The presets with their names fetched now.
DietPresets BuildDietPresets();
// The presets the library built when it was loaded.
const DietPresets& LoadedDietPresets();
void SetLoadedDietPresets(DietPresets presets);

// The position of the first allergen table row with this flag value; -1 when none has it.
int AllergenTablePosition(DWORD flag_value);
