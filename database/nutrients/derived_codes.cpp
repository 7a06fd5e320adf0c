// Which codes are derived, what they are computed from, the energy factors and the conversions between
// the mass of a macronutrient and its energy.

#include <array>
#include <cstring>

#include "brunok/nutrients.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "nutrients/code_keys.h"
#include "nutrients/energy_settings.h"
#include "nutrients/nutrient_cache.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// This library's copy of the shared quantities shows the other energy unit ("kj") by the calorie setting
// that OtherUnitEnergy converts by; without it the figure stayed kJ while its unit read kcal.
[[maybe_unused]] const bool g_calorie_query_installed = (CQuantity::SetCalorieQuery(&KTGetCalories), true);

// GBK names ZK alone because a row has room for one base; the code that uses the row subtracts KA
// itself.
constexpr EnergySetting kEnergySettings[] = {
    {"GBF", 15000, "ZF"}, {"GBK", 15001, "ZK"},  {"GBE", 15002, "ZE"},  {"GBA", 15003, "ZA"},
    {"GBO", 15006, "ZO"}, {"GBKA", 15007, "KA"}, {"GBZB", 15008, "ZB"},
};

// IsStoredNutrientCode checks this list after the GB and PB prefixes, so a derived code that
// begins otherwise must stand here or it counts as stored.
constexpr const char* kNamedDerivedCodes[] = {"FPU",  "FUPS", "F2S", "F2U", "F2P", "F3S",  "FXS",  "FXU",  "FXP", "FAS",
                                              "FAUP", "FLL",  "KMD", "FN3", "FN6", "GGJJ", "GGZZ", "GBZB", "_FPS"};

// CalculationFieldKeys folds this table in the same order, so an index means the same code in both
// arrays.
constexpr const char* kCalculationFields[kCalculationFieldCount] = {
    "GJ", "F182", "F183", "F184", "F202", "F203", "F204", "F205", "F222", "F223", "F224", "F225", "F226", "FU", "FP",
    "FS", "KA",   "KD",   "KM",   "ZA",   "ZE",   "ZF",   "ZK",   "ZO",   "KAM",  "ZB",   "GJZB", "KMKD", "GP"};

struct BaseCodes {
  const char* code;
  // FN6 fills all seven places and has no null after it, so a loop must end at the array's end, as
  // in BaseCodesOfDerived, and not wait for a null.
  const char* bases[7];  // null after the last
};

// The shares register GJZB too: the record form takes their energy from it first.
const BaseCodes kBaseCodes[] = {
    {"FN3", {"F183", "F184", "F205", "F225", "F226"}},
    {"FN6", {"F182", "F202", "F203", "F204", "F222", "F223", "F224"}},
    {"FLL", {"F182", "F183"}},
    {"KMD", {"KM", "KD"}},
    {"PBF", {"GJ", "ZF", "GJZB"}},
    {"PBE", {"GJ", "ZE", "GJZB"}},
    {"PBA", {"GJ", "ZA", "GJZB"}},
    {"PBO", {"GJ", "ZO", "GJZB"}},
    {"PBK", {"GJ", "ZK", "KA", "GJZB"}},
    {"PBKA", {"GJ", "KA", "GJZB"}},
    {"FPU", {"FU", "FP"}},
    {"FUPS", {"FU", "FP", "FS"}},
    {"FAUP", {"FU", "FP", "FS"}},
    {"FAS", {"FS", "FU", "FP"}},
    {"FXS", {"FS", "FU", "FP"}},
    {"FXU", {"FU", "FS", "FP"}},
    {"FXP", {"FP", "FU", "FS"}},
    {"F2S", {"FS"}},
    {"F3S", {"FS"}},
    {"F2U", {"FU"}},
    {"F2P", {"FP"}},
    {"_FPS", {"FP", "FS"}},
    {"GGJJ", {"GJ"}},
};

}  // namespace

const EnergySetting* FindEnergySetting(const char* code) {
  if (!code) return nullptr;
  for (const EnergySetting& row : kEnergySettings)
    if (std::strcmp(row.code, code) == 0) return &row;
  return nullptr;
}

// A result of 0 covers a null or unknown code as well as a failed read, so a caller that divides
// by it must test it first.
double EnergySettingOf(const char* code) {
  const EnergySetting* row = FindEnergySetting(code);
  double value = 0.0;
  if (!row || KTGetIniDouble(row->setting, &value) != 0) return 0.0;
  return value;
}

// Null counts as stored. GBF and PBKA are derived by their first two letters alone; FU matches
// neither test and is stored.
BOOL CFSFDNutrientCache::IsStoredNutrientCode(const char* code) {
  if (!code) return 1;
  if (std::strncmp(code, "GB", 2) == 0 || std::strncmp(code, "PB", 2) == 0) return 0;
  for (const char* derived : kNamedDerivedCodes)
    if (std::strcmp(derived, code) == 0) return 0;
  return 1;
}

// Duplicates are looked for before the room is checked, so a code registered earlier still gives 1
// when the list is full; 0 means null or no room.
BOOL CFSFDNutrientCache::RegisterDerivedCode(const char* code) {
  if (!code) return 0;
  for (int i = 0; i < derived_count_; ++i)
    if (derived_codes_[i].CompareNoCase(code) == 0) return 1;
  if (derived_count_ >= kDerivedCodeRoom) return 0;
  derived_codes_[derived_count_++] = code;
  // Reached only when a code is really added; a repeated registration leaves the selection as it
  // is.
  request_selected_ = false;
  if (const EnergySetting* row = FindEnergySetting(code)) {
    AddStoredCode(row->base);
    // GBK is computed from ZK less KA, so the row's single base would not be enough.
    if (std::strcmp(code, "GBK") == 0) AddStoredCode("KA");
    return 1;
  }
  // A code without a row in kBaseCodes leaves this list empty, stays registered and still gives 1.
  std::vector<const char*> bases;
  BaseCodesOfDerived(code, bases);
  for (const char* base : bases) AddStoredCode(base);
  return 1;
}

// Appends to the list without clearing it. Contribution codes such as GBF have no row here and
// give 0; their base comes from FindEnergySetting.
BOOL CFSFDNutrientCache::BaseCodesOfDerived(const char* code, std::vector<const char*>& list) {
  if (!code) return 0;
  for (const BaseCodes& row : kBaseCodes)
    if (std::strcmp(row.code, code) == 0) {
      for (const char* base : row.bases)
        if (base) list.push_back(base);
      return 1;
    }
  return 0;
}

int CFSFDNutrientCache::CalculationFieldList(const char* const** fields) {
  if (fields) *fields = kCalculationFields;
  return kCalculationFieldCount;
}

const std::uint64_t* CFSFDNutrientCache::CalculationFieldKeys() {
  // Built at compile time with static storage, so the returned pointer stays valid for the whole
  // run.
  static constexpr std::array<std::uint64_t, kCalculationFieldCount> keys = [] {
    std::array<std::uint64_t, kCalculationFieldCount> folded{};
    for (int i = 0; i < kCalculationFieldCount; ++i) folded[i] = FoldedCodeKey(kCalculationFields[i]);
    return folded;
  }();
  return keys.data();
}

// Turns kJ per gram into kJ per milligram: a setting of 17 gives 0.017, so 2000 mg yield 34 kJ.
double CFSFDNutrientCache::EnergyFactorOf(const char* code) { return EnergySettingOf(code) * 0.001; }

double CFSFDNutrientCache::OtherUnitEnergy(double energy, BOOL keep) {
  // With the calorie setting on, the other unit is kJ and the energy goes back unchanged;
  // otherwise 1/4.1868 turns it into kcal, so 1000 kJ become about 238.85.
  if (keep || KTGetCalories()) return energy;
  return energy * 0.23884589662749595;
}

double MassFromEnergy(const char* code, double energy) {
  const double setting = EnergySettingOf(code);
  // The test keeps an unknown code or unreadable setting from dividing by zero. With a setting of
  // 17, an energy of 170 gives 100.
  return setting == 0.0 ? 0.0 : energy / setting * 10;
}

double EnergyFromMass(const char* code, double mass) { return mass * EnergySettingOf(code); }

BRUNOK_API double KLMasse_Aus_Energie(const char* code, double energy) {
  return win::GuardExport(kBrunokModule, __func__, 0.0, [&] { return MassFromEnergy(code, energy); });
}

BRUNOK_API double KLEnergie_Aus_Masse(const char* code, double mass) {
  return win::GuardExport(kBrunokModule, __func__, 0.0, [&] { return EnergyFromMass(code, mass); });
}
