/*
 * Turns the catalogue's sports and the client's activities into the energies, durations and texts
 * that the entry points and dialogs show. An activity reaches its name, formulas and units through
 * a pointer to its sport, so the sport has to outlive it and stay at its address. Energy evaluates
 * the formula of the activity's variant, and the totals sum over every activity in a list.
 * Quantities use the decimal character and calorie setting read at the time of the call.
 */
#include "modules/sport/sport_catalogue.h"

#include <cmath>

#include "common/formula/formula.h"
#include "common/formula/symbol_source.h"
#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kCaloriesSetting = 10000;
constexpr double kCaloriesPerJoule = 0.23884589662749595;

SportIconLoader& IconLoader() {
  // A function-local static, so that a loader installed by a load-time constructor isn't
  // overwritten by a later initialiser.
  static SportIconLoader loader = nullptr;
  return loader;
}

char DecimalChar() { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); }

CString QuantityText(double value, const char* unit) {
  CQuantity quantity(DecimalChar(), 3, 0);
  quantity.m_value = value;
  quantity.SetUnit(unit);
  char text[16] = {};
  return quantity.Format(text, sizeof text);
}

// Compares only the number of opening and closing brackets, not their order: \")(\" passes here
// and goes on to the status check in Energy.
bool Balanced(const CString& formula) {
  int depth = 0;
  for (const char* at = formula.c_str(); *at; ++at) depth += *at == '(' ? 1 : *at == ')' ? -1 : 0;
  return depth == 0;
}

}  // namespace

double CSportDisplayUnit::Shown(double speed) const {
  if (!m_reciprocal) return m_factor * speed;
  // A factor of 1000 at 2.5 m/s shows 400; the same factor without the reciprocal flag would show
  // 2500. Standstill gives 0 instead of a division by zero.
  return speed != 0 ? m_factor / speed : 0;
}

void SetSportIconLoader(SportIconLoader loader) { IconLoader() = loader; }

IconHandle* LoadSportIcon(const char* name) { return IconLoader() && name ? IconLoader()(name) : nullptr; }

// Written out because the activities are held by unique_ptr and point back to their own sport, so
// they can't be copied along. A new definition field must be added here too, or the copies lose
// it. The icon pointer is shared with the original.
CSport::CSport(const CSport& other)
    : m_id(other.m_id),
      m_name(other.m_name),
      m_iconName(other.m_iconName),
      m_icon(other.m_icon),
      m_variantIds(other.m_variantIds),
      m_variantNames(other.m_variantNames),
      m_formulas(other.m_formulas),
      m_hasSpeed(other.m_hasSpeed),
      m_min(other.m_min),
      m_max(other.m_max),
      m_step(other.m_step),
      m_bigStep(other.m_bigStep),
      m_default(other.m_default),
      m_units(other.m_units) {}

CSportActivity& CSport::AddActivity(SHORT variant, SHORT minutes, double speed) {
  // Each activity has its own allocation, so references to it stay good when the vector grows,
  // until the activities are cleared.
  m_activities.push_back(std::make_unique<CSportActivity>(*this, variant, minutes, speed));
  return *m_activities.back();
}

LONG CSport::VariantId(int index) const {
  return index >= 0 && index < static_cast<int>(m_variantIds.size()) ? m_variantIds[static_cast<size_t>(index)] : 0;
}

CString CSport::VariantName(int index) const {
  return index >= 0 && index < static_cast<int>(m_variantNames.size()) ? m_variantNames[static_cast<size_t>(index)]
                                                                       : CString();
}

CString CSport::GetDisplayText(const CKDPersonInfo* /*person*/) const {
  CString text = m_name;
  if (HasVariants()) {
    text += "\t";
    for (size_t i = 0; i < m_variantNames.size(); ++i) text += (i ? "/" : "") + m_variantNames[i];
  }
  if (m_hasSpeed) {
    // The tab between name and details appears once: the variants have already written it if there
    // are any.
    if (!HasVariants()) text += "\t";
    text += "(" + SpeedText(*this, m_min) + " - " + SpeedText(*this, m_max) + ")";
  }
  return text;
}

IconHandle* CSportActivity::GetIcon() const { return m_sport->GetIcon(); }

CString CSportActivity::GetDisplayText(const CKDPersonInfo* person) const {
  CString text = m_sport->m_name;
  if (m_sport->HasVariants()) text += ": " + m_sport->VariantName(m_variant);
  if (m_sport->m_hasSpeed) text += " (" + SpeedText(*m_sport, m_speed) + ")";
  // An activity of 0 minutes shows neither duration nor energy.
  if (m_minutes != 0)
    text += CString("\t") + T(2701000) + DurationText(m_minutes) + ", " + T(2701001) + EnergyText(Energy(person));
  return text;
}

double CSportActivity::Energy(const CKDPersonInfo* person) const {
  // A negative variant falls back to the first formula; an index past the last formula yields no
  // energy.
  const int index = m_variant < 0 ? 0 : m_variant;
  if (index >= static_cast<int>(m_sport->m_formulas.size())) return 0;
  const CString& text = m_sport->m_formulas[static_cast<size_t>(index)];
  if (!Balanced(text)) return 0;
  CSymbolSource symbols;
  symbols.Values().Set("DURATION", static_cast<float>(m_minutes));
  symbols.Values().Set("SPEED", static_cast<float>(m_speed));
  // The stored weight is scaled by 0.001 for the formula, so 70000 enters as 70. With 90 minutes,
  // DURATION*WEIGHT*280 gives 90 * 70 * 280 = 1764000 J. Without a positive weight the symbol is
  // not set at all.
  if (person && person->m_weight > 0) symbols.Values().Set("WEIGHT", static_cast<float>(person->m_weight * 0.001));
  CTextFormula formula(text);
  if (formula.GetStatus() != kFormulaValid) return 0;
  const double value = formula.Evaluate(symbols);
  // An infinite or undefined result counts as 0, so that one such formula can't spoil the sum in
  // TotalEnergy.
  return std::isfinite(value) ? static_cast<float>(value) : 0;
}

void DeleteActivities(const SportList& sports) {
  for (CSport* sport : sports) sport->m_activities.clear();
}

LONG TotalDuration(const SportList& sports) {
  LONG minutes = 0;
  for (const CSport* sport : sports)
    for (const auto& activity : sport->m_activities) minutes += activity->m_minutes;
  return minutes;
}

double TotalEnergy(const SportList& sports, const CKDPersonInfo* person) {
  double joules = 0;
  for (const CSport* sport : sports)
    for (const auto& activity : sport->m_activities) joules += activity->Energy(person);
  return joules;
}

// 125 gives \"2 h,  5 min\", 120 gives \"2 h\" and 45 gives \"45 min\". A negative value fails
// both tests and gives an empty text.
CString DurationText(LONG minutes) {
  const LONG hours = minutes / 60;
  const LONG rest = minutes % 60;
  CString text;
  if (hours > 0) {
    text.Format("%ld h", hours);
    if (rest > 0) {
      CString part;
      part.Format(", %2ld min", rest);
      text += part;
    }
  } else if (rest > 0) {
    text.Format("%2ld min", rest);
  }
  return text;
}

CString EnergyText(double joules) {
  if (KTGetIniIntegerSimple(kCaloriesSetting)) return QuantityText(joules * kCaloriesPerJoule, "cal");
  return QuantityText(joules, "J");
}

CString SpeedText(const CSport& sport, double speed) {
  if (sport.m_units.empty()) return CString();
  // The first unit stands until a preferred one is found; of several preferred units the earliest
  // wins.
  const CSportDisplayUnit* unit = &sport.m_units.front();
  for (const CSportDisplayUnit& candidate : sport.m_units)
    if (candidate.m_preferred) {
      unit = &candidate;
      break;
    }
  // A reciprocal unit has no value for a standstill.
  if (unit->m_reciprocal && speed == 0) return "- " + unit->m_unit;
  // The unit is the sports file's own text: it carries no prefix to read off.
  CQuantity quantity(DecimalChar(), 3, 0);
  quantity.m_value = unit->Shown(speed);
  quantity.m_allowed = kPrefixNone;
  char text[16] = {};
  return CString(quantity.Format(text, sizeof text)) + " " + unit->m_unit;
}
