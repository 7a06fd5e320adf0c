/*
 * Checks the nutrients computed from others: their formulas, the conversion and deletion tables,
 * the wording of a fuzzy value, and the extra nutrients that settings switch on and off. Switches
 * go through the settings file and count once KTReadIniFiles has run. The list tests use the
 * nutrient table, which lives between KNutInit and KNutKill and holds one bit per list: list n has
 * the mask 1 << n and the keys On_n_1, On_n_2 and so on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/profile.h"

namespace {

// The folder has to exist before the write, and the settings are read again because the library
// works on the values it has loaded. The switch stays in the file after the test.
void SetYesNo(const char* section, const char* key, bool on) {
  win::EnsureFolder(win::ConfigFolder());
  WritePrivateProfileString(section, key, on ? "yes" : "no", tamsil::LocalSettingsFile());
  KTReadIniFiles();
}

// The translator gets a writable copy, since a literal must not be changed. A formula may have at
// most 127 characters to fit with its terminator.
std::string ToCode(const char* formula) {
  char buffer[128];
  std::strcpy(buffer, formula);
  return KNutTranslateCalcNutrientsFormula2Code(buffer);
}

TEST(DerivedNutrients, FormulasOfTheDerivedNutrients) {
  EXPECT_STREQ(KNutTranslateCalcNutrients("FN3"), "F183+F184+F205+F225+F226");
  EXPECT_STREQ(KNutTranslateCalcNutrients("FUPS"), "FS+FU+FP");
  EXPECT_STREQ(KNutTranslateCalcNutrients("GKB2"), "GKB");
  // A code without a formula comes back as the very pointer passed in. One variable is used
  // because two equal literals need not share an address.
  const char* ze = "ZE";
  EXPECT_EQ(KNutTranslateCalcNutrients(ze), ze);
}

TEST(DerivedNutrients, OnlyTheFirstFormulaFoundIsReplaced) {
  // Both places of F182+F183 become FLL, while KM+KD stays as it is.
  EXPECT_EQ(ToCode("KM+KD/F182+F183*F182+F183"), "KM+KD/FLL*FLL");
  EXPECT_EQ(ToCode("(FS+FU+FP)/FP+FU"), "(FUPS)/FP+FU");
  EXPECT_EQ(ToCode("NULL+FS"), "F3S");
  EXPECT_EQ(ToCode("ZE+ZF"), "ZE+ZF");
  EXPECT_EQ(KNutTranslateCalcNutrientsFormula2Code(nullptr), nullptr);
}

TEST(DerivedNutrients, ConversionTable) {
  DWORD nutrient = 0;
  LONG share = -1;
  double factor = 0;
  const char* unit = nullptr;
  ASSERT_EQ(NutConv(2, &nutrient, &share, &factor, &unit), 1);
  EXPECT_EQ(nutrient, KNutMakeId("GBK"));
  EXPECT_EQ(share, 0);
  EXPECT_DOUBLE_EQ(factor, 1.0 / 204);
  EXPECT_STREQ(unit, "BE");
  ASSERT_EQ(NutConv(5, &nutrient, &share, &factor, &unit), 1);
  EXPECT_EQ(nutrient, KNutMakeId("FLL"));
  EXPECT_EQ(share, 1);
  EXPECT_DOUBLE_EQ(factor, 3.7);
  // A marker value: rows outside the table, 0 and 7 here, must leave the outputs untouched.
  nutrient = 7;
  EXPECT_EQ(NutConv(7, &nutrient, &share, &factor, &unit), 0);
  EXPECT_EQ(NutConv(0, &nutrient, &share, &factor, &unit), 0);
  EXPECT_EQ(nutrient, 7u);
}

// The setting changes the length of the table as well as its rows: row 11 still exists with it on,
// while row 3 is already past the end with it off. Callers have to read until the answer is 0.
TEST(DerivedNutrients, DeletionTableFollowsTheLowFatSetting) {
  DWORD nutrient = 0;
  LONG level = -1;
  SetYesNo("output options", "pex mit wenig fett", true);
  ASSERT_EQ(NutDelete(2, &nutrient, &level), 1);
  EXPECT_EQ(nutrient, KNutMakeId("FP"));
  EXPECT_EQ(level, 1);
  ASSERT_EQ(NutDelete(11, &nutrient, &level), 1);
  EXPECT_EQ(nutrient, KNutMakeId("KDS"));
  EXPECT_EQ(level, 0);
  EXPECT_EQ(NutDelete(12, &nutrient, &level), 0);

  SetYesNo("output options", "pex mit wenig fett", false);
  ASSERT_EQ(NutDelete(2, &nutrient, &level), 1);
  EXPECT_EQ(nutrient, KNutMakeId("FLL"));
  EXPECT_EQ(level, 2);
  EXPECT_EQ(NutDelete(3, &nutrient, &level), 0);
}

// The tenths of the value choose the text: 0.55 gives 5 and so 8200005. Negative values take the
// first text, and 0.99 already takes the last one, 8200010.
TEST(DerivedNutrients, LinguisticTerms) {
  struct Case {
    double value;
    LONG text;
  } cases[] = {{0.05, 8200000}, {0.1, 8200001}, {0.55, 8200005}, {0.95, 8200009},
               {0.99, 8200010}, {1.0, 8200010}, {-3, 8200000}};
  for (const Case& c : cases) EXPECT_STREQ(LinguisticTerm(c.value), T(c.text)) << c.value;
  EXPECT_STREQ(LinguisticTerm(0.0), "Tod");
}

class ExtraNutrients : public ::testing::Test {
 protected:
  // Kill comes first because KNutInit on a table that is still filled puts up a message box.
  void SetUp() override {
    win::EnsureFolder(win::ConfigFolder());
    KNutKill();
    KNutInit();
  }
  void TearDown() override { KNutKill(); }
};

// The two checks differ for ordinary nutrients such as ZE: KTCheckIfOekoOtherNut answers 1 for an
// extra that is switched on, KTCheckWithOekoOtherNut also for codes that are no extras.
TEST_F(ExtraNutrients, TestsFollowTheirSettings) {
  EXPECT_EQ(KTCheckIfOekoOtherNut("ZE"), 0);
  EXPECT_EQ(KTCheckWithOekoOtherNut("ZE"), 1);
  EXPECT_EQ(KTCheckWithOekoOtherNut("SI31"), 1);
  SetYesNo("input options", "Special nutrients 30 allowed", false);
  EXPECT_EQ(KTCheckIfOekoOtherNut("SI17"), 0);
  EXPECT_EQ(KTCheckWithOekoOtherNut("SI17"), 0);
  SetYesNo("input options", "Special nutrients 30 allowed", true);
  EXPECT_EQ(KTCheckIfOekoOtherNut("SI17"), 1);
  EXPECT_EQ(KTCheckWithOekoOtherNut("SI17"), 1);
  EXPECT_EQ(KTCheckWithOekoOtherNut("si17"), 1);
  EXPECT_EQ(KTCheckIfOekoOtherNut("SI01"), 0);  // caffeine has its own setting
}

std::string Key(const char* key) {
  char value[256];
  GetPrivateProfileString("Nutrient Config", key, "<missing>", value, sizeof value, tamsil::LocalSettingsFile());
  return value;
}

TEST_F(ExtraNutrients, AdjustingAListDropsSwitchedOffGroups) {
  for (const char* code : {"MSE", "SI05", "ZE"}) KNutSetFlagAt(code, 16, 1);
  // The final 0 bars the SI group from list 4 (mask 16), so SI05 goes and MSE stays. The key is
  // written in sort order, hence ZE before MSE.
  KTAdjustOKOOtherZFor(4, 1, 1, 1, 1, 1, 0);
  EXPECT_EQ(Key("On_4_1"), "ZE,MSE");
  EXPECT_EQ(KNutGetFlagAt("MSE", 16), 1);
  EXPECT_EQ(KNutGetFlagAt("SI05", 16), 0);
  EXPECT_EQ(KNutGetFlagAt("ZE", 16), 1);

  // With every group allowed nothing changes, not even the file.
  KNutSetFlagAt("SI05", 16, 1);
  KTAdjustOKOOtherZFor(4, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(Key("On_4_1"), "ZE,MSE");
  EXPECT_EQ(KNutGetFlagAt("SI05", 16), 1);
}

TEST_F(ExtraNutrients, ListOneHoldsExactlyTheAllowedExtras) {
  for (const char* code : {"ZE", "MSE", "SI01", "SI20"}) KNutSetFlagAt(code, 2, 1);
  // Only the OEK group is allowed: its five codes are added although nobody set them, the other
  // extras go, and ZE stays because it is no extra.
  KTAdjustBLSExt(0, 0, 0, 0, 1, 0);
  // Room for the whole table: 206 slots of 5 bytes.
  char slots[1030];
  const LONG count = KNutGetFlagOnList(2, slots);
  ASSERT_EQ(count, 6);
  std::string codes;
  for (LONG i = 0; i < count; ++i) codes += std::string(slots + 5 * i) + " ";
  EXPECT_EQ(codes, "ZE OEK1 OEK2 OEK3 OEK4 OEK5 ");
  EXPECT_EQ(Key("On_1_1"), "ZE,OEK1,OEK2,OEK3,OEK4,OEK5");
}

TEST(BrandedFoods, RecognisesTheKeyPrefix) {
  EXPECT_EQ(KTTestIfNuvessaFS_InBLS('9', 'G', '9', '0'), 1);
  EXPECT_EQ(KTTestIfNuvessaFS_InBLS('9', 'G', '9', '1'), 0);
  EXPECT_EQ(KTTestIfNuvessaFS_InBLS('9', 'g', '9', '0'), 0);
}

}  // namespace
