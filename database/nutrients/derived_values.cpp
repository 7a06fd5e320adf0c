// The values of the derived codes, on a nutrient vector and on the current food-table record. Both
// forms share one energy definition: GJ is the sum of the six contributions without fibre, GJZB adds
// the fibre, so that an own food gets the energy of a food-table food of equal composition.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "nutrients/energy_settings.h"
#include "nutrients/nutrient_cache.h"
#include "tamsil/tamsil.h"

namespace {

// A zero or negative whole gives 0 here and in Third, whereas Ratio and Pct test the absolute
// value and do divide by a negative one.
double Share(double a, double b) { return b > DBL_MIN ? a / b * 100 : 0.0; }
// Scaled so that exactly one third of the whole gives 1: 30 of 90 is 1, 60 of 90 is 2.
double Third(double a, double b) { return b > DBL_MIN ? a / b * 3 : 0.0; }
double Ratio(double a, double b) { return std::fabs(b) >= DBL_MIN ? a / b : 0.0; }
double Pct(double a, double b) { return std::fabs(b) >= DBL_MIN ? a * 100 / b : 0.0; }

bool Is(const char* code, const char* name) { return std::strcmp(code, name) == 0; }
bool IsShare(const char* code) { return std::strncmp(code, "PB", 2) == 0; }

// The contribution code of a share: its first letter G instead of P.
CString ContributionOf(const char* share) {
  // Only the first letter changes, so PBKA becomes GBKA, whose row in the energy settings gives
  // the base and factor.
  CString code(share);
  code.SetAt(0, 'G');
  return code;
}

// The fatty-acid sums, shares and ratios, alike in both forms; nothing for any other code.
template <typename Value>
std::optional<double> FattyAcidValue(const char* code, Value v) {
  // The caller's v decides where the inputs come from, a vector or the record. An empty result
  // means the code is none of these and the caller goes on; a sum of 0 is a real result and ends
  // the search.
  if (Is(code, "FLL")) return v("F182") + v("F183");
  if (Is(code, "FPU")) return v("FU") + v("FP");
  if (Is(code, "FUPS")) return v("FU") + v("FP") + v("FS");
  if (Is(code, "FN3")) return v("F183") + v("F184") + v("F205") + v("F225") + v("F226");
  if (Is(code, "FN6")) return v("F182") + v("F202") + v("F203") + v("F204") + v("F222") + v("F223") + v("F224");
  if (Is(code, "F2S") || Is(code, "F3S")) return v("FS");
  if (Is(code, "F2U")) return v("FU");
  if (Is(code, "F2P")) return v("FP");
  if (Is(code, "FXS")) return Share(v("FS"), v("FS") + v("FU") + v("FP"));
  if (Is(code, "FXU")) return Share(v("FU"), v("FU") + v("FS") + v("FP"));
  if (Is(code, "FXP")) return Share(v("FP"), v("FP") + v("FU") + v("FS"));
  if (Is(code, "FAS")) return Third(v("FS"), v("FS") + v("FU") + v("FP"));
  if (Is(code, "FAUP")) return Third(v("FU") + v("FP"), v("FU") + v("FP") + v("FS"));
  if (Is(code, "_FPS")) return Ratio(v("FP"), v("FS"));
  return std::nullopt;
}

// GP has a fixed position of its own and is not looked up in the code table. Other unknown codes
// give a negative position, which Get reads as 0 and Put ignores.
int PositionOf(const char* code) { return Is(code, "GP") ? kReferenceAmountPosition : KNutIndex(code); }
bool IsKnown(const char* code) { return KNutIndex(code) != -1; }

double Get(const double* values, const char* code) {
  const int position = PositionOf(code);
  return position < 0 ? 0.0 : values[position];
}

void Put(double* values, const char* code, double value) {
  const int position = PositionOf(code);
  if (position >= 0) values[position] = value;
}

// Not a pure read: for a share or GBZB it may fill energy slots of the vector on the way.
double ValueOfVector(double* values, const char* code) {
  auto v = [values](const char* base) { return Get(values, base); };
  if (std::optional<double> value = FattyAcidValue(code, v)) return *value;
  if (IsShare(code)) {
    // Taken before the block below may recompute the contributions, so they must be in the vector
    // already; ComputeDerivedValues fills them first.
    const double a = v(ContributionOf(code));
    const bool with_fibre = IsKnown("GJZB");
    double energy = v(with_fibre ? "GJZB" : "GJ");
    // A zero energy is taken as not computed yet. The contributions have to come before the sums,
    // which only add up what they find in the vector.
    if (energy == 0.0) {
      CFSFDNutrientCache::ComputeEnergyContributions(values);
      CFSFDNutrientCache::SumEnergy(values);
      if (with_fibre) CFSFDNutrientCache::SumEnergyWithFibre(values);
      energy = v(with_fibre ? "GJZB" : "GJ");
    }
    // With a contribution of 370 and an energy of 2000 the share is 18.5.
    return Pct(a, energy);
  }
  if (Is(code, "GBZB")) {
    // GJZB serves as the sign that the energies were computed; while it is 0, GBZB may be unfilled
    // too.
    if (v("GJZB") == 0.0) {
      CFSFDNutrientCache::ComputeEnergyContributions(values);
      CFSFDNutrientCache::SumEnergyWithFibre(values);
    }
    return v("GBZB");
  }
  if (Is(code, "KMD")) {
    // A given total wins over the sum of its parts, and with neither at hand the figure already in
    // the KMD slot is kept, not overwritten with 0.
    if (v("KMKD") != 0.0) return v("KMKD");
    const double sugars = v("KM") + v("KD");
    return sugars != 0.0 ? sugars : v("KMD");
  }
  // Both energies leave here in the vector's own unit; DerivedValueOfRecord passes the same codes
  // through OtherUnitEnergy.
  if (Is(code, "GGJJ")) return v("GJ");
  if (Is(code, "GGZZ")) return v("GJZB");
  return 0.0;
}

// The slot text of a code-table position.
const char* CodeAt(int position) {
  // The table is one block of five-character slots, so position 3 starts at offset 15.
  const char* table = nullptr;
  const LONG count = KNutList(&table);
  return table && position < count ? table + 5 * position : "";
}

}  // namespace

// The first six table positions double as indexes into the vector. A slot whose code has no energy
// setting is left untouched.
void CFSFDNutrientCache::ComputeEnergyContributions(double* values) {
  if (!values) return;
  for (int position = 0; position < 6; ++position) {
    const char* code = CodeAt(position);
    const EnergySetting* row = FindEnergySetting(code);
    if (!row) continue;
    double mass = Get(values, row->base);
    // KA has a contribution of its own, GBKA, and would otherwise count twice: ZK 50000 and KA
    // 5000 leave 45000 for GBK.
    if (Is(code, "GBK")) mass -= Get(values, "KA");
    values[position] = mass * EnergyFactorOf(code);
  }
  // Handled apart because the loop stops after the sixth position, and only if the code table has
  // the code.
  if (IsKnown("GBZB")) Put(values, "GBZB", Get(values, "ZB") * EnergyFactorOf("GBZB"));
}

void CFSFDNutrientCache::SumEnergy(double* values) {
  if (!values) return;
  auto v = [values](const char* code) { return Get(values, code); };
  Put(values, "GJ", v("GBE") + v("GBK") + v("GBF") + v("GBA") + v("GBO") + v("GBKA"));
}

void CFSFDNutrientCache::SumEnergyWithFibre(double* values) {
  if (!values) return;
  auto v = [values](const char* code) { return Get(values, code); };
  Put(values, "GJZB", v("GBE") + v("GBK") + v("GBZB") + v("GBF") + v("GBA") + v("GBO") + v("GBKA"));
}

// Fills in what was not given and never changes a given energy. With GJZB 2000 given and a fibre
// part of 80, GJ becomes 1920; with GJ 1920 given, GJZB becomes 2000.
void CFSFDNutrientCache::CompleteEnergies(double* values, BOOL without_fibre_given, BOOL with_fibre_given) {
  if (!values) return;
  ComputeEnergyContributions(values);
  if (!without_fibre_given && !with_fibre_given) {
    SumEnergy(values);
    SumEnergyWithFibre(values);
    return;
  }
  const double fibre = IsKnown("GBZB") ? Get(values, "GBZB") : 0.0;
  // The given total may be smaller than the computed fibre part; the limit keeps GJ from going
  // negative.
  if (!without_fibre_given) Put(values, "GJ", std::max(0.0, Get(values, "GJZB") - fibre));
  if (!with_fibre_given) Put(values, "GJZB", Get(values, "GJ") + fibre);
}

void CFSFDNutrientCache::ComputeDerivedValues(double* values) {
  if (!values) return;
  ComputeEnergyContributions(values);
  // Runs in rising order, so a later code sees the earlier results. A code that ValueOfVector does
  // not handle gets 0, so a stored value must not lie in positions 6 to 29.
  for (int position = 6; position < 30; ++position) values[position] = ValueOfVector(values, CodeAt(position));
}

// Adds GJZB and KMKD computed from the ingredient's parts where its own figures added nothing to
// the total. The ingredient's energy slots are overwritten in doing so.
void CFSFDNutrientCache::AddEnergyAndSugarOfIngredient(double* ingredient, double* total, BOOL* first_done,
                                                       double weight, const double* before) {
  if (ingredient && total) {
    // True if the total is still 0 or, after the first ingredient, has not moved since before was
    // taken. With 500 before and 500 now, a computed 300 at weight 0.5 brings the total to 650.
    auto lacks = [&](const char* code) {
      const double now = Get(total, code);
      return now == 0.0 || (first_done && *first_done && before && now == Get(before, code));
    };
    if (IsKnown("GJZB") && lacks("GJZB")) {
      ComputeEnergyContributions(ingredient);
      SumEnergyWithFibre(ingredient);
      Put(total, "GJZB", Get(total, "GJZB") + weight * Get(ingredient, "GJZB"));
    }
    if (IsKnown("KMKD") && lacks("KMKD"))
      Put(total, "KMKD", Get(total, "KMKD") + weight * (Get(ingredient, "KM") + Get(ingredient, "KD")));
  }
  if (first_done) *first_done = 1;
}

double CFSFDNutrientCache::EnergyContributionOfRecord(const char* code, BOOL derived_inputs) {
  const EnergySetting* row = FindEnergySetting(code);
  if (!row) return 0.0;
  // The mass is scaled to grams here, so the plain setting is used below; EnergyFactorOf already
  // holds the 0.001 and would apply it twice.
  double mass = FieldValue(row->base, derived_inputs) * 0.001;
  if (Is(code, "GBK")) mass -= FieldValue("KA", derived_inputs) * 0.001;
  return mass * EnergySettingOf(code);
}

// Works from the masses alone and reads neither GJ nor GJZB, so it can replace a stored energy
// that is 0.
double CFSFDNutrientCache::EnergyWithFibreOfRecord() const {
  auto part = [this](const char* base, const char* code) { return FieldValue(base, 1) * EnergyFactorOf(code); };
  return (FieldValue("ZK", 1) - FieldValue("KA", 1)) * EnergyFactorOf("GBK") + part("ZB", "GBZB") + part("ZA", "GBA") +
         part("KA", "GBKA") + part("ZO", "GBO") + part("ZF", "GBF") + part("ZE", "GBE");
}

double CFSFDNutrientCache::EnergyWithFibreOfFood() const {
  // A stored 0 cannot be told from a missing figure, so both lead to the computed energy.
  const double stored = FieldValue("GJZB", 1);
  return stored != 0.0 ? stored : EnergyWithFibreOfRecord();
}

double CFSFDNutrientCache::DerivedValueOfRecord(const char* code, BOOL derived_inputs) {
  if (!code) return 0.0;
  auto v = [&](const char* base) { return FieldValue(base, derived_inputs); };
  if (std::optional<double> value = FattyAcidValue(code, v)) return *value;
  if (FindEnergySetting(code)) return EnergyContributionOfRecord(code, derived_inputs);
  if (IsShare(code)) {
    if (!IsListed("GJZB", derived_inputs)) return 0.0;
    const double a = EnergyContributionOfRecord(ContributionOf(code), derived_inputs);
    // The sources are tried in turn while the energy is 0: GJZB as requested, then GJZB through
    // ValueOfReadCode, which computes it from the masses, and last GJ.
    double energy = v("GJZB");
    if (energy == 0.0 && IsListed("GJZB", 0)) energy = ValueOfReadCode("GJZB");
    if (energy == 0.0 && IsListed("GJ", derived_inputs)) energy = v("GJ");
    return Pct(a, energy);
  }
  if (Is(code, "KMD")) {
    if (IsListed("KMKD", derived_inputs) && v("KMKD") != 0.0) return v("KMKD");
    return v("KM") + v("KD");
  }
  if (Is(code, "GGJJ")) return OtherUnitEnergy(v("GJ"), 0);
  if (Is(code, "GGZZ")) {
    const double energy = OtherUnitEnergy(v("GJZB"), 0);
    // Without derived inputs a 0 is returned as it is; with them the energy is computed from the
    // masses.
    if (!derived_inputs || energy != 0.0) return energy;
    return OtherUnitEnergy(EnergyWithFibreOfRecord(), 0);
  }
  return 0.0;
}

double CFSFDNutrientCache::ValueOfReadCode(const char* code) {
  if (!code) return 0.0;
  const double value = FieldValue(code, 0);
  // GJZB alone is computed when it reads 0; for other codes a 0 is the answer.
  if (!Is(code, "GJZB") || value != 0.0) return value;
  return EnergyWithFibreOfRecord();
}
