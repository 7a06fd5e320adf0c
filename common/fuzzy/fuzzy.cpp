/*
 * Keeps the limits of one nutrient in one of three forms: low and ref alone, upper and bad alone,
 * or all four rising from low to bad. ApplyLine carries out a diet line on them, through Scale and
 * Shift when the limits in use must move together, and then recomputes the values derived by
 * formula. Presentations convert between the stored value and a displayed one. Their formulas need
 * the symbol table of the owning profile and give 0 without it; limit formulas fall back to a
 * temporary source.
 */
#include "common/fuzzy/fuzzy.h"

#include <algorithm>
#include <cmath>

#include "common/formula/formula.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/nutrient_texts.h"
#include "win/interaction.h"

namespace {

const CKDPresentation& DefaultPresentation() {
  static const CKDPresentation presentation;
  return presentation;
}

// Operations 0 to 5 on one value; false when refused.
bool ApplyOperation(double& value, int operation, double operand) {
  switch (operation) {
    case 0:
      return true;
    case 1:
      value = operand;
      return true;
    case 2:
      value += operand;
      return true;
    case 3:
      value -= operand;
      return true;
    case 4:
      value *= operand;
      return true;
    case 5:
      // A divisor smaller than 2 to the power of -52 counts as zero and is refused, leaving the
      // value as it was.
      if (std::fabs(operand) < std::ldexp(1.0, -52)) return false;
      value /= operand;
      return true;
    default:
      return false;
  }
}

CString Bounded(const char* text) {
  CString copy(text ? text : "");
  return copy.GetLength() > CKDFuzzy::kMaxText ? copy.Left(CKDFuzzy::kMaxText) : copy;
}

}  // namespace

// Gives the number of hundredths, not the rounded value: 2.346 becomes 235 and -2.346 becomes
// -235. Comparing these whole numbers lets a remainder such as 0.004 count as zero.
double RoundHundredths(double value) {
  return value > 0 ? std::floor(100 * value + 0.5) : std::ceil(100 * value - 0.5);
}

CKDFuzzy& CKDFuzzy::operator=(const CKDFuzzy& other) {
  if (this == &other) return *this;
  m_lead = other.m_lead;
  m_code = other.m_code;
  m_kind = other.m_kind;
  m_switch = other.m_switch;
  m_count = other.m_count;
  m_ref = other.m_ref, m_low = other.m_low, m_upper = other.m_upper, m_bad = other.m_bad;
  m_fifth = other.m_fifth;
  m_analysis = other.m_analysis, m_optimisation = other.m_optimisation;
  m_derived1 = other.m_derived1, m_derived2 = other.m_derived2;
  m_label = Bounded(other.m_label);
  m_formula1 = Bounded(other.m_formula1);
  m_formula2 = Bounded(other.m_formula2);
  m_changeFlags = other.m_changeFlags;
  // The owner comes along too, so a copy placed in another profile has to be given its new owner,
  // as CKDEsser::Assign does.
  m_owner = other.m_owner;
  m_noPresentations = other.m_noPresentations;
  m_presentations = other.m_presentations;
  EnsurePresentation();
  return *this;
}

void CKDFuzzy::Init() {
  m_code.Empty();
  m_kind = kLimitNorm;
  m_switch = '1';
  m_count = 4;
  m_ref = m_low = m_upper = m_bad = m_fifth = 0;
  m_analysis = m_optimisation = m_derived1 = m_derived2 = 0;
  m_label.Empty();
  m_formula1.Empty();
  m_formula2.Empty();
  m_changeFlags = 0;
  m_owner = nullptr;
  m_presentations.assign(1, CKDPresentation());
  m_noPresentations = 0;
}

void CKDFuzzy::SetDefaultLimits() {
  m_ref = 2, m_low = 1, m_upper = 3, m_bad = 4;
  m_analysis = m_optimisation = 0;
}

BOOL CKDFuzzy::LimitsEqual(const CKDFuzzy& other) const {
  if (m_kind != other.m_kind || m_switch != other.m_switch || m_count != other.m_count) return FALSE;
  const double mine[] = {m_ref, m_low, m_upper, m_bad, m_fifth};
  const double theirs[] = {other.m_ref, other.m_low, other.m_upper, other.m_bad, other.m_fifth};
  // m_fifth takes part only when m_count is 5. The values are compared exactly, not by hundredths.
  for (int i = 0; i < m_count && i < 5; ++i)
    if (mine[i] != theirs[i]) return FALSE;
  return TRUE;
}

// Returns 0 or the code of the first rule broken. The rules depend on the form of the limits: the
// limit kind uses low and ref only, the norm kind either all four or just upper and bad.
int CKDFuzzy::Validate() const {
  if (m_code.IsEmpty() || m_code.GetLength() > 4) return 1;
  if (m_code.SpanIncluding(kNutrientCodeChars).GetLength() != m_code.GetLength()) return 2;
  if (m_switch != '0' && m_switch != '1') return 3;
  if (m_count != 4 && m_count != 5) return 4;
  if (m_count == 5) {
    // In hundredths: 0.99 gives 99 and passes, 1 gives 100 and is refused.
    const double factor = RoundHundredths(m_fifth);
    if (factor < 0 || factor > 99) return 5;
  }
  // The order is judged after rounding: 1.001 and 1.004 both become 100, so they count as equal
  // and fail the tests below.
  const double ref = RoundHundredths(m_ref), low = RoundHundredths(m_low);
  const double upper = RoundHundredths(m_upper), bad = RoundHundredths(m_bad);
  if (m_kind == kLimitLimit) {
    if (m_count != 4) return 6;
    if (!(ref > 0 && low > 0)) return 7;
    if (upper != 0 || bad != 0) return 8;
    if (!(low < ref)) return 9;
  } else if (m_ref != 0 || m_low != 0) {
    if (!(low > 0)) return 13;
    if (!(low < ref && ref < upper && upper < bad)) return 14;
  } else {
    if (m_count != 4) return 10;
    if (!(upper > 0 && bad > 0)) return 11;
    if (!(upper < bad)) return 12;
  }
  if (m_ref > 99999999 || m_low > 99999999 || m_upper > 99999999 || m_bad > 99999999) return 15;
  if (m_presentations.empty()) return 22;
  return 0;
}

bool CKDFuzzy::UsesAllLimits() const { return m_kind == kLimitNorm && (m_ref != 0 || m_low != 0); }

double CKDFuzzy::LowestLimitInUse() const { return m_kind == kLimitLimit || UsesAllLimits() ? m_low : m_upper; }

BOOL CKDFuzzy::Scale(double factor) {
  // Factors below 0.005 round to zero hundredths and are refused before anything changes.
  if (RoundHundredths(factor) <= 0) {
    CString text;
    text.Format("CKDFuzzy::Scale: Nutrient=%s, Scale<=0!", m_code.c_str());
    win::ShowMessageBox(0, text, "", MB_OK);
    return FALSE;  // nothing was scaled
  }
  const double saved[] = {m_ref, m_low, m_upper, m_bad};
  m_derived1 *= factor;
  m_derived2 *= factor;
  if (m_kind == kLimitLimit) {
    m_ref *= factor, m_low *= factor;
  } else if (UsesAllLimits()) {
    m_ref *= factor, m_low *= factor, m_upper *= factor, m_bad *= factor;
  } else {
    m_upper *= factor, m_bad *= factor;
  }
  // Scaling down can break the order through rounding: low 1 and ref 1.01 scaled by 0.1 both
  // become 10 hundredths. The four limits then go back to their saved values.
  if (RoundHundredths(LowestLimitInUse()) > 0 && Validate() == 0) return TRUE;
  m_ref = saved[0], m_low = saved[1], m_upper = saved[2], m_bad = saved[3];
  return FALSE;
}

BOOL CKDFuzzy::Shift(double amount) {
  const double saved[] = {m_ref, m_low, m_upper, m_bad};
  m_derived1 += amount;
  m_derived2 += amount;
  if (m_kind == kLimitLimit) {
    m_ref += amount, m_low += amount;
  } else if (UsesAllLimits()) {
    m_ref += amount, m_low += amount, m_upper += amount, m_bad += amount;
  } else {
    m_upper += amount, m_bad += amount;
  }
  // Adding the same amount keeps the distances between the limits, but the lowest must stay above
  // zero: low 2 and ref 5 of the limit kind shifted by -2 are refused, and the four limits are put
  // back.
  if (RoundHundredths(LowestLimitInUse()) > 0) return TRUE;
  m_ref = saved[0], m_low = saved[1], m_upper = saved[2], m_bad = saved[3];
  return FALSE;
}

// Converts the limits between the forms: 1 gives low and ref only, 2 gives upper and bad only, 0
// gives all four. Other numbers change nothing.
void CKDFuzzy::SetLimitKind(int how) {
  switch (how) {
    case 1:
      if (m_kind == kLimitLimit) return;
      m_low = m_upper;
      m_ref = m_bad;
      m_upper = m_bad = m_fifth = 0;
      m_kind = kLimitLimit;
      m_count = 4;
      break;
    case 2:
      // An upper of zero means the limits are still in low and ref, so they move over; otherwise
      // upper and bad already hold them.
      if (RoundHundredths(m_upper) == 0) {
        m_upper = m_low;
        m_bad = m_ref;
      }
      m_low = m_ref = m_fifth = 0;
      m_kind = kLimitNorm;
      m_count = 4;
      break;
    case 0:
      m_kind = kLimitNorm;
      if (RoundHundredths(m_upper) == 0) {
        m_upper = m_low;
        m_bad = m_ref;
        m_low = 0;
      }
      // Low and ref are filled in at one and two thirds of upper. From low 6 and ref 9 of the
      // limit kind, the lines above make upper 6 and bad 9, and these give low 2 and ref 4. The
      // minimums keep four distinct limits when all were zero: 0.1, 0.2, 0.3 and 0.4.
      if (RoundHundredths(m_low) == 0) {
        if (m_bad < 0.4) m_bad = 0.4;
        if (m_upper < 0.3) m_upper = 0.3;
        m_low = m_upper / 3;
        m_ref = 2 * m_upper / 3;
      }
      break;
    default:
      break;
  }
}

// Targets 0 to 3 choose one limit, 4 means all limits in use, and the others cover settings such
// as kind, label or switch. FALSE means refused, which the profile records as kEsserLineRefused.
// Target 9 is handled by CKDEsser::ApplyLine, which removes the definition itself.
BOOL CKDFuzzy::ApplyLine(const CKDOperand& line, int age) {
  if (line.m_code != m_code) return FALSE;
  const int operation = line.m_operation;
  const double w = line.m_value;
  switch (line.m_target) {
    case 0:
    case 1:
    case 2:
    case 3: {
      double* limits[] = {&m_ref, &m_low, &m_upper, &m_bad};
      double& v = *limits[line.m_target];
      bool applied;
      // Operations 6 and 7 move the limits in use together so that the chosen one reaches w, or
      // 0.1 if w is less. With ref 50 and w 60, 6 multiplies by 1.2 and 7 adds 10. A limit that
      // rounds to zero cannot give a factor, so 6 leaves it alone and still succeeds.
      if (operation == 6) {
        applied = RoundHundredths(v) == 0 || Scale(std::max(w, 0.1) / v);
      } else if (operation == 7) {
        applied = Shift(std::max(w, 0.1) - v);
      } else {
        applied = ApplyOperation(v, operation, w);
      }
      if (!applied) return FALSE;
      // The derived values come from the limits, so they are recomputed once the new limits are in
      // place.
      if (!m_formula1.IsEmpty()) EvaluateLimitFormula(1, age);
      if (!m_formula2.IsEmpty()) EvaluateLimitFormula(2, age);
      return TRUE;
    }
    case 4:
      if (operation == 6) return Scale(w);
      if (operation == 7) return Shift(w);
      return FALSE;
    case 5:
      m_count = 5, m_fifth = w;
      return TRUE;
    case 6:
      m_count = 4, m_fifth = 0;
      return TRUE;
    case 7:
      m_kind = kLimitNorm;
      return TRUE;
    case 8:
      m_kind = kLimitLimit, m_upper = m_bad = 0, m_count = 4;
      return TRUE;
    case 10:
      SetLabel(line.m_text);
      return TRUE;
    case 11:
      return ApplyOperation(m_derived1, operation, w);
    case 12:
      return ApplyOperation(m_derived2, operation, w);
    case 13:
      m_switch = '1';
      return TRUE;
    case 14:
      m_switch = '0';
      return TRUE;
    default:
      return FALSE;
  }
}

void CKDFuzzy::SetLabel(const char* text) { m_label = Bounded(text); }

void CKDFuzzy::SetLimitFormula(int which, const char* text) { (which == 1 ? m_formula1 : m_formula2) = Bounded(text); }

// The keywords of a limit formula, in the order the combined symbol name takes them: LOW or REF first,
// then UPPER or BAD, NULL last; BAD ends the chain.
std::vector<const char*> CKDFuzzy::LimitKeywords(const CString& formula) {
  std::vector<const char*> found;
  const auto has = [&](const char* keyword) { return formula.Find(keyword) >= 0; };
  if (has("LOW")) {
    found.push_back("LOW");
    if (has("UPPER")) {
      found.push_back("UPPER");
    } else if (has("BAD")) {
      found.push_back("BAD");
      return found;
    }
  } else if (has("REF")) {
    found.push_back("REF");
    if (has("BAD")) {
      found.push_back("BAD");
      return found;
    }
  } else if (has("UPPER")) {
    found.push_back("UPPER");
  } else if (has("BAD")) {
    found.push_back("BAD");
    return found;
  }
  if (has("NULL")) found.push_back("NULL");
  return found;
}

double CKDFuzzy::LimitValue(const char* keyword) const {
  const CString name(keyword);
  if (name == "REF") return m_ref;
  if (name == "LOW") return m_low;
  if (name == "UPPER") return m_upper;
  if (name == "BAD") return m_bad;
  // Reached for NULL, the one keyword not tested above.
  return m_fifth;
}

void CKDFuzzy::EvaluateLimitFormula(int which, int age) {
  if (which != 1 && which != 2) return;
  const CString& formula = which == 1 ? m_formula1 : m_formula2;
  const std::vector<const char*> keywords = LimitKeywords(formula);
  // A formula that names no limit leaves the derived value as it was.
  if (keywords.empty()) return;

  // The combined name carries the last keyword's limit; each keyword's own name is set as well, so that a
  // formula naming two limits resolves both without a profile.
  CString combined = m_code + ":";
  for (const char* keyword : keywords) combined += keyword;
  std::vector<std::pair<CString, float>> symbols;
  for (const char* keyword : keywords) symbols.emplace_back(m_code + ":" + keyword, LimitValue(keyword));
  symbols.emplace_back(combined, LimitValue(keywords.back()));
  // An age of -1 means that none is given, and AGE is then not entered.
  if (age != -1) symbols.emplace_back("AGE", static_cast<float>(age));

  CTextFormula compiled(formula);
  double result;
  // With an owner the symbols are entered in the profile's table and outlast this call; without
  // one they live in a source that ends with it.
  if (CEvaluatingSymbolTableWithEsser* table = m_owner ? m_owner->SymbolTable() : nullptr) {
    for (const auto& [name, value] : symbols) table->AddEntry(name, "", value);
    result = compiled.Evaluate(*table);
  } else {
    CSymbolSource temporary;
    for (const auto& [name, value] : symbols) temporary.Values().Set(name, value);
    result = compiled.Evaluate(temporary);
  }
  (which == 1 ? m_derived1 : m_derived2) = static_cast<float>(result);
}

// The limit kind has no bad, so its end lies as far above ref as low lies below it: low 6 and ref
// 9 give 12.
double CKDFuzzy::GetUpperEnd() const { return m_kind == kLimitLimit ? 2 * m_ref - m_low : m_bad; }

double CKDFuzzy::GetScaleMaximum() const {
  if (m_kind == kLimitLimit) return 2 * m_ref - m_low;
  if (m_ref != 0 || m_low != 0) return 3 * m_ref;
  return m_bad;
}

void CKDFuzzy::EnsurePresentation() {
  if (m_presentations.empty()) m_presentations.emplace_back();
}

void CKDFuzzy::SortPresentations() {
  std::stable_sort(m_presentations.begin(), m_presentations.end(),
                   [](const CKDPresentation& a, const CKDPresentation& b) { return a.m_sortKey < b.m_sortKey; });
}

const CKDPresentation& CKDFuzzy::PresentationOrDefault(int n) const {
  return n >= 0 && n < static_cast<int>(m_presentations.size()) ? m_presentations[n] : DefaultPresentation();
}

// Returns the count in each case, so a negative n serves as a plain query. A number past the end
// clears all marks, and GetSelectedPresentation then answers 0.
int CKDFuzzy::SelectPresentation(int n) {
  if (n < 0) return static_cast<int>(m_presentations.size());
  for (int i = 0; i < static_cast<int>(m_presentations.size()); ++i) m_presentations[i].m_last = i == n ? 1 : 0;
  return static_cast<int>(m_presentations.size());
}

int CKDFuzzy::GetSelectedPresentation() const {
  for (int i = 0; i < static_cast<int>(m_presentations.size()); ++i)
    if (m_presentations[i].m_last) return i;
  return 0;
}

int CKDFuzzy::GetPresentationType(int n) const { return n < 0 ? 0 : PresentationOrDefault(n).m_fuzzyMode; }

void CKDFuzzy::SetPresentationType(int n, int mode) {
  if (n >= 0 && n < static_cast<int>(m_presentations.size())) m_presentations[n].m_fuzzyMode = static_cast<WORD>(mode);
}

void CKDFuzzy::TogglePresentationType(int n) { SetPresentationType(n, GetPresentationType(n) == 0 ? 1 : 0); }

CString CKDFuzzy::GetPresentationName(int n) const {
  const CKDPresentation& presentation = PresentationOrDefault(n);
  if (n >= 0 && presentation.m_hasName && presentation.m_name) return *presentation.m_name;
  const char* name = NutrientName(m_code);
  return name ? name : "";
}

CString CKDFuzzy::GetPresentationUnit(int n) const {
  const CKDPresentation& presentation = PresentationOrDefault(n);
  CString unit;
  if (n >= 0 && presentation.m_hasUnit && presentation.m_unit) {
    unit = *presentation.m_unit;
  } else if (const char* nutrient_unit = NutrientUnit(m_code)) {
    unit = nutrient_unit;
  }
  unit.Replace('_', ' ');
  return unit;
}

CString CKDFuzzy::GetPresentationFormula(int n) const {
  const CKDPresentation& presentation = PresentationOrDefault(n);
  return n >= 0 && presentation.m_forward ? *presentation.m_forward : CString();
}

BOOL CKDFuzzy::PresentationsEqual(const CKDFuzzy& other) const {
  if (m_noPresentations != other.m_noPresentations || m_presentations.size() != other.m_presentations.size())
    return FALSE;
  // Sorted copies are compared, so neither definition is reordered and a different order of
  // distinct keys does not count as a difference.
  CKDFuzzy mine(*this), theirs(other);
  mine.SortPresentations();
  theirs.SortPresentations();
  for (std::size_t i = 0; i < mine.m_presentations.size(); ++i)
    if (!mine.m_presentations[i].IsEqual(theirs.m_presentations[i])) return FALSE;
  return TRUE;
}

double CKDFuzzy::EvaluateOnOwner(const std::optional<CString>& formula, const char* symbol, double value) {
  CEvaluatingSymbolTableWithEsser* table = m_owner ? m_owner->SymbolTable() : nullptr;
  if (!table) return 0;
  table->AddEntry(symbol, "", value);
  CTextFormula compiled(formula ? formula->c_str() : "");
  return static_cast<float>(compiled.Evaluate(*table));
}

double CKDFuzzy::GetPresentationValue(double x, int n, int mode) {
  if (n < 0) return 0;
  CEvaluatingSymbolTableWithEsser* table = m_owner ? m_owner->SymbolTable() : nullptr;
  if (!table) return 0;
  // M has to be entered before the formula runs, because a CODE:RAO name in it reads M to choose
  // ref (0), analysis (1) or optimisation (2).
  table->AddEntry("M", "", mode);
  return EvaluateOnOwner(PresentationOrDefault(n).m_forward, "X", x);
}

double CKDFuzzy::GetNativeValue(double y, int n) {
  if (n < 0) return 0;
  return EvaluateOnOwner(PresentationOrDefault(n).m_inverse, "Y", y);
}

CString CKDFuzzy::GetRaoCode(const CKDPresentation& presentation) const {
  if (!presentation.m_forward) return CString();
  const CString& formula = *presentation.m_forward;
  const int at = formula.Find(":RAO");
  if (at <= 0) return CString();
  // Steps back over at most five letters before the colon. In X/100*ZE:RAO it stops at the
  // asterisk and gives ZE; a digit ends the code as well.
  int start = at;
  while (start > 0 && at - start < 5) {
    const char c = formula[start - 1];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
    --start;
  }
  return formula.Mid(start, at - start);
}

// Makes this nutrient follow the one whose RAO value the forward formula reads. ZE gets such a
// coupling only when forced, as EnergyDefinition does, and a pair that exists already is not added
// again.
BOOL CKDFuzzy::AddCoupling(const CKDPresentation* presentation, BOOL force) {
  if (!m_owner || !presentation) return FALSE;
  if (!force && m_code == "ZE") return FALSE;
  const CString code = GetRaoCode(*presentation);
  if (code.IsEmpty() || m_owner->HasCoupling(m_code, code)) return FALSE;
  m_owner->AddCoupling(m_code, code);
  return TRUE;
}

BOOL CKDFuzzy::AddCouplingFor(int n, BOOL force) {
  if (n < 0 || n >= static_cast<int>(m_presentations.size())) return FALSE;
  return AddCoupling(&m_presentations[n], force);
}
