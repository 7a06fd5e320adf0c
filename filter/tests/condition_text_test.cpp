/*
 * Checks the texts a nutrient condition shows: its label, its unit and the line with its bounds.
 * Expected values come partly from the nutrient lookups and partly from literals, and the last
 * test switches the energy setting between two formattings of the same conditions.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "common/filter/compare_value.h"
#include "filter_test_support.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"

using namespace filter_test;

namespace {

CString Short(const char* code) { return KNutShortName(code); }

}  // namespace

TEST(ConditionTexts, LabelAndUnitFollowTheReference) {
  struct Case {
    const char* reference;
    CString label;
    CString unit;
  };
  const Case cases[] = {
      {"", Short("VC") + "/100g", KNutUnit("VC")},
      {"GP", Short("VC") + "/Port.", KNutUnit("VC")},
      {"*", Short("VC") + "/verz.", KNutUnit("VC")},
      {"GJ", Short("VC") + "/" + Short("GJ"), CString(KNutUnit("VC")) + "/" + KNutUnit("GJ")},
      {"ZE", Short("VC") + "/" + Short("ZE"), CString(KNutUnit("VC")) + "/" + KNutUnit("ZE")},
  };
  for (const Case& c : cases) {
    const CKLFCompareValue condition = Condition("VC", c.reference, 0, DBL_MAX);
    EXPECT_EQ(c.label, condition.GetShortLabel()) << c.reference;
    EXPECT_EQ(c.unit, condition.GetUnitText()) << c.reference;
  }
  // The table builds its expectations from the same name and unit lookups, so these literals pin
  // what the lookups themselves must return.
  EXPECT_EQ(CString("Vit C/100g"), Condition("VC", "", 0, 1).GetShortLabel());
  EXPECT_EQ(CString("µg"_ansi), Condition("VC", "", 0, 1).GetUnitText());
}

TEST(ConditionTexts, TheLineShowsOnlyTheBoundsThatLimit) {
  struct Case {
    const char* nutrient;
    double lower, upper;
    CString text;
  };
  // A lower bound of 0 is not shown, nor is an upper bound of DBL_MAX or, as in the second case,
  // about half of it. Numbers carry three significant digits: 10,0 and 1,50.
  const Case cases[] = {
      {"VC", 10, DBL_MAX, "10,0 µg <= Vit C/100g"_ansi},
      {"VC", 0, 8.98846567431158e307, "Vit C/100g"},
      {"VC", 0, 20, "Vit C/100g <= 20,0 µg"_ansi},
      {"VC", 1.5, 2.25, "1,50 µg <= Vit C/100g <= 2,25 µg"_ansi},
      {"GP", 0, DBL_MAX, "Portion"},
      {"PBF", 5, DBL_MAX, CString("5,00 % <= ") + GetUnitCaption(Short("PBF") + "/100g")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, Condition(c.nutrient, "", c.lower, c.upper).GetText()) << c.nutrient;
  EXPECT_EQ(CString("Fett %"), GetUnitCaption("Fett %/100g"));
  EXPECT_EQ(CString("Portion"), GetUnitCaption("g GP/100g"));
  EXPECT_EQ(CString("mg/kJ"), GetUnitCaption("mg/kJ"));
}

TEST(ConditionTexts, EnergyIsShownInKilocaloriesWhenTheSettingsSaySo) {
  const CKLFCompareValue per_100g = Condition("GJ", "", 400, DBL_MAX);
  const CKLFCompareValue per_energy = Condition("ZE", "GJ", 0, DBL_MAX);
  // Both conditions exist before the setting changes, so the test also shows that it is read when
  // a value is formatted. Setting 0 first makes the kJ texts independent of earlier values.
  KTSetIniInteger(10000, 0);
  EXPECT_EQ(CString("400 kJ"), per_100g.FormatValue(400));
  EXPECT_EQ(CString("mg/kJ"), per_energy.GetUnitText());
  KTSetIniInteger(10000, 1);
  // 400 x 0.238846 is 95.54, shown as 95,5; an amount per kJ grows instead, from 1 to 4.1868 per
  // kcal, shown as 4,19.
  EXPECT_EQ(CString("95,5 kcal"), per_100g.FormatValue(400)) << "400 x 0.23884589662749595";
  EXPECT_EQ(CString("4,19 mg/kcal"), per_energy.FormatValue(1)) << "per kcal: 4.1868";
  EXPECT_EQ(CString("mg/kJ"), per_energy.GetUnitText()) << "the unit text itself stays";
}
