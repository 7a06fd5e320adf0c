#include "allergy/diet_presets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ansi_literal.h"

namespace {

DWORD Flag(int word, int bit) { return (DWORD(1) << bit) | (DWORD(1) << word); }

std::ptrdiff_t PositionOf(const DietPreset& diet, DWORD value) {
  return std::find(diet.values.begin(), diet.values.end(), value) - diet.values.begin();
}

}  // namespace

TEST(DietPresets, SevenDietsInOrderWithTheirAllergensSortedUnsigned) {
  const DietPresets presets = BuildDietPresets();
  const std::size_t counts[] = {12, 50, 21, 11, 16, 16, 16};
  const LONG help[] = {30999, 31040, 31090, 31100, 31110, 31120, 31140};
  for (int i = 0; i < 7; ++i) {
    const DietPreset& diet = presets.diets[std::size_t(i)];
    EXPECT_EQ(i + 1, diet.number);
    EXPECT_EQ(10 * (i + 1), diet.id);
    EXPECT_EQ(help[i], diet.help_context);
    EXPECT_EQ(counts[i], diet.values.size()) << i;
    EXPECT_TRUE(std::is_sorted(diet.values.begin(), diet.values.end())) << i;
  }
  const DietPreset& beifuss = presets.diets[3];
  EXPECT_EQ(CString("Beifusspollenassoziierte Allergie"), beifuss.name);
  EXPECT_EQ(Flag(1, 4), beifuss.values.front()) << "Avocado-roh";
  EXPECT_EQ(Flag(0, 30), beifuss.values.back()) << "Tomate-roh";
  const DietPreset& allergen_free = presets.diets[1];
  EXPECT_GT(PositionOf(allergen_free, Flag(0, 31)), PositionOf(allergen_free, Flag(1, 30)))
      << "Banane-roh after Cashewnuss";
  EXPECT_EQ(Flag(1, 31), allergen_free.values.back());
  EXPECT_EQ(CString("Pseudoallergenarme Kost"), presets.diets[0].name);
  EXPECT_EQ(CString("Nahrungsmittelallergien"), presets.diets[6].name);
}

TEST(DietPresets, TheTwoAllergenGroupsHoldAllergenTablePositions) {
  const DietPresets presets = BuildDietPresets();
  EXPECT_EQ(CString("Glutenh. Getreide"), presets.cereals.name);
  EXPECT_EQ((std::vector<DWORD>{27, 28, 29, 30, 31, 32}), presets.cereals.values);
  EXPECT_EQ(CString("Schalenfrüchte"_ansi), presets.nuts.name);
  EXPECT_EQ((std::vector<DWORD>{40, 41, 35, 34, 36, 39, 37, 38}), presets.nuts.values);
  for (const DietPreset* group : {&presets.cereals, &presets.nuts}) {
    EXPECT_EQ(0, group->number);
    EXPECT_EQ(0, group->id);
    EXPECT_EQ(-1, group->help_context);
  }
  EXPECT_EQ(33, AllergenTablePosition(0)) << "the separator row";
  EXPECT_EQ(-1, AllergenTablePosition(Flag(3, 4))) << "the fourth word holds no allergen";
  EXPECT_EQ(0, AllergenTablePosition(Flag(0, 4)));
  EXPECT_EQ(53, AllergenTablePosition(Flag(1, 16)));
}
