/*
 * Builds the preset diets and the two allergen groups from lists of word and bit pairs, and keeps
 * one loaded set for the whole program. Diets hold sorted flag values, whereas groups hold rows of
 * the allergen table. Building does not load anything: the caller passes the built set to
 * SetLoadedDietPresets, and until then LoadedDietPresets returns an empty one.
 */
#include "allergy/diet_presets.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "tamsil/tamsil.h"

namespace {

// An allergen as word and bit of the flag set.
struct Allergen {
  int word;
  int bit;
};

// Packs both numbers into one value: {0, 4} gives 16 + 1 = 17 and {1, 4} gives 16 + 2 = 18. This
// stays unique because the words used are 0 to 2 and the bits start at 4. The allergen table's
// flags are formed in the same way, and must be, for AllergenTablePosition to find a match.
DWORD FlagValue(Allergen a) { return (DWORD(1) << a.bit) | (DWORD(1) << a.word); }

DietPreset Diet(LONG number, LONG help_context, LONG name_id, std::initializer_list<Allergen> allergens) {
  DietPreset diet;
  diet.number = number;
  diet.id = number * 10;
  diet.help_context = help_context;
  diet.name = T(name_id);
  for (Allergen a : allergens) diet.values.push_back(FlagValue(a));
  // The order follows the bit first and the word second, whatever the order in the list.
  std::sort(diet.values.begin(), diet.values.end());
  return diet;
}

DietPreset Group(LONG name_id, std::initializer_list<Allergen> allergens) {
  DietPreset group = Diet(0, -1, name_id, allergens);
  group.id = 0;
  // Positions replace the flags in place, in flag order and without sorting again: the nuts become
  // 40, 41, 35, 34, 36, 39, 37, 38. A flag that the table lacks would stay as a flag value.
  for (DWORD& value : group.values)
    if (const int position = AllergenTablePosition(value); position >= 0) value = DWORD(position);
  return group;
}

// The set is created at the first call, and reader and setter share this one object.
DietPresets& Loaded() {
  static DietPresets presets;
  return presets;
}

}  // namespace

DietPresets BuildDietPresets() {
  DietPresets presets;
  presets.diets = {
      Diet(1, 30999, 8025200,
           {{0, 4}, {1, 6}, {0, 7}, {0, 9}, {0, 10}, {0, 11}, {0, 12}, {0, 18}, {1, 20}, {1, 23}, {1, 26}, {0, 30}}),
      Diet(2, 31040, 8025210,
           {{0, 4},  {1, 4},  {2, 4},  {0, 5},  {1, 5},  {2, 5},  {1, 6},  {0, 7},  {1, 7},  {1, 8},
            {0, 9},  {1, 9},  {0, 10}, {1, 10}, {0, 11}, {1, 11}, {0, 12}, {1, 12}, {0, 13}, {1, 13},
            {0, 14}, {0, 15}, {0, 16}, {0, 17}, {0, 18}, {0, 19}, {1, 19}, {0, 20}, {1, 20}, {0, 21},
            {1, 21}, {0, 22}, {1, 22}, {0, 23}, {1, 23}, {0, 24}, {1, 24}, {0, 25}, {1, 25}, {1, 26},
            {0, 27}, {1, 27}, {0, 28}, {1, 28}, {0, 29}, {1, 29}, {0, 30}, {1, 30}, {0, 31}, {1, 31}}),
      Diet(3, 31090, 8025220,
           {{1, 4},  {1, 7},  {1, 10}, {1, 12}, {0, 14}, {0, 15}, {0, 16}, {0, 17}, {0, 18}, {0, 19}, {0, 20},
            {1, 20}, {0, 21}, {0, 22}, {0, 23}, {0, 24}, {0, 25}, {0, 27}, {0, 28}, {0, 29}, {0, 30}}),
      Diet(4, 31100, 8025230,
           {{1, 4}, {1, 7}, {1, 8}, {1, 12}, {0, 21}, {1, 21}, {0, 23}, {1, 23}, {0, 25}, {0, 29}, {0, 30}}),
      Diet(5, 31110, 8025240,
           {{1, 4},
            {1, 5},
            {1, 6},
            {1, 7},
            {1, 9},
            {0, 15},
            {0, 16},
            {0, 19},
            {0, 20},
            {1, 20},
            {0, 21},
            {0, 23},
            {0, 27},
            {0, 29},
            {0, 30},
            {0, 31}}),
      Diet(6, 31120, 8025250,
           {{0, 4},
            {0, 5},
            {1, 6},
            {0, 7},
            {1, 7},
            {1, 10},
            {1, 11},
            {1, 12},
            {1, 13},
            {0, 16},
            {0, 23},
            {1, 23},
            {0, 25},
            {1, 25},
            {0, 29},
            {0, 30}}),
      Diet(7, 31140, 8025260,
           {{0, 5},
            {1, 6},
            {0, 7},
            {1, 12},
            {0, 14},
            {0, 15},
            {0, 16},
            {0, 17},
            {0, 18},
            {0, 19},
            {1, 20},
            {0, 21},
            {0, 25},
            {0, 29},
            {0, 30},
            {0, 31}}),
  };
  presets.cereals = Group(8025560, {{1, 11}, {1, 25}, {1, 26}, {1, 27}, {1, 28}, {1, 29}});
  presets.nuts = Group(8026010, {{2, 4}, {2, 5}, {0, 14}, {0, 18}, {0, 19}, {0, 24}, {1, 30}, {1, 31}});
  return presets;
}

// The reference stays valid, but its contents change with the next SetLoadedDietPresets, so
// pointers into its lists must not be kept across that call.
const DietPresets& LoadedDietPresets() { return Loaded(); }

void SetLoadedDietPresets(DietPresets presets) { Loaded() = std::move(presets); }
