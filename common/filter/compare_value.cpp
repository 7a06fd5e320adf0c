/*
 * Holds one nutrient condition and turns it into the texts shown for it. Codes are kept in fixed,
 * zero-filled fields so that conditions can be compared as raw bytes, and an empty reference means
 * per 100 g. GetText builds the full line from the label and the two bounds, with each bound
 * formatted by FormatValue according to the settings.
 */
#include "common/filter/compare_value.h"

#include <cstring>

#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

namespace {

CString OrEmpty(const char* text) { return text != nullptr ? CString(text) : CString(); }

void StoreCode(char (&field)[CKLFCompareValue::kCodeSize], const char* code) {
  // Clearing the whole field first matters to IsSameCondition, which compares all eight bytes, and
  // it leaves a terminator after a code of four characters.
  std::memset(field, 0, sizeof field);
  if (code != nullptr) std::strncpy(field, code, CKLFCompareValue::kCodeLength);
}

CString CodeOf(const char (&field)[CKLFCompareValue::kCodeSize]) {
  return CString(field, int(strnlen(field, sizeof field)));
}

char SettingsDecimal() {
  char decimal[8] = {};
  KTGetIniString(0, decimal, sizeof decimal);
  return decimal[0] != '\0' ? decimal[0] : ',';
}

}  // namespace

CKLFCompareValue::CKLFCompareValue() : m_lower(0), m_upper(DBL_MAX), m_empty_range(0), m_spare(0) {
  StoreCode(m_nutrient, "VC");
  StoreCode(m_reference, "");
}

bool CKLFCompareValue::IsSameCondition(const CKLFCompareValue& other) const {
  return std::memcmp(m_nutrient, other.m_nutrient, sizeof m_nutrient) == 0 &&
         std::memcmp(m_reference, other.m_reference, sizeof m_reference) == 0;
}

CString CKLFCompareValue::GetNutrient() const { return CodeOf(m_nutrient); }
CString CKLFCompareValue::GetReference() const { return CodeOf(m_reference); }
void CKLFCompareValue::SetNutrient(const char* code) { StoreCode(m_nutrient, code); }
void CKLFCompareValue::SetReference(const char* code) { StoreCode(m_reference, code); }

CString CKLFCompareValue::GetShortLabel() const {
  const CString reference = GetReference();
  CString label = OrEmpty(KNutShortName(GetNutrient()));
  if (reference.IsEmpty()) return label + "/100g";
  if (reference == "GP") return label + T(8900200);
  if (reference == "*") return label + T(8900201);
  return label + "/" + OrEmpty(KNutShortName(reference));
}

CString CKLFCompareValue::GetUnitText() const {
  const CString reference = GetReference();
  CString unit = OrEmpty(KNutUnit(GetNutrient()));
  if (reference.IsEmpty() || reference == "*" || reference == "GP") return unit;
  return unit + "/" + OrEmpty(KNutUnit(reference));
}

CString CKLFCompareValue::FormatValue(double value) const {
  char unit[CQuantity::kUnitLength + 1] = {};
  std::strncpy(unit, GetUnitText(), CQuantity::kUnitLength);
  // Value and unit have to change together, so the call gets a writable copy of the unit, which
  // goes to the quantity only afterwards.
  if (KTGetCalories() & 0xFFFF) value *= ConvertJouleUnitToCal(unit, sizeof unit);
  CQuantity quantity(SettingsDecimal(), int(KTGetIniIntegerSimple(10010)), 0);
  quantity.m_value = value;
  quantity.SetUnit(unit);
  char text[16] = {};
  quantity.Format(text, sizeof text);
  return text;
}

CString CKLFCompareValue::GetText() const {
  CString text;
  if (m_lower > 0) text = FormatValue(m_lower) + " <= ";
  text += GetUnitCaption(GetShortLabel());
  // The default DBL_MAX lies above the threshold and is left out, while a range from 0 to 5 shows
  // just the label and the upper bound.
  if (m_upper < kNoUpperLimit) text += " <= " + FormatValue(m_upper);
  return text;
}

CString GetUnitCaption(const CString& unit) {
  if (unit.Find("GP/") >= 0) return T(5004001);
  // The percent sign itself stays: "%/100g" becomes "%".
  if (const int share = unit.Find("%/"); share >= 0) return unit.Left(share + 1);
  return unit;
}
