/*
 * Turns the nutrient shares of the energy circle into energies and masses per gram of food, and
 * those into the legend's texts. CKDEnergySplit loads its factors from the settings when it is
 * built; Compute needs total_energy set beforehand, and FormatLabels reads the energies and masses
 * held in the fields. For the circle, boundaries are running sums of the shares in a fixed order,
 * and a dragged angle is turned back into a share from them.
 */
#include "relation/energy_split.h"

#include <cmath>
#include <cstring>

#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kDigitsSetting = 10007;
constexpr LONG kCaloriesSetting = 10000;
constexpr LONG kDecimalSetting = 0;

struct Factor {
  LONG setting;
  double fallback;
  double CKDEnergySplit::*field;
};
constexpr Factor kFactors[] = {
    {15000, 37, &CKDEnergySplit::fat_factor},     {15001, 17, &CKDEnergySplit::carbohydrate_factor},
    {15002, 17, &CKDEnergySplit::protein_factor}, {15006, 13, &CKDEnergySplit::organic_acids_factor},
    {15003, 29, &CKDEnergySplit::alcohol_factor}, {15007, 10, &CKDEnergySplit::sugar_alcohols_factor},
};

char SettingsDecimal() {
  char text[8] = {};
  KTGetIniString(kDecimalSetting, text, sizeof text);
  return text[0] ? text[0] : ',';
}

// The unit goes through a writable copy because the calorie conversion takes the buffer itself;
// SetUnit therefore comes after it and sees what the conversion left there.
CString QuantityLine(double value, const char* unit, DWORD prefixes = kPrefixAll) {
  char unit_text[CQuantity::kUnitLength + 1] = {};
  std::strncpy(unit_text, unit, CQuantity::kUnitLength);
  if (KTGetIniIntegerSimple(kCaloriesSetting)) value *= ConvertJouleUnitToCal(unit_text, sizeof unit_text);
  CQuantity quantity(SettingsDecimal(), 3, -1);
  quantity.m_allowed = prefixes;
  quantity.m_value = value;
  quantity.SetUnit(unit_text);
  char text[32] = {};
  return CString(quantity.Format(text, sizeof text)) + "\n";
}

}  // namespace

void CKDEnergyShares::SetFat(double value) {
  fat = value;
  Changed();
}
void CKDEnergyShares::SetCarbohydrate(double value) {
  carbohydrates = value;
  Changed();
}
void CKDEnergyShares::SetProtein(double value) {
  protein = value;
  Changed();
}
void CKDEnergyShares::SetOrganicAcids(double value) {
  organic_acids = value;
  Changed();
}
void CKDEnergyShares::SetSugarAlcohols(double value) {
  sugar_alcohols = value;
  Changed();
}
void CKDEnergyShares::SetAlcohol(double value) {
  alcohol = value;
  Changed();
}

// Index 0 gives the start, and an index above 5 counts as 5. With six equal shares and start 0,
// Boundary(2) is 6.283 * 2/6, about 2.094.
double CKDEnergyShares::Boundary(int index) const {
  const double parts[] = {alcohol, sugar_alcohols, organic_acids, protein, carbohydrates};
  double sum = 0;
  for (int i = 0; i < index && i < 5; ++i) sum += parts[i];
  return start + kFullTurn * sum;
}

// Boundary(1) depends on start, so the share is worked out before start moves; that keeps the
// segment's far end in place. From start 0 and a share of 1/6, theta 0.5 gives (1.0472 - 0.5) /
// 6.283 = 0.0871, and the boundary is still 1.0472.
void CKDEnergyShares::SetAlcoholAndStartFromAngle(double theta) {
  SetAlcohol((Boundary(1) - theta) / kFullTurn);
  start = theta;
}
// The share becomes the arc from theta to the segment's end as it stood before the call, so the
// order matters when several shares change in one drag.
void CKDEnergyShares::SetSugarAlcoholsFromAngle(double theta) { SetSugarAlcohols((Boundary(2) - theta) / kFullTurn); }
void CKDEnergyShares::SetOrganicAcidsFromAngle(double theta) { SetOrganicAcids((Boundary(3) - theta) / kFullTurn); }
void CKDEnergyShares::SetProteinFromAngle(double theta) { SetProtein((Boundary(4) - theta) / kFullTurn); }
void CKDEnergyShares::SetCarbohydrateFromAngle(double theta) { SetCarbohydrate((Boundary(5) - theta) / kFullTurn); }
// Fat ends at the start, so theta has to lie below it: start 0 and theta -1.0472 give one sixth.
void CKDEnergyShares::SetFatFromAngle(double theta) { SetFat((start - theta) / kFullTurn); }

CKDEnergySplit::CKDEnergySplit() {
  for (const Factor& factor : kFactors) {
    double value = 0;
    // The negated comparison also catches NaN, which a test for value <= 0 would let through.
    if (KTGetIniDouble(factor.setting, &value) != 0 || !(value > 0)) value = factor.fallback;
    this->*factor.field = value;
  }
}

void CKDEnergySplit::Compute(const CKDEnergyShares& shares) {
  // With 10 kJ per gram, a share of 0.37 and a factor of 37, the energy is 3.7 kJ and the mass 0.1
  // g.
  const auto split = [this](double share, double factor, double& energy, double& mass) {
    energy = share * total_energy;
    mass = share * total_energy / factor;
  };
  split(shares.fat, fat_factor, fat_energy, fat_mass);
  split(shares.carbohydrates, carbohydrate_factor, carbohydrate_energy, carbohydrate_mass);
  split(shares.protein, protein_factor, protein_energy, protein_mass);
  split(shares.alcohol, alcohol_factor, alcohol_energy, alcohol_mass);
  split(shares.organic_acids, organic_acids_factor, organic_acids_energy, organic_acids_mass);
  split(shares.sugar_alcohols, sugar_alcohols_factor, sugar_alcohols_energy, sugar_alcohols_mass);
}

double CKDEnergySplit::ShareOf(double energy) const { return total_energy != 0 ? energy / total_energy : 0.0; }

int PercentDecimals(int mode) {
  if (mode != 3 && mode != 4) return 1;
  switch (KTGetIniIntegerSimple(kDigitsSetting)) {
    case 1:
    case 2:
      return 0;
    case 3:
      return 1;
    case 4:
      return 2;
    case 5:
      return 3;
    default:
      return 1;
  }
}

CString FormatPercentLine(double share, int decimals, char decimal) {
  long long unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  // The tiny lift keeps a share of 0.1205 at 12,05 and not at the 12,04 its binary value would give.
  const double scaled = 100.0 * share * static_cast<double>(unit);
  const long long rounded = static_cast<long long>(std::floor(scaled + 0.5 + 1e-9 * std::fabs(scaled)));
  // The sign is split off because integer division drops it for small values: -0.4 % at one
  // decimal is -4, and -4 / 10 is 0.
  const long long magnitude = rounded < 0 ? -rounded : rounded;
  CString line = rounded < 0 ? "-" : "";
  line += CString(std::to_string(magnitude / unit));
  line += CString(decimal);
  // Without decimals the line still shows one zero, so 0.124 becomes "12,0 %".
  if (decimals == 0) {
    line += "0";
  } else {
    std::string fraction = std::to_string(magnitude % unit);
    // The remainder loses its leading zeros as a number: 1205 at two decimals leaves 5, which must
    // read "05".
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    line += CString(fraction);
  }
  return line + " %\n";
}

// The energy stays in kJ or kcal as the other labels give it: a small share in cal beside kcal misleads.
CString CKDEnergySplit::FormatSegment(int mode, double share, double energy, double mass, BOOL per_amount) const {
  // Three dashed lines stand for percentage, energy and mass, so a label keeps its height.
  if (mass <= 0) return "-\n-\n-\n";
  const double multiplier = per_amount == 1 ? amount : 100.0;
  return FormatPercentLine(share, PercentDecimals(mode), static_cast<char>(KTGetIniDecimalChar() & 0xFF)) +
         QuantityLine(energy * multiplier, "kJ", kPrefixKilo) + QuantityLine(mass * multiplier, "g");
}

void CKDEnergySplit::FormatLabels(int mode, CString& fat_text, CString& carbohydrate_text, CString& protein_text,
                                  CString& organic_acids_text, CString& sugar_alcohols_text, CString& alcohol_text,
                                  BOOL per_amount) const {
  const auto label = [&](const char* code, double energy, double mass) {
    return CString(KNutName(code)) + ":\n" + FormatSegment(mode, ShareOf(energy), energy, mass, per_amount);
  };
  fat_text = label("ZF", fat_energy, fat_mass);
  carbohydrate_text = label("ZK", carbohydrate_energy, carbohydrate_mass);
  protein_text = label("ZE", protein_energy, protein_mass);
  alcohol_text = label("ZA", alcohol_energy, alcohol_mass);
  organic_acids_text = label("ZO", organic_acids_energy, organic_acids_mass);
  sugar_alcohols_text = label("KA", sugar_alcohols_energy, sugar_alcohols_mass);
  // The two long names are cut to fit the legend: "Org. Säuren", "Zuckeralkohole".
  if (const int blank = organic_acids_text.Find(' '); blank >= 0)
    organic_acids_text = "Org." + organic_acids_text.Mid(blank);
  if (const int blank = sugar_alcohols_text.Find(' '); blank >= 0)
    sugar_alcohols_text = sugar_alcohols_text.Mid(blank + 1);
}
