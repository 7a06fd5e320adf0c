/*
 * Checks how nutrient values that are not stored, such as energy contributions, percentage shares,
 * fat sums and fat ratios, are computed from the stored ones. One composition with hand-computed
 * results runs through two forms of the calculation: an in-memory array indexed by nutrient code,
 * and cursors on a food table written for the test. The record form needs its codes registered
 * first, then the stored codes selected, then both cursors placed on a food. Display unit and
 * energy factors come from a profile file that the helpers rewrite and have read again, so a
 * setting made in a test lasts beyond that call.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "brunok/nutrients.h"
#include "food_table_file.h"
#include "nutrients/nutrient_cache.h"
#include "records/food_table_views.h"
#include "records_support.h"
#include "win/profile.h"

namespace {

// Masses in mg per 100 g, energies in kJ; the default factors 37, 17, 17, 29, 13, 10 and 8 kJ per g give
// the contributions GBF 370, GBK (30000 - 2000) x 0.017 = 476, GBO 6.5, GBE 136, GBA 29, GBKA 20 and
// GBZB 32: energy 1037.5 without fibre, 1069.5 with it.
const std::map<std::string, double> kComposition = {
    {"ZF", 10000}, {"ZK", 30000}, {"KA", 2000}, {"ZE", 8000},   {"ZA", 1000},  {"ZO", 500},   {"ZB", 4000},
    {"FS", 4000},  {"FU", 3000},  {"FP", 2000}, {"F182", 1500}, {"F183", 300}, {"F184", 10},  {"F202", 20},
    {"F203", 30},  {"F204", 40},  {"F205", 50}, {"F222", 60},   {"F223", 70},  {"F224", 80},  {"F225", 90},
    {"F226", 100}, {"KM", 5000},  {"KD", 3000}, {"KAM", 700},   {"GJ", 950},   {"GJZB", 1000}};
constexpr double kEnergy = 1037.5;
constexpr double kEnergyWithFibre = 1069.5;
// The reciprocal of 4.1868 kJ per kcal; multiplying kJ by it gives kcal, so 1000 kJ become about
// 238.85.
constexpr double kToKcal = 0.23884589662749595;

using Vector = std::array<double, kNutrientValueCount>;

// Codes left out of the map stay 0, which the calculations treat like a missing value. The index
// is used unchecked, so each code must be one that KNutIndex knows.
Vector MakeVector(const std::map<std::string, double>& values) {
  Vector vector{};
  for (const auto& [code, value] : values) vector[KNutIndex(code.c_str())] = value;
  return vector;
}

// Takes the map by value, so the shared composition stays untouched. A change may overwrite a code
// or add one the composition lacks, such as KMKD.
std::map<std::string, double> With(std::map<std::string, double> values,
                                   std::initializer_list<std::pair<const std::string, double>> changes) {
  for (const auto& [code, value] : changes) values[code] = value;
  return values;
}

double At(const Vector& vector, const char* code) { return vector[KNutIndex(code)]; }

struct Expected {
  const char* code;
  double value;
};

// Every derived code of the fixture, its energy taken from the stored GJZB of 1000 kJ.
const Expected kDerived[] = {
    {"GBF", 370},       {"GBK", 476},      {"GBO", 6.5},       {"GBE", 136},   {"GBA", 29},        {"GBKA", 20},
    {"PBF", 37},        {"PBK", 47.6},     {"PBO", 0.65},      {"PBE", 13.6},  {"PBA", 2.9},       {"PBKA", 2},
    {"FLL", 1800},      {"KMD", 8000},     {"FPU", 5000},      {"FUPS", 9000}, {"FN3", 550},       {"FN6", 1800},
    {"F2S", 4000},      {"F2U", 3000},     {"F2P", 2000},      {"F3S", 4000},  {"FXS", 400.0 / 9}, {"FXU", 300.0 / 9},
    {"FXP", 200.0 / 9}, {"FAS", 12.0 / 9}, {"FAUP", 15.0 / 9}, {"GBZB", 32},
};

// The write alone only changes the file; the ini files are read again so that the calculation sees
// the new unit. The setting stays until it is written again, so a test that depends on the unit
// sets it first.
void SetCalories(bool on) {
  WritePrivateProfileString("output options", "calories", on ? "yes" : "no", KTGetLocalProfileFile());
  KTReadIniFiles();
}

// The key must match the profile entry's wording exactly. Like the unit, the factor stays changed
// after the call, so checks that count on the default factors have to run before it.
void SetFactor(const char* key, const char* value) {
  WritePrivateProfileString("output options", key, value, KTGetLocalProfileFile());
  KTReadIniFiles();
}

}  // namespace

// The stored energies 950 and 1000 deviate from the computed 1037.5 and 1069.5, so a result shows
// which of them was used: PBF is 370 * 100 / 1000 = 37, not 34.6.
TEST(NutrientDerivation, TheVectorFormDerivesEveryCodeFromTheStoredOnes) {
  Vector vector = MakeVector(kComposition);
  CFSFDNutrientCache::ComputeDerivedValues(vector.data());
  // The fat sums can be followed by hand: FN6 is F182 1500 + F202 20 + F203 30 + F204 40 + F222 60
  // + F223 70 + F224 80 = 1800, and FN3 is F183 300 + F184 10 + F205 50 + F225 90 + F226 100 =
  // 550. FXS is 4000 * 100 / 9000.
  for (const Expected& e : kDerived) EXPECT_NEAR(e.value, At(vector, e.code), 1e-9) << e.code;
  EXPECT_EQ(950, At(vector, "GGJJ")) << "the vector keeps the energy's unit";
  EXPECT_EQ(1000, At(vector, "GGZZ"));
  EXPECT_EQ(950, At(vector, "GJ")) << "stored energies stay";
}

TEST(NutrientDerivation, BothEnergySumsCountSugarAlcoholsAndOnlyTheSecondFibre) {
  Vector vector = MakeVector(kComposition);
  // The contributions have to be in the vector before the two sums, which add them up. The sums
  // then replace the stored 950 and 1000.
  CFSFDNutrientCache::ComputeEnergyContributions(vector.data());
  CFSFDNutrientCache::SumEnergy(vector.data());
  CFSFDNutrientCache::SumEnergyWithFibre(vector.data());
  EXPECT_DOUBLE_EQ(kEnergy, At(vector, "GJ"));
  EXPECT_DOUBLE_EQ(kEnergyWithFibre, At(vector, "GJZB"));

  // A share of a vector without energy recomputes it from the contributions; the other energies follow.
  Vector unknown = MakeVector(With(kComposition, {{"GJ", 0}, {"GJZB", 0}}));
  CFSFDNutrientCache::ComputeDerivedValues(unknown.data());
  EXPECT_DOUBLE_EQ(370 * 100 / kEnergyWithFibre, At(unknown, "PBF"));
  EXPECT_DOUBLE_EQ(kEnergy, At(unknown, "GGJJ"));
  EXPECT_DOUBLE_EQ(kEnergyWithFibre, At(unknown, "GGZZ"));

  // With energy and fat both 0 the shares and ratios have no divisor. They must come out as
  // exactly 0; a NaN would fail the comparison.
  Vector nothing{};
  CFSFDNutrientCache::ComputeDerivedValues(nothing.data());
  for (const Expected& e : kDerived) EXPECT_EQ(0, At(nothing, e.code)) << e.code;
}

TEST(NutrientDerivation, EdgeCompositionsOfTheVectorForm) {
  struct Case {
    const char* what;
    std::map<std::string, double> values;
    std::vector<Expected> expected;
  };
  // Negative results are not clamped: (1000 - 2000) x 0.017 = -17, and its share of 1000 kJ is
  // -1.7. A stored KMKD of 6000 wins over KM + KD = 8000, and without any of the three the KMD
  // already in the vector is not overwritten with 0.
  const Case cases[] = {
      {"fat-free",
       With(kComposition, {{"FS", 0}, {"FU", 0}, {"FP", 0}}),
       {{"FXS", 0}, {"FXU", 0}, {"FXP", 0}, {"FAS", 0}, {"FAUP", 0}, {"FUPS", 0}}},
      {"more sugar alcohols than carbohydrates", With(kComposition, {{"ZK", 1000}}), {{"GBK", -17}, {"PBK", -1.7}}},
      {"total sugar stored", With(kComposition, {{"KMKD", 6000}}), {{"KMD", 6000}}},
      {"no sugars: the value held stays", With(kComposition, {{"KM", 0}, {"KD", 0}, {"KMD", 12}}), {{"KMD", 12}}},
  };
  for (const Case& c : cases) {
    Vector vector = MakeVector(c.values);
    CFSFDNutrientCache::ComputeDerivedValues(vector.data());
    for (const Expected& e : c.expected) EXPECT_NEAR(e.value, At(vector, e.code), 1e-9) << c.what << " " << e.code;
  }
}

TEST(NutrientDerivation, AnIngredientAddsItsEnergyAndSugarWhereTheTotalLacksThem) {
  struct Case {
    const char* what;
    // Each of these numbers is used for both GJZB and KMKD, so energy and sugar meet the same
    // condition in a case.
    double total_energy, before_energy;
    BOOL first_done;
    double added_energy;
  };
  // The ingredient's own amount is added if the total is 0, or if it equals the value before the
  // ingredient and an earlier ingredient was already handled. A total that moved, here from 200 to
  // 250, already contains the ingredient and gets nothing more.
  const Case cases[] = {
      {"empty total", 0, 0, 0, 0.5 * kEnergyWithFibre},
      {"unchanged by the ingredient", 200, 200, 1, 0.5 * kEnergyWithFibre},
      {"unchanged, but the first", 200, 200, 0, 0},
      {"given by the ingredient", 250, 200, 1, 0},
  };
  for (const Case& c : cases) {
    // Without GJZB the ingredient's energy is computed from its parts: half of 1069.5 is 534.75.
    // GJ still holds 950 and is not used instead.
    Vector ingredient = MakeVector(With(kComposition, {{"GJZB", 0}}));
    Vector total = MakeVector({{"GJZB", c.total_energy}, {"KMKD", c.total_energy}});
    Vector before = MakeVector({{"GJZB", c.before_energy}, {"KMKD", c.before_energy}});
    BOOL first_done = c.first_done;
    CFSFDNutrientCache::AddEnergyAndSugarOfIngredient(ingredient.data(), total.data(), &first_done, 0.5, before.data());
    EXPECT_DOUBLE_EQ(c.total_energy + c.added_energy, At(total, "GJZB")) << c.what;
    // The ingredient stores no KMKD, so its sugar is KM + KD = 8000, and the share of 0.5 adds
    // 4000.
    EXPECT_DOUBLE_EQ(c.total_energy + (c.added_energy ? 4000 : 0), At(total, "KMKD")) << c.what;
    EXPECT_EQ(1, first_done) << c.what;
  }
  BOOL first_done = 0;
  // The flag is set even when there are no vectors to work on, so the next ingredient no longer
  // counts as the first.
  CFSFDNutrientCache::AddEnergyAndSugarOfIngredient(nullptr, nullptr, &first_done, 1, nullptr);
  EXPECT_EQ(1, first_done);
}

TEST(NutrientDerivation, CodesAreClassifiedAndRegisteredWithTheirBaseCodesOnce) {
  // Classification goes by the spelling alone: GBXY counts as derived although no value exists for
  // it, while lower-case gbf and fpu count as stored.
  for (const char* derived : {"GBF", "GBXY", "PBK", "FPU", "FAUP", "KMD", "GGJJ", "GGZZ", "GBZB", "_FPS", "FN3"})
    EXPECT_EQ(0, CFSFDNutrientCache::IsStoredNutrientCode(derived)) << derived;
  for (const char* stored : {"GJ", "GJZB", "ZE", "gbf", "fpu", "KMKD", "FS", "GP"})
    EXPECT_EQ(1, CFSFDNutrientCache::IsStoredNutrientCode(stored)) << stored;

  CFSFDNutrientCache cache;
  EXPECT_EQ(1, cache.RegisterDerivedCode("GBK"));
  EXPECT_EQ(1, cache.RegisterDerivedCode("PBK"));
  // Registration ignores case, unlike the classification above. Repeating a code succeeds without
  // adding an entry, so five calls leave three codes.
  EXPECT_EQ(1, cache.RegisterDerivedCode("pbk"));
  EXPECT_EQ(1, cache.RegisterDerivedCode("FXU"));
  EXPECT_EQ(1, cache.RegisterDerivedCode("FXU"));
  EXPECT_EQ(3, cache.DerivedCodeCount());
  std::vector<std::string> stored;
  for (const CString& code : cache.StoredCodes()) stored.emplace_back(code.c_str());
  // Base codes stand in the order of first need and only once: GBK brings ZK and KA, PBK adds just
  // the two energies, and FXU adds the three fats its ratio needs.
  EXPECT_EQ((std::vector<std::string>{"ZK", "KA", "GJ", "GJZB", "FU", "FS", "FP"}), stored);

  std::vector<const char*> bases;
  EXPECT_EQ(0, CFSFDNutrientCache::BaseCodesOfDerived("GBF", bases));
  EXPECT_EQ(1, CFSFDNutrientCache::BaseCodesOfDerived("FN6", bases));
  EXPECT_EQ(7u, bases.size());
  const char* const* fields = nullptr;
  EXPECT_EQ(29, CFSFDNutrientCache::CalculationFieldList(&fields));
  EXPECT_STREQ("GJ", fields[0]);
  // The record fixture drops the last field of this list when it builds its columns, so GP has to
  // stay at the end.
  EXPECT_STREQ("GP", fields[28]);
}

TEST(NutrientDerivation, TheDerivedListHoldsAllThirtyOneCodesAndRefusesMore) {
  const char* table = nullptr;
  KNutList(&table);
  CFSFDNutrientCache cache;
  // The table is a run of entries five characters apart, each usable as a string by itself, and
  // its first 30 entries are derived codes.
  for (int position = 0; position < 30; ++position) EXPECT_EQ(1, cache.RegisterDerivedCode(table + 5 * position));
  EXPECT_EQ(1, cache.RegisterDerivedCode("_FPS"));
  EXPECT_EQ(31, cache.DerivedCodeCount());
  EXPECT_EQ(0, cache.RegisterDerivedCode("GBXY")) << "no room left";
  // The search for an existing entry has to come before the check for room, otherwise a full list
  // would refuse a code it already holds.
  EXPECT_EQ(1, cache.RegisterDerivedCode("FXS")) << "a code in the list is there already";
  EXPECT_EQ(31, cache.DerivedCodeCount());
  EXPECT_EQ(CString("_FPS"), cache.DerivedCode(30));
  cache.ClearCodeLists();
  EXPECT_EQ(0, cache.DerivedCodeCount());
  EXPECT_TRUE(cache.StoredCodes().empty());
}

TEST(NutrientDerivation, EnergyFactorsAndTheOtherUnit) {
  const std::pair<const char*, double> settings[] = {{"GBF", 37},  {"GBK", 17}, {"GBE", 17}, {"GBA", 29}, {"GBO", 13},
                                                     {"GBKA", 10}, {"GBZB", 8}, {"ZF", 0},   {"PBF", 0},  {"", 0}};
  for (auto [code, setting] : settings) {
    // Settings are per gram but masses are in mg, hence the 0.001. The two conversions use
    // different scales: for GBF, EnergyFromMass turns 10 into 370, while MassFromEnergy turns 370
    // into 370 / 37 * 10 = 100. A code without a factor yields 0 both ways.
    EXPECT_DOUBLE_EQ(setting * 0.001, CFSFDNutrientCache::EnergyFactorOf(code)) << code;
    EXPECT_DOUBLE_EQ(setting == 0 ? 0 : 370 / setting * 10, MassFromEnergy(code, 370)) << code;
    EXPECT_DOUBLE_EQ(setting == 0 ? 0 : 370 / setting * 10, KLMasse_Aus_Energie(code, 370)) << code;
    EXPECT_DOUBLE_EQ(10 * setting, EnergyFromMass(code, 10)) << code;
    EXPECT_DOUBLE_EQ(10 * setting, KLEnergie_Aus_Masse(code, 10)) << code;
  }
  EXPECT_EQ(0, KLMasse_Aus_Energie(nullptr, 370));
  // Has to follow the loop, which expects the default 37 for fat. A factor of 0 would be a divisor
  // in MassFromEnergy and must be caught there.
  SetFactor("kilojoule/g fat", "0");
  EXPECT_EQ(0, MassFromEnergy("GBF", 370)) << "a factor of 0 gives no mass";
  EXPECT_EQ(0, EnergyFromMass("GBF", 10));

  // Energies are held in kJ. With kcal on display the other unit is kJ and 100 stays 100; with kJ
  // on display it becomes about 23.88, unless the second argument is 1, which returns the value
  // unconverted.
  SetCalories(true);
  EXPECT_EQ(100, CFSFDNutrientCache::OtherUnitEnergy(100, 0));
  SetCalories(false);
  EXPECT_DOUBLE_EQ(100 * kToKcal, CFSFDNutrientCache::OtherUnitEnergy(100, 0));
  EXPECT_EQ(100, CFSFDNutrientCache::OtherUnitEnergy(100, 1));
}

// The record form on food-table rows of the vector fixture's composition.
class NutrientDerivationOfRecords : public records_test::RecordTest {
 protected:
  // The table must be written before the cursors open on it. Its four foods are the plain
  // composition, one without stored energies, one without fat and with more sugar alcohols than
  // carbohydrates, and one with a stored total sugar.
  void SetUp() override {
    RecordTest::SetUp();
    const char* const* fields = nullptr;
    const int count = CFSFDNutrientCache::CalculationFieldList(&fields);
    std::vector<std::string> columns(fields, fields + count - 1);  // GP has its own field
    columns.push_back("FK");                                       // a column the request may select beyond them
    // Values go in column order from field 5 on, matching the field list built from the same
    // columns. A code that is not among the columns is dropped silently, and a column without a
    // value, such as FK, stays empty.
    auto row = [&](const std::string& code, const std::map<std::string, double>& values) {
      std::vector<std::string> text(food_table_test::kFoodTableFields);
      text[0] = code;
      text[1] = "B";
      text[2] = text[3] = "Testkost";
      text[4] = "125";
      for (std::size_t i = 0; i < columns.size(); ++i)
        if (auto found = values.find(columns[i]); found != values.end()) text[5 + i] = std::to_string(found->second);
      return text;
    };
    food_table_test::WriteDbase(
        records_test::HostPathOf(103003), food_table_test::FoodTableFields(columns),
        {row("B100001", kComposition), row("B100002", With(kComposition, {{"GJ", 0}, {"GJZB", 0}})),
         row("B100003", With(kComposition, {{"FS", 0}, {"FU", 0}, {"FP", 0}, {"ZK", 1000}})),
         row("B100004", With(kComposition, {{"KMKD", 6000}}))});
    ASSERT_EQ(1, cache_.OpenDerivedInputCursor());
    ASSERT_EQ(1, cache_.OpenRequestCursor());
  }

  // Both cursors on the food of a code.
  void StandOn(const char* code) {
    ASSERT_EQ(1, cache_.DerivedInputCursor()->FindKey1(code)) << code;
    ASSERT_EQ(1, cache_.RequestCursor()->FindKey1(code)) << code;
  }

  // The selection is built from the base codes that registration collects, so it has to come last,
  // and the lists are cleared first to keep codes of an earlier call out.
  void RegisterAndSelect(std::initializer_list<const char*> codes) {
    cache_.ClearCodeLists();
    for (const char* code : codes) ASSERT_EQ(1, cache_.RegisterDerivedCode(code)) << code;
    ASSERT_EQ(1, cache_.SelectStoredCodes());
  }

  CFSFDNutrientCache cache_;
};

TEST_F(NutrientDerivationOfRecords, BothListsGiveEveryDerivedCode) {
  std::vector<const char*> all;
  for (const Expected& e : kDerived) all.push_back(e.code);
  cache_.ClearCodeLists();
  for (const char* code : all) ASSERT_EQ(1, cache_.RegisterDerivedCode(code));
  // With the 28 codes of the fixture these three fill the list exactly to its limit of 31.
  for (const char* code : {"GGJJ", "GGZZ", "_FPS"}) ASSERT_EQ(1, cache_.RegisterDerivedCode(code));
  ASSERT_EQ(1, cache_.SelectStoredCodes());
  StandOn("B100001");
  SetCalories(false);
  // With 1 the inputs come from the cursor holding all calculation fields, with 0 from the
  // selected codes only. Both must agree here, because every base code is selected.
  for (BOOL derived_inputs : {1, 0}) {
    for (const Expected& e : kDerived)
      EXPECT_NEAR(e.value, cache_.DerivedValueOfRecord(e.code, derived_inputs), 1e-9) << e.code << derived_inputs;
    // Unlike the vector form, which keeps 950, the record form converts to the unit not on
    // display: 950 kJ give about 226.9 kcal.
    EXPECT_DOUBLE_EQ(950 * kToKcal, cache_.DerivedValueOfRecord("GGJJ", derived_inputs)) << derived_inputs;
    EXPECT_DOUBLE_EQ(1000 * kToKcal, cache_.DerivedValueOfRecord("GGZZ", derived_inputs)) << derived_inputs;
    EXPECT_DOUBLE_EQ(0.5, cache_.DerivedValueOfRecord("_FPS", derived_inputs)) << derived_inputs;
    EXPECT_EQ(0, cache_.DerivedValueOfRecord("GBXY", derived_inputs));
    EXPECT_EQ(0, cache_.DerivedValueOfRecord(nullptr, derived_inputs));
  }
  SetCalories(true);
  EXPECT_EQ(950, cache_.DerivedValueOfRecord("GGJJ", 1)) << "shown in kcal, so the other unit is kJ";
  EXPECT_EQ(950, cache_.DerivedValueOfRecord("GGJJ", 0));
  EXPECT_EQ(1000, cache_.ValueOfReadCode("GJZB"));
  EXPECT_EQ(4000, cache_.ValueOfReadCode("FS"));
  EXPECT_EQ(0, cache_.ValueOfReadCode("ZW")) << "not read";
}

TEST_F(NutrientDerivationOfRecords, AFoodWithoutEnergyGetsTheEnergyOfItsParts) {
  RegisterAndSelect({"PBF", "GGZZ", "GBZB"});
  StandOn("B100002");
  SetCalories(true);
  // The same composition as the vector form's: 1069.5 kJ with fibre, sugar alcohols included.
  EXPECT_DOUBLE_EQ(kEnergyWithFibre, cache_.DerivedValueOfRecord("GGZZ", 1));
  EXPECT_EQ(0, cache_.DerivedValueOfRecord("GGZZ", 0)) << "the read codes give only the stored energy";
  // ValueOfReadCode replaces a missing GJZB by the sum of the parts, and the share below divides
  // by that same 1069.5, giving about 34.6. GGZZ from the read codes passes the stored 0 on
  // instead.
  EXPECT_DOUBLE_EQ(kEnergyWithFibre, cache_.ValueOfReadCode("GJZB"));
  EXPECT_DOUBLE_EQ(370 * 100 / kEnergyWithFibre, cache_.DerivedValueOfRecord("PBF", 0));
  EXPECT_DOUBLE_EQ(370 * 100 / kEnergyWithFibre, cache_.DerivedValueOfRecord("PBF", 1));
  EXPECT_DOUBLE_EQ(32, cache_.DerivedValueOfRecord("GBZB", 0)) << "fibre energy as in the vector form";
  EXPECT_DOUBLE_EQ(32, cache_.DerivedValueOfRecord("GBZB", 1));
  SetCalories(false);
  EXPECT_DOUBLE_EQ(kEnergyWithFibre * kToKcal, cache_.DerivedValueOfRecord("GGZZ", 1));
}

TEST_F(NutrientDerivationOfRecords, AShareAskedAloneFindsItsEnergy) {
  RegisterAndSelect({"PBE"});
  std::vector<std::string> stored;
  for (const CString& code : cache_.StoredCodes()) stored.emplace_back(code.c_str());
  // A share brings in both energies besides its own nutrient, so 136 * 100 / 1000 = 13.6 works
  // with no other code registered.
  EXPECT_EQ((std::vector<std::string>{"GJ", "ZE", "GJZB"}), stored);
  StandOn("B100001");
  EXPECT_DOUBLE_EQ(13.6, cache_.DerivedValueOfRecord("PBE", 0));
  EXPECT_DOUBLE_EQ(136, cache_.EnergyContributionOfRecord("GBE", 0));
  EXPECT_EQ(0, cache_.EnergyContributionOfRecord("GBF", 0)) << "fat is not among the read codes";
}

TEST_F(NutrientDerivationOfRecords, EdgeRowsOfTheRecordForm) {
  RegisterAndSelect({"FXS", "FXU", "FXP", "FAS", "FAUP", "_FPS", "GBK", "PBK", "KMD"});
  StandOn("B100003");
  // The fat sum, and for _FPS the divisor FS, is 0 in this food; both inputs must give 0 instead
  // of dividing.
  for (const char* code : {"FXS", "FXU", "FXP", "FAS", "FAUP", "_FPS"}) {
    EXPECT_EQ(0, cache_.DerivedValueOfRecord(code, 0)) << code;
    EXPECT_EQ(0, cache_.DerivedValueOfRecord(code, 1)) << code;
  }
  EXPECT_DOUBLE_EQ(-17, cache_.DerivedValueOfRecord("GBK", 0));
  EXPECT_DOUBLE_EQ(-1.7, cache_.DerivedValueOfRecord("PBK", 1));
  EXPECT_EQ(8000, cache_.DerivedValueOfRecord("KMD", 1)) << "no total sugar stored: the parts";
  StandOn("B100004");
  EXPECT_EQ(6000, cache_.DerivedValueOfRecord("KMD", 1));
  // Registering KMD selects KM and KD but not KMKD, so the read codes add 5000 + 3000 while the
  // full field set finds the stored 6000.
  EXPECT_EQ(8000, cache_.DerivedValueOfRecord("KMD", 0)) << "KMKD is not among the read codes";
}
