/*
 * Divides a profile's energy requirement into fat, carbohydrate and protein shares, and scales the
 * profile to a chosen division. CKDRelation keeps three shares that add up to 1, and its setters
 * end in Normalize, which restores that. CKDRelationCalc reads the present division once, in its
 * constructor; Apply then writes a record's shares back into the definitions, and GetTexts
 * describes what the profile holds at that moment. The free functions turn points of the pie into
 * angles and compare them.
 */
#include "modules/pool/relation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/numbers/quantity.h"
#include "framework/exceptions.h"
#include "modules/common/stored_fields.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kCaloriesSetting = 10000;
constexpr LONG kEnergyDigitsSetting = 10007;
constexpr LONG kDecimalSetting = 0;

// Half up, as the percentages are shown.
int Percent(double share) { return static_cast<int>(std::floor(share * 100 + 0.5)); }

// Any index other than 2, 3 or 4 reads REF, so an unknown index from a stored block still yields a
// value.
double ValueAt(const CKDFuzzy& definition, int index) {
  switch (index) {
    case 2:
      return definition.m_low;
    case 3:
      return definition.m_upper;
    case 4:
      return definition.m_bad;
    default:
      return definition.m_ref;
  }
}

// Half away from zero, as the limits are compared.
double RoundedHundredths(double value) {
  // The result counts hundredths: 0.006 gives 1, while 0.004 gives 0 and so counts as zero in
  // Apply.
  return value < 0 ? std::ceil(value * 100 - 0.5) : std::floor(value * 100 + 0.5);
}

double Setting(LONG id, double fallback) {
  double value = 0;
  // A setting of zero or less is replaced too, because the energy per gram read here is later a
  // divisor.
  return KTGetIniDouble(id, &value) == 0 && value > 0 ? value : fallback;
}

char DecimalCharacter() {
  char text[16] = {};
  KTGetIniString(kDecimalSetting, text, sizeof text);
  return text[0] ? text[0] : ',';
}

CString QuantityText(double value, const char* unit) {
  char unit_text[CQuantity::kUnitLength + 1] = {};
  std::strncpy(unit_text, unit, CQuantity::kUnitLength);
  if (std::strcmp(unit, "kJ") == 0 && KTGetIniIntegerSimple(kCaloriesSetting))
    value *= ConvertJouleUnitToCal(unit_text, sizeof unit_text);
  // A digits setting of zero or less falls back to 3.
  const LONG digits = KTGetIniIntegerSimple(kEnergyDigitsSetting);
  CQuantity quantity(DecimalCharacter(), digits > 0 ? digits : 3, -1);
  quantity.m_value = value;
  quantity.SetUnit(unit_text);
  char text[40] = {};
  return quantity.Format(text, sizeof text);
}

}  // namespace

double ClampShare(double share, double limit) {
  const double rounded = std::floor(share * 1e7 + 0.5) * 1e-7;
  const double upper = std::min(0.98, limit);
  // With a limit under 0.01 the lower bound would exceed the upper one, which std::clamp does not
  // allow, so the minimum is returned directly.
  if (upper < 0.01) return 0.01;
  return std::clamp(rounded, 0.01, upper);
}

bool CKDRelation::Read(const CByteBuffer& block) {
  const DWORD size = block.GetSize();
  if (size != kStoredSize && size != kOlderSize) return false;
  const BYTE* data = block.GetData();
  using stored::ReadDouble;
  m_fat = ReadDouble(data);
  m_carbohydrate = ReadDouble(data + 8);
  m_protein = ReadDouble(data + 16);
  m_angle = ReadDouble(data + 24);
  if (size == kStoredSize) {
    m_fatIndex = stored::ReadWord16(data + 32);
    m_carbohydrateIndex = stored::ReadWord16(data + 34);
    m_proteinIndex = stored::ReadWord16(data + 36);
  } else {
    // The 32-byte form ends after the four doubles and has no indices, so its shares are taken to
    // refer to REF.
    m_fatIndex = m_carbohydrateIndex = m_proteinIndex = 1;
  }
  Normalize();
  return true;
}

void CKDRelation::Write(CByteBuffer& block) const {
  block.SetSize(kStoredSize);
  BYTE* data = block.GetData();
  using stored::PutDouble;
  PutDouble(data, m_fat);
  PutDouble(data + 8, m_carbohydrate);
  PutDouble(data + 16, m_protein);
  PutDouble(data + 24, m_angle);
  stored::PutWord16(data + 32, m_fatIndex);
  stored::PutWord16(data + 34, m_carbohydrateIndex);
  stored::PutWord16(data + 36, m_proteinIndex);
}

void CKDRelation::Normalize() {
  m_fat = ClampShare(m_fat, 0.98);
  m_carbohydrate = ClampShare(m_carbohydrate, 0.98);
  m_protein = ClampShare(m_protein, 0.98);
  // Fat has priority: with fat 0.70 and carbohydrate 0.50 the sum passes 0.99, so carbohydrate
  // drops to 0.29 and protein gets the remaining 0.01. Protein is always the remainder, whatever
  // was stored for it.
  if (m_fat + m_carbohydrate > 0.99) m_carbohydrate = 0.99 - m_fat;
  m_protein = 1 - m_fat - m_carbohydrate;
  if (m_angle > kRelationTurn) m_angle = kRelationTurn;
  if (m_angle < 0) m_angle = 0;
}

// Protein is held and carbohydrate gives way. From 30:55:15, a fat share of 0.50 leaves
// carbohydrate 0.35; asking for 0.90 stops at 0.84, which keeps 0.01 for carbohydrate.
void CKDRelation::SetFat(double share) {
  m_fat = ClampShare(share, 0.99 - m_protein);
  m_carbohydrate = 1 - m_protein - m_fat;
  Normalize();
}

// Carbohydrate is held and fat gives way: from 30:55:15, a protein share of 0.25 leaves fat 0.20.
void CKDRelation::SetProtein(double share) {
  m_protein = ClampShare(share, 0.99 - m_carbohydrate);
  m_fat = 1 - m_carbohydrate - m_protein;
  Normalize();
}

// Fat is held and protein gives way: from 30:55:15, a carbohydrate share of 0.60 leaves protein
// 0.10.
void CKDRelation::SetCarbohydrate(double share) {
  m_carbohydrate = ClampShare(share, 0.99 - m_fat);
  m_protein = 1 - m_fat - m_carbohydrate;
  Normalize();
}

CString CKDRelation::GetText() const {
  CString text;
  // Each share is rounded alone, so the three numbers need not add up to 100: equal thirds show as
  // 33:33:33.
  text.Format("%s%d:%s%d:%s%d", RelationMark(m_fatIndex), Percent(m_fat), RelationMark(m_carbohydrateIndex),
              Percent(m_carbohydrate), RelationMark(m_proteinIndex), Percent(m_protein));
  return text;
}

const char* RelationMark(int value_index) {
  switch (value_index) {
    case 2:
      return ">";
    case 3:
      return "<";
    case 4:
      return "bad";
    default:
      return "";
  }
}

PiePoint PiePointOf(int x, int y, int half) {
  PiePoint point;
  if (half <= 0) return point;
  const int dx = x - half, dy = half - y;
  point.radius = std::sqrt(static_cast<double>(dx * dx + dy * dy)) / half;
  // The swapped arguments and negated dx measure from the upward axis, counter-clockwise. With
  // half 100, the leftmost point (0, 100) gives a quarter turn, about 1.571; the rightmost gives
  // -1.571, lifted to 4.712 below.
  point.angle = std::atan2(static_cast<double>(-dx), static_cast<double>(dy));
  if (point.angle < 0) point.angle += kRelationTurn;
  if (point.radius < 0.1) point.angle = 0;
  return point;
}

bool InRing(const PiePoint& point) { return point.radius >= 0.1 && point.radius <= 0.95; }

bool NearAngle(double angle, double border) {
  double distance = std::fmod(std::fabs(angle - border), kRelationTurn);
  // Takes the shorter way round, so 6.2 and 0.1 are 0.183 apart instead of 6.1 and count as near.
  distance = std::min(distance, kRelationTurn - distance);
  return distance <= kRelationTurn / 24;
}

double AngleDistance(double a, double b) { return b >= a ? b - a : b + kRelationTurn - a; }

double NormalizedAngle(double angle) {
  if (angle < 0) return angle + kRelationTurn;
  if (angle > kRelationTurn) return angle - kRelationTurn;
  return angle;
}

CKDRelationCalc::CKDRelationCalc(CKDEsser& profile) : profile_(profile) {
  relation_.m_fat = relation_.m_carbohydrate = 1.0 / 3;
  relation_.Normalize();
  if (const CKDFuzzy* fat = Find("ZF"); fat && fat->m_label == kUpperMark) fat_.index = protein_.index = 3;
  if (const CKDFuzzy* carbohydrate = Find("ZK"); carbohydrate && carbohydrate->m_label == kLowerMark)
    carbohydrate_.index = 2;
  fat_.per_gram = Setting(15000, 37);
  carbohydrate_.per_gram = Setting(15001, 17);
  protein_.per_gram = Setting(15002, 17);
  const CKDFuzzy* energy = Find("GJZB");
  const auto present = [&](const Nutrient& n) { return Find(n.energy_code) || Find(n.amount_code); };
  // Energy must be at least 1 because the shares are divided by it. The check for either code of
  // each nutrient also makes the dereference in share_of valid. If it fails, the relation stays at
  // equal thirds.
  valid_ = energy && present(fat_) && present(carbohydrate_) && present(protein_) && energy->m_ref >= 1;
  if (!valid_) return;
  const auto share_of = [&](const Nutrient& n) {
    const CKDFuzzy* by_energy = Find(n.energy_code);
    const double kilojoules =
        by_energy ? ValueAt(*by_energy, n.index) : ValueAt(*Find(n.amount_code), n.index) * 0.001 * n.per_gram;
    return kilojoules / energy->m_ref;
  };
  relation_.m_fat = share_of(fat_);
  relation_.Normalize();
  relation_.m_carbohydrate = share_of(carbohydrate_);
  // Protein's own definition is not read for its share; this call sets it to what fat and
  // carbohydrate leave.
  relation_.Normalize();
}

CKDFuzzy* CKDRelationCalc::Find(const char* code) const { return profile_.FindDefinition(code); }

double CKDRelationCalc::EnergyRequirement() const {
  const CKDFuzzy* energy = Find("GJZB");
  if (!energy) AfxThrowUserException();
  return energy->m_ref;
}

// The shares are used as they stand, without another Normalize, and only the indices in the
// caller's record change.
void CKDRelationCalc::Apply(CKDRelation& relation) {
  if (!valid_) return;
  relation.m_fatIndex = fat_.index;
  relation.m_carbohydrateIndex = carbohydrate_.index;
  relation.m_proteinIndex = protein_.index;
  const double requirement = EnergyRequirement();
  struct Target {
    const char* code;
    const Nutrient& nutrient;
    double share;
    bool by_energy;
  };
  const Target targets[] = {
      {"GBF", fat_, relation.m_fat, true},
      {"GBK", carbohydrate_, relation.m_carbohydrate, true},
      {"GBE", protein_, relation.m_protein, true},
      {"ZF", fat_, relation.m_fat, false},
      {"ZK", carbohydrate_, relation.m_carbohydrate, false},
      {"ZE", protein_, relation.m_protein, false},
  };
  for (const Target& target : targets) {
    CKDFuzzy* definition = Find(target.code);
    if (!definition) continue;
    double wanted = target.share * requirement;
    // Turns kJ into milligrams: a fat share of 0.3 of 10000 kJ is 3000 kJ, or about 81081 mg at 37
    // kJ per gram.
    if (!target.by_energy) wanted = wanted * 1000 / target.nutrient.per_gram;
    // Twice, the second pass from the value the first one left.
    for (int pass = 0; pass < 2; ++pass) {
      const double value = ValueAt(*definition, target.nutrient.index);
      // A value that rounds to 0.00 is left unscaled, since the factor divides by it. The floor of
      // 0.1 keeps the factor from becoming zero.
      if (RoundedHundredths(value) != 0) definition->Scale(std::max(wanted, 0.1) / value);
    }
    definition->m_changeFlags |= 2;
  }
}

void CKDRelationCalc::Amounts(const Nutrient& nutrient, double& energy, double& grams) const {
  if (const CKDFuzzy* by_energy = Find(nutrient.energy_code)) {
    energy = ValueAt(*by_energy, nutrient.index);
    grams = energy / nutrient.per_gram;
  } else if (const CKDFuzzy* by_amount = Find(nutrient.amount_code)) {
    grams = ValueAt(*by_amount, nutrient.index) * 0.001;
    energy = grams * nutrient.per_gram;
  } else {
    energy = grams = 0;
  }
}

CString CKDRelationCalc::NutrientText(const Nutrient& nutrient) {
  double energy = 0, grams = 0;
  Amounts(nutrient, energy, grams);
  // EnergyRequirement throws when the profile has no energy definition; GetTexts gets here only
  // with a valid calculator.
  const double share = energy / EnergyRequirement();
  CString lead = RelationMark(nutrient.index);
  if (!lead.IsEmpty()) lead += " ";
  const char* name = KNutName(nutrient.amount_code);
  CString text = CString(name ? name : nutrient.amount_code) + ":\n";
  CString percent;
  percent.Format("%d %%", static_cast<int>(std::lround(share * 100)));
  text += lead + percent + "\n";
  text += lead + QuantityText(energy, "kJ") + "\n";
  if (grams >= 0) text += lead + QuantityText(grams, "g") + "\n";
  return text;
}

// The amounts are read from the profile on each call, so texts fetched after Apply show the scaled
// values, whereas Current keeps the division found at construction.
void CKDRelationCalc::GetTexts(CString& fat, CString& carbohydrate, CString& protein) {
  if (!valid_) return;
  fat = NutrientText(fat_);
  carbohydrate = NutrientText(carbohydrate_);
  protein = NutrientText(protein_);
}
