// The nutrition society's recommendation of a nutrient as text, for the recommendation export and the
// eater profiles' hook.

#include <cstring>
#include <memory>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/esser_symbol_table.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/recommendation_hook.h"
#include "common/numbers/quantity.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// KTGetCalories switches energy from kilojoules to kilocalories with this factor: 8400 becomes
// about 2006.3.
constexpr double kKilojouleToKilocalorie = 0.23884589662749595;
constexpr LONG kQuantityDigits = 10007;
constexpr std::size_t kOutSize = 256;

// Matches codes that begin with ZE, ZF or ZK. RecommendationOf leaves such values unscaled by the
// factor.
bool IsEnergyShare(const CString& code) {
  return code.GetLength() >= 2 && code[0] == 'Z' && (code[1] == 'E' || code[1] == 'F' || code[1] == 'K');
}

// Besides the energy shares, codes with G first and E, F or K third qualify; the second character
// may be anything, but a two-character G code fails.
bool AsksForFormulas(const CString& code) {
  if (IsEnergyShare(code)) return true;
  return code.GetLength() >= 3 && code[0] == 'G' && (code[2] == 'E' || code[2] == 'F' || code[2] == 'K');
}

// The formulas of the profile's presentations see its definitions while the text is made.
class ProfileSymbols {
 public:
  // Installs a symbol table only where the profile has none, and only then removes it again, so a
  // table already in place survives. A null profile makes the object do nothing.
  explicit ProfileSymbols(CKDEsser* esser) : esser_(esser) {
    if (esser_ && !esser_->SymbolTable()) {
      esser_->m_symbols = std::make_unique<CEvaluatingSymbolTableWithEsser>(&esser_->m_definitions);
      owned_ = true;
    }
  }
  ~ProfileSymbols() {
    if (owned_) esser_->m_symbols.reset();
  }
  // A copy would carry owned_ along and reset the profile's table while the first object still
  // needs it.
  ProfileSymbols(const ProfileSymbols&) = delete;
  ProfileSymbols& operator=(const ProfileSymbols&) = delete;

 private:
  CKDEsser* esser_;
  bool owned_ = false;
};

CString RecommendationOf(CKDFuzzy& definition, LONG presentation, double factor, bool same_unit) {
  const CString& code = definition.m_code;
  // A negative presentation turns the formulas off whatever the code is.
  bool formulas = presentation >= 0 && AsksForFormulas(code);
  const int shown = presentation < 0 ? static_cast<int>(-presentation - 1) : static_cast<int>(presentation);
  // Must stay in scope until the presentation's value and unit have been fetched below.
  const ProfileSymbols symbols(formulas ? definition.m_owner : nullptr);
  // A reference of 30 with factor 7 gives 210, but stays 30 for an energy share; a zero or
  // negative factor counts as 1.
  if (factor <= 0 || IsEnergyShare(code)) factor = 1;
  double value = factor * definition.m_ref;
  CString unit;
  if (code.GetLength() > 0 && code[0] == 'G' && KTGetCalories()) {
    value *= kKilojouleToKilocalorie;
    unit = "kcal";
  } else {
    const char* text = KNutUnitLong(KNutMakeId(code));
    unit = text ? text : "";
  }
  if (formulas) {
    // The formula receives the value already scaled and converted, and its unit replaces the one
    // chosen above.
    value = definition.GetPresentationValue(value, shown, 0);
    unit = definition.GetPresentationUnit(shown);
  }
  LONG digits = 3;
  KTGetIniInteger(kQuantityDigits, &digits);
  CQuantity quantity('.', same_unit ? 9 : static_cast<int>(digits), 0);
  // The prefix of the grid's column unit: its number stands under the column's heading without a unit.
  if (same_unit) quantity.m_allowed = static_cast<DWORD>(KNutGetDefUnitQuantityFromNut(code.c_str(), &quantity));
  // The text has to carry a point here, because the replacement at the end looks for it to put in
  // the configured decimal sign.
  quantity.m_decimal = '.';
  quantity.m_value = value;
  quantity.SetUnit(unit.c_str());
  char text[kOutSize] = {};
  quantity.Format(text, sizeof text);
  CString result = text;
  // A limit without reference and lower value recommends staying below its upper value.
  if (definition.m_kind == kLimitNorm && definition.m_ref == 0 && definition.m_low == 0) {
    quantity.m_value = definition.m_upper;
    quantity.SetUnit(unit.c_str());
    quantity.Format(text, sizeof text);
    result = CString("< ") + text;
  }
  result.Replace('.', static_cast<char>(KTGetIniDecimalChar() & 0xFF));
  result.Replace('_', ' ');
  return result;
}

}  // namespace

// The buffer must really hold 256 bytes: strncpy pads even a short text with zeros up to the
// 255th, and the terminator follows. A null definition leaves an empty text, a null buffer is
// returned untouched.
char* KDGetHeskRecommendation(char* out, const CKDFuzzy* definition, LONG presentation, double factor, LONG same_unit,
                              LONG decimals) {
  return win::GuardExport(kMorvaxModule, __func__, out, [&]() -> char* {
    if (!out) return out;
    out[0] = '\0';
    if (!definition) return out;
    CKDFuzzy copy(*definition);
    const CString text = RecommendationOf(copy, presentation, factor, same_unit != 0);
    std::strncpy(out, text.c_str(), kOutSize - 1);
    out[kOutSize - 1] = '\0';
    if (same_unit) KNutCorrectFixedUnitFixedCommaText(out, decimals);
    return out;
  });
}

namespace morvax {

void InstallRecommendationHook() { RecommendationHook() = &KDGetHeskRecommendation; }

}  // namespace morvax
