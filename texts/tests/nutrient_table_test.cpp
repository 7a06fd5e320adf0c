/*
 * Checks the nutrient catalogue and the lookups over it. A code of up to four characters is packed
 * into a 32-bit id, and most lookups exist twice, by code and by id, with the same answer expected
 * from both. The slot table handed out by KNutList holds 206 codes, fewer than the 244 entries of
 * the catalogue, so a code can have a name and still no slot. The names of energy nutrients also
 * depend on a process-wide unit switch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "framework/ansi_literal.h"
#include "nutrients/nutrient_catalogue.h"
#include "tamsil/tamsil.h"

namespace {

// The first character is the lowest byte: Z is 5A and E is 45, which gives 0x455A. A fifth
// character is ignored, and null packs to 0 like the empty text.
TEST(NutrientTable, PacksCodesIntoLittleEndianIds) {
  EXPECT_EQ(KNutMakeId("ZE"), 0x0000455Au);
  EXPECT_EQ(KNutMakeId("VB12"), 0x32314256u);
  EXPECT_EQ(KNutMakeId(""), 0u);
  EXPECT_EQ(KNutMakeId(nullptr), 0u);
  EXPECT_EQ(KNutMakeId("VB12X"), KNutMakeId("VB12"));
}

// A slot is five bytes, a code of up to four characters and its terminator, so slot n starts at 5
// * n. KNutIndex compares the whole code: VB12X is not found, although its id equals that of VB12.
// GCZB is in the catalogue but has no slot.
TEST(NutrientTable, HandsOutTheSlotsInTheirFixedOrder) {
  const char* table = nullptr;
  ASSERT_EQ(KNutList(&table), 206);
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table, "GBF");
  EXPECT_STREQ(table + 5 * 205, "GMKO");
  EXPECT_STREQ(table + 5 * 189, "SI17");
  for (int slot = 0; slot < 206; ++slot) {
    EXPECT_EQ(table[slot * 5 + 4], '\0') << slot;
    EXPECT_EQ(KNutIndex(table + slot * 5), slot);
  }
  EXPECT_EQ(KNutIndex("GBF"), 0);
  EXPECT_EQ(KNutIndex("SI30"), 202);
  EXPECT_EQ(KNutIndex("ze"), -1);
  EXPECT_EQ(KNutIndex("VB12X"), -1);
  EXPECT_EQ(KNutIndex("GCZB"), -1);
  EXPECT_EQ(KNutIndex(nullptr), -1);
}

// The thousands of the sort number are the group, so 2008 belongs to group 2. A COLORREF keeps red
// in its lowest byte: 0x0000C0 is a red and 0xFF0000 is blue.
struct Attributes {
  const char* code;
  const char* long_name;
  const char* short_name;
  const char* unit;
  LONG sort;
  LONG group;
  COLORREF colour;
};

TEST(NutrientTable, AnswersEveryAttributeOfACode) {
  // Texts are expected in the single-byte ANSI code page. The \x escapes need no splitting,
  // because the character behind them is never a hex digit.
  const Attributes cases[] = {
      {"GBF", "Fett, Brennwert", "Fett Br.", "kJ", 1005, 1, 0x008000},
      {"VB1", "Vitamin B1 (Thiamin)", "Vit B1", "\xB5g", 2008, 2, 0x0000C0},
      {"MFE", "Eisen", "Fe", "\xB5g", 3008, 3, 0xFF0000},
      {"KA", "Summe Zuckeralkohole", "KA", "mg", 5007, 5, 0},
      {"KBC", "Zellulose", "Cellu.", "mg", 6004, 6, 0x0000FF},
      {"FC", "Cholesterin", "Chol.", "mg", 4006, 4, 0x008080},
      {"EEA", "Essentielle Äminosäuren"_ansi, "ess.As", "mg", 7013, 7, 0},
      {"SI17", "Aloe Vera Saft ", "AloV.", "mg", 9031, 9, 0},
      {"OCO2", "CO2 Äquivalent"_ansi, "CO2-Äq."_ansi, "g", 9009, 9, 0},
      {"GGZZ", "Energie(J)", "Energie", "kj", 1003, 1, 0x008000},
      {"GMKO", "Salz", "Salz", "mg", 9006, 9, 0},
      {"OEK1", "Ökokennzahl 1"_ansi, "Öko 1"_ansi, "", 9010, 9, 0},
      {"FAS", "Anteil-Verhältnis SFA"_ansi, "A SFA", "", 8063, 8, 0},
      {"FAUP", "Anteil-Verhältnis MUFA + PUFA"_ansi, "A UFA", "", 8064, 8, 0},
      // Codes the catalogue holds beyond the table.
      {"GCZB", "Energie (CAL)", "Energie", "kcal", 1001, 1, 0x008000},
      {"GMSB", "Mol-Differenz Kationen-Anionen", "GMSB", "m\xE4q", 9007, 9, 0},
      {"@BMI", "Body-Mass-Index", "BMI", "kg/m\xB2", 10001, 10, 0},
      {"@VB2", "Vitamin B2 (Riboflavin)", "Vit B2", "\xB5g/dl", 10016, 10, 0},
      {"@GGT", "gamma-GT", "GGT", "", 10028, 10, 0},
      {"_FPS", "Test: P/S Verhältnis 2"_ansi, "TPS2", "", 11001, 11, 0},
      {"TSAL", "Test: Salz", "TSALZ", "", 11003, 11, 0},
  };
  for (const Attributes& c : cases) {
    SCOPED_TRACE(c.code);
    const DWORD id = KNutMakeId(c.code);
    EXPECT_STREQ(KNutName(c.code), c.long_name);
    EXPECT_STREQ(KNutNameLong(id), c.long_name);
    EXPECT_STREQ(KNutShortName(c.code), c.short_name);
    EXPECT_STREQ(KNutShortNameLong(id), c.short_name);
    // An empty unit, as OEK1 has, is a valid answer; null means that the code is unknown.
    ASSERT_NE(KNutUnit(c.code), nullptr);
    EXPECT_STREQ(KNutUnit(c.code), c.unit);
    EXPECT_STREQ(KNutUnitLong(id), c.unit);
    EXPECT_EQ(KNutSort(c.code), c.sort);
    EXPECT_EQ(KNutSortLong(id), c.sort);
    EXPECT_EQ(KNutGroup(c.code), c.group);
    EXPECT_EQ(KNutGroupLong(id), c.group);
    EXPECT_EQ(KNutColor(c.code), c.colour);
    EXPECT_EQ(KNutColorLong(id), c.colour);
  }
}

TEST(NutrientTable, KeepsMicroAsTheSingleByteB5) {
  const char* unit = KNutUnit("VB12");
  ASSERT_NE(unit, nullptr);
  // Two bytes, the micro sign and the g; in UTF-8 it would be three.
  ASSERT_EQ(std::strlen(unit), 2u);
  EXPECT_EQ(static_cast<unsigned char>(unit[0]), 0xB5);
  // Without the cast a signed char would make 0xDF negative and the comparison would fail.
  EXPECT_EQ(static_cast<unsigned char>(KNutName("VAC")[0]), 0xDF);  // ß-Carotin
}

// Texts answer null and numbers 0. A colour of 0 alone does not tell an unknown code, since known
// ones such as KA have it too.
TEST(NutrientTable, UnknownCodesAndKeysFindNothing) {
  for (const char* code : {"ze", "XYZ", "", "Z", "GKB2"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(KNutName(code), nullptr);
    EXPECT_EQ(KNutShortName(code), nullptr);
    EXPECT_EQ(KNutUnit(code), nullptr);
    EXPECT_EQ(KNutSort(code), 0);
    EXPECT_EQ(KNutGroup(code), 0);
    EXPECT_EQ(KNutColor(code), 0u);
  }
  EXPECT_EQ(KNutName(nullptr), nullptr);
  EXPECT_STREQ(KNutName("VB12X"), "Vitamin B12 (Cobalamin)");
  // Selector combinations the key rules do not define.
  const DWORD ze = KNutMakeId("ZE");
  // ASCII codes leave the top bit of each byte free, and the lookup uses these bits to select the
  // attribute: 0x800000 on top of the id asks for the short name.
  EXPECT_EQ(KNutNameLong(ze | 0x80000000u), nullptr);
  EXPECT_EQ(KNutNameLong(ze | 0x800080u), nullptr);
  EXPECT_EQ(KNutNameLong(ze | 0x8000u), nullptr);  // a number, not a text
  // The std::string makes this compare the characters and not the pointers.
  EXPECT_EQ(KNutNameLong(ze | 0x800000u), std::string("Prot."));
}

TEST(NutrientTable, NamesTheGroups) {
  EXPECT_STREQ(KNutGroupName(1), "Energie + Hauptnährstoffe"_ansi);
  EXPECT_STREQ(KNutGroupName(7), "Aminosäuren und Proteine"_ansi);
  EXPECT_STREQ(KNutGroupName(11), "zum Testen");
  EXPECT_EQ(KNutGroupName(0), nullptr);
  EXPECT_EQ(KNutGroupName(12), nullptr);
  // Group names share the lookup with nutrient names, under the bare group number as key.
  EXPECT_STREQ(KNutNameLong(10), "Indikatoren");
}

// Ids and sort numbers must be unique, and the thousands of a sort number must lie in 1 to 11, the
// groups that have a name. A new entry also changes the count at the end.
TEST(NutrientTable, CatalogueIsConsistent) {
  std::set<DWORD> ids;
  std::set<LONG> sorts;
  for (const tamsil::NutrientEntry& entry : tamsil::kNutrientCatalogue) {
    SCOPED_TRACE(entry.code);
    EXPECT_TRUE(ids.insert(KNutMakeId(entry.code)).second);
    EXPECT_TRUE(sorts.insert(entry.sort).second);
    EXPECT_GE(entry.sort / 1000, 1);
    EXPECT_LE(entry.sort / 1000, 11);
    EXPECT_STREQ(KNutName(entry.code), tamsil::NutrientLongName(entry));
  }
  EXPECT_EQ(ids.size(), 244u);
}

TEST(NutrientTable, EnergyNameFollowsTheEnergyUnit) {
  KNutSwitchEnergyName(1);
  EXPECT_STREQ(KNutName("GGJJ"), "Energie ohne Ballaststoffe(J)");
  // The low 16 bits of 0x10000 are 0, so this selects calories just as 0 does.
  KNutSwitchEnergyName(0x10000);  // only the low 16 bits count
  EXPECT_STREQ(KNutName("GGJJ"), "Energie ohne Ballaststoffe(cal)");
  KNutSwitchEnergyName(1);
  // Ends on 0, so the switch is not left on joules for later tests.
  KNutSwitchEnergyName(0);
  EXPECT_STREQ(KNutName("GGJJ"), "Energie ohne Ballaststoffe(cal)");
}

}  // namespace
