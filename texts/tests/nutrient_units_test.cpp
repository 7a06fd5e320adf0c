/*
 * Checks how nutrient numbers are rounded and blanked as text, which display unit and prefix a
 * nutrient code gets, and how value texts convert between units. The functions under test read the
 * decimal character and the calorie choice from a settings store shared by the whole process. A
 * test therefore writes the profile key first and then calls KTReadIniFiles, because the write
 * alone does not reach the store. What one test sets stays in force for the tests that run after
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/numbers/quantity.h"
#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/profile.h"

namespace {

void UseDecimalChar(const char* decimal) {
  WriteProfileString("intl", "sDecimal", decimal);
  KTReadIniFiles();
}

// The function edits the text in place and can lengthen it ("12" becomes "12,00"), so it gets a
// writable copy with room to spare. The result is copied into a std::string before the buffer goes
// out of scope.
std::string Rounded(const char* text, LONG decimals) {
  char buffer[48];
  std::strcpy(buffer, text);
  return KNutCorrectFixedUnitFixedCommaText(buffer, decimals);
}

TEST(NutrientUnits, RoundsOnceAtTheFirstDroppedDigit) {
  // Only the first dropped digit decides: "0,4449" at two decimals gives "0,44", whereas rounding
  // digit by digit from the right would reach 0,445 and then 0,45. A carry may add a place, as in
  // "99,995" to "100,00". Text after the number is dropped, and "#####" passes through unchanged.
  struct Case {
    const char* text;
    LONG decimals;
    const char* expected;
  } cases[] = {
      {"12,345", 2, "12,35"},  {"9,96", 1, "10,0"},      {"12", 2, "12,00"},         {"12,3456 mg", 2, "12,35"},
      {"1,5", 0, "2"},         {"12,399", -3, "12,39"},  {"0,4449", 2, "0,44"},      {"0,4449", 3, "0,445"},
      {"99,995", 2, "100,00"}, {"0,5", 0, "1"},          {"12,", 1, "12,0"},         {"7", -1, "7"},
      {"#####", 2, "#####"},   {"3,14159", 4, "3,1416"}, {"2,71828", 6, "2,718280"}, {"0", 0, "0"},
  };
  UseDecimalChar(",");
  for (const Case& c : cases) EXPECT_EQ(Rounded(c.text, c.decimals), c.expected) << c.text << " " << c.decimals;
  EXPECT_EQ(KNutCorrectFixedUnitFixedCommaText(nullptr, 2), nullptr);
}

TEST(NutrientUnits, RoundingUsesTheLocaleDecimalChar) {
  UseDecimalChar(".");
  EXPECT_EQ(Rounded("12.345", 2), "12.35");
  EXPECT_EQ(Rounded("0.4449 g", 2), "0.44");
  char text[32] = "12.345 mg";
  EXPECT_STREQ(KNutCorrectFixedUnitText(text), "12");
  // Going back to the comma also leaves it set for later tests such as ValueTextsInTheBaseUnit,
  // whose input is written "12,5 mg".
  UseDecimalChar(",");
  char comma[32] = "12,345 mg";
  EXPECT_STREQ(KNutCorrectFixedUnitText(comma), "12");
}

// A text counts as zero with either decimal character, and the flag chooses between one space and
// an empty string. A unit behind the zero keeps the text as it is, and an empty text stays empty
// even with flag 1.
TEST(NutrientUnits, BlanksZeroTexts) {
  struct Case {
    const char* text;
    LONG flag;
    const char* expected;
  } cases[] = {
      {"0,00", 1, " "}, {"0,00", 0, ""}, {"0.0", 1, " "}, {"0,01", 1, "0,01"}, {"", 1, ""}, {"0 g", 1, "0 g"},
  };
  for (const Case& c : cases) {
    char text[16];
    std::strcpy(text, c.text);
    EXPECT_STREQ(KNutMakeZeroTextBlank(text, c.flag), c.expected) << c.text;
  }
}

// For ZW a count of 0 is raised to 1 but 3 stays 3, so the result acts as a minimum and not as a
// replacement.
TEST(NutrientUnits, FixedDecimalsOfSomeNutrients) {
  EXPECT_EQ(KNutGetFixKomma(0, KNutMakeId("ZW")), 1);
  EXPECT_EQ(KNutGetFixKomma(3, KNutMakeId("ZW")), 3);
  EXPECT_EQ(KNutGetFixKomma(1, KNutMakeId("FAUP")), 2);
  EXPECT_EQ(KNutGetFixKomma(0, KNutMakeId("FAS")), 2);
  EXPECT_EQ(KNutGetFixKomma(0, KNutMakeId("ZE")), 0);
}

TEST(NutrientUnits, DefaultDisplayPrefixes) {
  struct Case {
    const char* code;
    LONG prefix;
  } cases[] = {{"ZE", 64},    {"VC", 32},  {"ZW", 128},  {"MNA", 32}, {"MFE", 32},  {"GBF", 128},
               {"GGJJ", 128}, {"PBF", 64}, {"OEK1", 64}, {"GKB", 64}, {"VB12", 16}, {"XYZ", 64}};
  for (const Case& c : cases) {
    // A code takes up to four bytes without a terminator: "GGJJ" fills the field completely, and
    // shorter codes are padded with zero bytes.
    char field[4] = {};
    std::memcpy(field, c.code, std::min<std::size_t>(4, std::strlen(c.code)));
    CQuantity quantity(',', 3, 1);
    quantity.m_entered = 5;
    EXPECT_EQ(KNutGetDefUnitQuantityFromNut(field, &quantity), c.prefix) << c.code;
    // The order matters: the field variant leaves m_entered at 5, while the Long variant called
    // next resets it to 0.
    EXPECT_EQ(quantity.m_entered, 5);
    EXPECT_EQ(KNutGetDefUnitQuantityFromNutLong(KNutMakeId(c.code), &quantity), c.prefix) << c.code;
    EXPECT_EQ(quantity.m_entered, 0);
  }
}

void SetCalories(bool on) {
  win::EnsureFolder(win::ConfigFolder());
  WritePrivateProfileString("output options", "calories", on ? "yes" : "no", tamsil::LocalSettingsFile());
  KTReadIniFiles();
}

// GBF shows the chosen energy unit and GGJJ the other one, so the two swap when the setting
// changes. The loop ends with calories switched on, and the settings file keeps that.
TEST(NutrientUnits, DisplayUnitsFollowTheCalorieSetting) {
  struct Case {
    const char* code;
    const char* joule;
    const char* calories;
  } cases[] = {{"ZE", "g", "g"},    {"VC", "mg", "mg"},    {"ZW", "kg", "kg"},
               {"MNA", "mg", "mg"}, {"GBF", "kJ", "kcal"}, {"GGJJ", "kcal", "kJ"},
               {"PBF", "%", "%"},   {"OEK1", "", ""},      {"VB12", "\xB5g", "\xB5g"}};
  for (bool calories : {false, true}) {
    SetCalories(calories);
    for (const Case& c : cases) {
      char field[4] = {};
      std::memcpy(field, c.code, std::min<std::size_t>(4, std::strlen(c.code)));
      // The junk text proves that an empty unit, as for OEK1, is really written to the buffer.
      char buffer[16] = "junk";
      EXPECT_STREQ(KNutGetFixedQuantityFromNut(field, buffer), calories ? c.calories : c.joule) << c.code;
    }
  }
  EXPECT_EQ(KNutGetFixedQuantityFromNutLong(KNutMakeId("ZE"), nullptr), nullptr);
}

// A one-letter rest gets a Z in front ("GBO" gives "ZO"), and a two-letter rest is taken as it is
// ("PBKA" gives "KA"). Without a GB or PB prefix, or with nothing behind it, the result is empty.
TEST(NutrientUnits, EnergyShareCodesNameTheirNutrient) {
  struct Case {
    const char* code;
    const char* nutrient;
  } cases[] = {{"PBKA", "KA"}, {"GBKA", "KA"}, {"GBO", "ZO"}, {"GBF", "ZF"}, {"PBE", "ZE"},
               {"GBK", "ZK"},  {"ZE", ""},     {"GB", ""},    {"", ""}};
  for (const Case& c : cases) {
    char out[8] = "junk";
    EXPECT_STREQ(KNutGetBLSFeld_Z_FROM_GB_or_PB(out, c.code), c.nutrient) << c.code;
  }
  char out[8];
  EXPECT_EQ(KNutGetBLSFeld_Z_FROM_GB_or_PB(out, nullptr), nullptr);
  EXPECT_EQ(KNutGetBLSFeld_Z_FROM_GB_or_PB(nullptr, "GBF"), nullptr);
}

TEST(NutrientUnits, ValueTextsInTheBaseUnit) {
  EXPECT_DOUBLE_EQ(KNutValueTransformUnit("12,5 mg", "g"), 0.0125);
  EXPECT_DOUBLE_EQ(KNutValueTransformUnit("1 kg", "mg"), 1000000);
  EXPECT_DOUBLE_EQ(KNutValueTransformUnit("3", ""), 3);
}

}  // namespace
