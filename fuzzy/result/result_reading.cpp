// The result model read from the planner's result file: the eater profile bound with its energy
// density definition, "PW" and "IS" lines, the ratio presentations and the energy density ratings.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brunok/analysis_values.h"
#include "brunok/plans.h"
#include "common/fuzzy/esser.h"
#include "fuzzyset/fuzzyset.h"
#include "morvax/morvax.h"
#include "result/result_model.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kDisplayEnergyDensity = 10061;
// Line ends count as separators, so the last field of a line carries no CR or LF.
constexpr const char* kSeparators = " \t\r\n";
// kJ to kcal over 2060 kcal: the energy density limits follow the client's energy reference.
constexpr double kEnergyDensityScale = 0.00011594461001334755;

// The next field of a line, and the position behind it.
CString NextField(const char*& p) {
  // At the end of the line this yields an empty field and leaves p on the terminator, so reading
  // on past the last field is harmless.
  p += std::strspn(p, kSeparators);
  const std::size_t length = std::strcspn(p, kSeparators);
  CString field(p, static_cast<int>(length));
  p += length;
  return field;
}

// A missing or non-numeric field reads as 0, so a short line gives zeros for its last values.
double NextNumber(const char*& p) { return std::atof(NextField(p).c_str()); }

bool Contains(const std::optional<CString>& text, const char* part) { return text && text->Find(part) >= 0; }

double RateAt(const CKDFuzzy& curve, double ref, double low, double upper, double bad, double amount) {
  // Select, set and evaluate belong together: set 0 is reused for every curve, so its parameters
  // must be written before each evaluation.
  FUZZYSET_SelectIndex(0);
  FUZZYSET_SetParameters(curve.m_kind, ref, low, upper, bad, curve.m_fifth);
  return FUZZYSET_GetValueAt(amount);
}

double Rate(const CKDFuzzy& curve, double amount) {
  return RateAt(curve, curve.m_ref, curve.m_low, curve.m_upper, curve.m_bad, amount);
}

}  // namespace

bool ShowsEnergyDensity(LONG setting, const char* language) {
  return setting != 0 || (language && std::string(language) == "ENGLISH");
}

CKDDisplayAnalysisOptimization::CKDDisplayAnalysisOptimization(LONG mode, const CFK& client)
    : CTextTable(nullptr), m_client(client), m_mode(mode) {
  // The base class is built before the member m_screenLayout exists, so it gets null first and the
  // real layout here.
  m_layout = &m_screenLayout;
  m_printTemplate.m_normalColor = RGB(255, 255, 255);
  m_kundeNut = KLOpenKUNDENUT();
}

CKDDisplayAnalysisOptimization::~CKDDisplayAnalysisOptimization() {
  RemoveAll();
  // The profile is borrowed and not deleted; only the symbol table that SetEsser had built on it
  // is dropped.
  if (m_esser) m_esser->m_symbols.reset();
  if (m_kundeNut) KLCloseKUNDENUT(m_kundeNut);
}

void CKDDisplayAnalysisOptimization::SetRecommendation(const char* code, const CKDRecommendation& recommendation) {
  // Must come before the nutrient's line is read, since the row takes a copy then. Of several
  // entries for one code the last one wins.
  m_recommendations.emplace_back(CString(code), recommendation);
}

void CKDDisplayAnalysisOptimization::SortDefinitions() {
  // DefinitionIndex searches this list by halves, so it must be in order of the numeric id, not of
  // the code text. Run it again after any insertion.
  std::stable_sort(m_esser->m_definitions.begin(), m_esser->m_definitions.end(),
                   [](const auto& a, const auto& b) { return KNutMakeId(a->m_code) < KNutMakeId(b->m_code); });
}

int CKDDisplayAnalysisOptimization::DefinitionIndex(const CString& code) const {
  if (!m_esser) return -1;
  const DWORD id = KNutMakeId(code);
  const auto& list = m_esser->m_definitions;
  const auto at = std::lower_bound(list.begin(), list.end(), id, [](const auto& definition, DWORD key) {
    return KNutMakeId(definition->m_code) < key;
  });
  // lower_bound gives the first definition whose id is not smaller, which may be a different
  // nutrient, hence the second comparison. The index holds only until the list is changed or
  // sorted again.
  return at != list.end() && KNutMakeId((*at)->m_code) == id ? static_cast<int>(at - list.begin()) : -1;
}

CKDFuzzy* CKDDisplayAnalysisOptimization::FindDefinition(const CString& code) const {
  const int index = DefinitionIndex(code);
  return index < 0 ? nullptr : m_esser->m_definitions[static_cast<std::size_t>(index)].get();
}

const CKDResultRow* CKDDisplayAnalysisOptimization::FindRow(const CString& code) const {
  const DWORD id = KNutMakeId(code);
  // Only first presentations count, and only rows already read can be found, so a partner
  // nutrient's line has to precede the lines that are rated against it.
  for (const auto& row : m_resultRows)
    if (row->presentation == 0 && KNutMakeId(row->definition.m_code) == id) return row.get();
  return nullptr;
}

void CKDDisplayAnalysisOptimization::SetEsser(CKDEsser* esser) {
  if (!esser) return;
  m_esser = esser;
  LONG shown = 0;
  KTGetIniInteger(kDisplayEnergyDensity, &shown);
  m_energyDensityShown = ShowsEnergyDensity(shown, T(5000000));
  // A profile bound a second time keeps its one energy density definition.
  if (m_energyDensityShown && !esser->FindDefinition("XGP")) {
    auto density = std::make_unique<CKDFuzzy>();
    density->m_code = "XGP";
    density->m_kind = kLimitNorm;
    density->m_switch = '0';
    density->m_count = 4;
    density->m_ref = 2060.0, density->m_low = 200.0, density->m_upper = 4000.0, density->m_bad = 8000.0;
    density->m_fifth = 0;
    const CKDFuzzy* energy = esser->FindDefinition("GJ");
    // A GJ REF of 8625 gives 8625 * 0.000115945, about 1.0, and half that REF about 0.5, each
    // still multiplied by KDGetEnergyDensityFactor. Without a GJ definition the factor is 0.
    const double factor = energy ? energy->m_ref * kEnergyDensityScale * KDGetEnergyDensityFactor() : 0;
    density->Scale(factor);
    density->m_owner = esser;
    esser->m_definitions.push_back(std::move(density));
    if (!esser->HasCoupling("GJ", "XGP")) esser->AddCoupling("GJ", "XGP");
  }
  // The new definition was appended at the end, so the list must be sorted before any lookup by
  // id; the symbol table is rebuilt after that.
  SortDefinitions();
  esser->m_symbols.reset();
  esser->CreateSymbolTable();
}

CKDDisplayAnalysisOptimization& CKDDisplayAnalysisOptimization::operator<<(const char* line) {
  // Lines of two characters or fewer, and all lines before a profile is bound, are skipped.
  // Unknown tags further down are ignored as well.
  if (!line || std::strlen(line) <= 2 || !m_esser) return *this;
  const char* p = line;
  const CString tag = NextField(p);
  p += std::strspn(p, kSeparators);
  if (tag == "PW") {
    m_marks[0] = NextNumber(p);
    m_marks[1] = NextNumber(p);
  } else if (tag == "IS") {
    ReadNutrientLine(p);
  }
  return *this;
}

void CKDDisplayAnalysisOptimization::ReadNutrientLine(const char* remainder) {
  // The planner writes sums of derived nutrients; the translation only shortens the text.
  std::vector<char> text(remainder, remainder + std::strlen(remainder) + 1);
  // The translation works in place, which is why the line is copied into a writable buffer with
  // its terminator.
  KNutTranslateCalcNutrientsFormula2Code(text.data());
  const char* p = text.data();
  CString code = NextField(p);
  // Everything below compares at most four characters; "FUPS" just fits.
  if (code.GetLength() > 4) code = code.Left(4);
  // A '<' before the number is skipped too, because "<12.5" would otherwise read as 0.
  p += std::strspn(p, " \t\r\n<");

  CKDFuzzy* definition = FindDefinition(code);
  // A nutrient the profile does not define leaves no trace: no row, no table entry, no flag.
  if (!definition) return;
  const bool shifted = std::any_of(m_esser->m_shifts.begin(), m_esser->m_shifts.end(),
                                   [&](const CKDShift& shift) { return shift.m_code.CompareNoCase(code) == 0; });
  auto row = std::make_unique<CKDResultRow>();
  // The row works on its own copy, so sorting its presentations leaves the profile alone. The
  // amounts stored through definition below do go into the shared profile.
  row->definition = *definition;
  row->presentation = 0;
  row->result_row = 1;
  for (const auto& [stored_code, recommendation] : m_recommendations)
    if (stored_code.CompareNoCase(code) == 0) row->recommendation = recommendation;

  // Each call moves p on, so the order of reads is the line format: reference, analysis, its
  // rating, optimisation, its rating. The reference must be read even where the definition's REF
  // is shown instead.
  const double line_reference = NextNumber(p);
  row->reference.value = shifted ? line_reference : definition->m_ref;
  row->analysis.value = NextNumber(p);
  definition->m_analysis = row->analysis.value;
  row->analysis_rating.value = NextNumber(p);
  row->optimisation.value = NextNumber(p);
  definition->m_optimisation = row->optimisation.value;
  row->optimisation_rating.value = NextNumber(p);

  // For a limit norm with a REF or lower limit the flag depends on the line's reference: with 50,
  // an amount of 62 is high and 50 is not. Other kinds, and limit norms with both at 0, always
  // count as high.
  const bool always_high = definition->m_kind != kLimitNorm || (definition->m_ref == 0 && definition->m_low == 0);
  row->analysis_high = row->analysis.value > line_reference || always_high;
  row->optimisation_high = row->optimisation.value > line_reference || always_high;
  for (CKDResultCell* rating : {&row->analysis_rating, &row->optimisation_rating})
    if (rating->value < 0.01) rating->value = 0;

  // Sorting comes before the type is read, as presentation 0 means the first one after sorting;
  // the copies made below inherit this order.
  row->definition.SortPresentations();
  row->presentation_type = static_cast<WORD>(row->definition.GetPresentationType(0));
  if (definition->m_switch == '0') m_offDefinition = 1;

  if (code == "GJ") {
    if (!(row->analysis.value > 0)) win::ShowMessageBox(0, "Keine Energie! No energy!", "", MB_OK);
    // The session keeps the analysed energy, not its rating.
    KLWriteEnergyInKUNDE_DB(&m_client, row->analysis.value, row->analysis_high);
  }
  // Written ahead of the m_noPresentations return, so nutrients without a row reach the table too.
  // The ratings are those of the line, not the ratio ratings worked out below.
  KLWriteToTableKundeNut(m_kundeNut, m_client, KNutMakeId(code), definition->m_ref, row->analysis.value,
                         row->optimisation.value, row->analysis_rating.value, row->optimisation_rating.value,
                         row->analysis_high, row->optimisation_high);
  // Kept for later lines. Until "FUPS" has been read these values are 0, and the ratios built on
  // them come out as 0.
  if (code == "FUPS") m_ps = {row->analysis.value, row->optimisation.value, definition->m_ref};
  if (definition->m_noPresentations) return;

  ApplyRatioPresentation(*row, 0);
  // The reference stays valid while m_resultRows grows, because the vector moves only the pointers
  // and not the rows.
  const CKDResultRow& first = *row;
  m_resultRows.push_back(std::move(row));
  const int count = static_cast<int>(first.definition.m_presentations.size());
  // Three presentations give three rows, the one above and two copies; a definition with none
  // still gives one row.
  for (int n = 1; n < count; ++n) {
    auto copy = std::make_unique<CKDResultRow>(first);
    copy->presentation = n;
    copy->presentation_type = static_cast<WORD>(copy->definition.GetPresentationType(n));
    const CKDFuzzy* density = FindDefinition("XGP");
    if (m_energyDensityShown && density && Contains(copy->definition.m_presentations[n].m_forward, "XGP")) {
      auto link = std::make_unique<CKDDensityLink>();
      link->definition = *definition;
      // The limits become amounts per unit of energy: 103 with an XGP REF of 2060 turns into 0.05.
      // A REF of 0 gives limits of 0 instead of a division by zero.
      for (double* limit :
           {&link->definition.m_ref, &link->definition.m_low, &link->definition.m_upper, &link->definition.m_bad})
        *limit = density->m_ref != 0 ? *limit / density->m_ref : 0;
      link->presentation = n;
      link->energy_index = DefinitionIndex("GJ");
      link->analysis = copy->analysis.value;
      link->optimisation = copy->optimisation.value;
      // The link only points at the row, so the row must not be deleted while the link is in use.
      link->row = copy.get();
      m_densityLinks.push_back(std::move(link));
    }
    // The copy was taken after the first row may have received a ratio rating, so the ratings are
    // worked out afresh from the amounts and the plain curve.
    copy->analysis_rating.value = Rate(*definition, copy->analysis.value);
    copy->optimisation_rating.value = Rate(*definition, copy->optimisation.value);
    copy->analysis_high = copy->analysis.value > copy->reference.value;
    copy->optimisation_high = copy->optimisation.value > copy->reference.value;
    if (definition->m_switch == '0') m_offDefinition = 1;
    ApplyRatioPresentation(*copy, n);
    m_resultRows.push_back(std::move(copy));
  }
}

// Replaces a row's ratings by ratings relative to its coupled partner, GJ or FUPS. Amounts and
// limits are brought to the same scale, then the curve is evaluated at the ratio. Every early
// return leaves the ratings as they were, and amounts and high flags are not touched in any case.
void CKDDisplayAnalysisOptimization::ApplyRatioPresentation(CKDResultRow& row, int presentation) {
  const CKDFuzzy& d = row.definition;
  if (d.m_switch != '0' || !d.m_owner || presentation < 0 ||
      presentation >= static_cast<int>(d.m_presentations.size()) ||
      !Contains(d.m_presentations[static_cast<std::size_t>(presentation)].m_forward, "RAO"))
    return;
  const CKDCouple* couple = m_esser->FindCoupling(d.m_code);
  if (!couple) return;
  const CString& partner = couple->m_code2;
  const char first = d.m_code.GetLength() > 0 ? d.m_code[0] : 0;
  const char second = d.m_code.GetLength() > 1 ? d.m_code[1] : 0;

  double f = 0;
  double divisors[2] = {0, 0};
  bool ps_only = false;
  const auto divisors_of_row = [&](const char* code) {
    const CKDResultRow* partner_row = FindRow(code);
    if (!partner_row) return false;
    divisors[0] = partner_row->analysis.value;
    divisors[1] = partner_row->optimisation.value;
    return true;
  };
  if (partner == "GJ") {
    // The order of the tests decides: an 'F' in either of the first two places wins over the later
    // letters, so a code starting "KF" takes 3.7 and not 1.7.
    if (first == 'F' || second == 'F')
      f = 3.7;
    else if (first == 'K' || (second == 'K' && first == 'Z'))
      f = 1.7;
    else if (first == 'E' || (second == 'E' && first == 'Z'))
      f = 1.7;
    else if (second == 'A' && first == 'Z')
      f = 2.9;
    else if (second == 'O' && first == 'Z')
      f = 1.3;
    else
      return;
    if (!divisors_of_row("GJ")) return;
  } else if (partner == "FUPS") {
    if (first != 'F' && second != 'F') return;
    const CString& c = d.m_code;
    if (c == "F2S" || c == "F2U" || c == "F2P" || c == "FPU" || c == "F3S") {
      const double base = (c == "FPU" || c == "F3S") ? 3 : 100;
      // The base ends up on both sides. With base 100, a P/S REF of 0.5 and a nutrient REF of 10,
      // the limit is 10 * 200 = 2000; an amount of 10 at an analysed P/S of 0.5 gives 10 / 0.005 =
      // 2000, exactly the REF.
      f = m_ps.ref > 0 ? base / m_ps.ref : base;
      divisors[0] = m_ps.analysis / base;
      divisors[1] = m_ps.optimisation / base;
      ps_only = true;
    } else {
      f = 1;
      if (!divisors_of_row("FUPS")) return;
    }
  } else {
    return;
  }

  double limits[4] = {d.m_ref * f, d.m_low * f, d.m_upper * f, d.m_bad * f};
  if (!ps_only) {
    const CKDFuzzy* partner_definition = FindDefinition(partner);
    if (!partner_definition) return;
    // A partner REF of 0 would make every limit unlimited: no ratio then.
    if (partner_definition->m_ref == 0) return;
    // With f = 3.7, a REF of 60 and a partner REF of 8000, the limit is 60 * 3.7 / 8000 = 0.02775.
    // The amounts below go through the same steps with the partner's amount.
    for (double& limit : limits) limit /= partner_definition->m_ref;
  }
  // For the P/S codes the base is already inside the divisors, so multiplying by f again would
  // count it twice.
  const double factor = ps_only ? 1 : f;
  const double amounts[2] = {row.analysis.value * factor, row.optimisation.value * factor};
  CKDResultCell* ratings[2] = {&row.analysis_rating, &row.optimisation_rating};
  for (int i = 0; i < 2; ++i) {
    // A partner amount of 0 gives a ratio of 0, which is still rated on the curve.
    const double ratio = divisors[i] != 0 ? amounts[i] / divisors[i] : 0;
    ratings[i]->value = RateAt(d, limits[0], limits[1], limits[2], limits[3], ratio);
  }
}

void CKDDisplayAnalysisOptimization::UpdateEnergyDensity(double days, const PeriodTotals& totals) {
  // Works from the amounts stored in the links, so it can be repeated with other totals without
  // errors adding up.
  for (const auto& link : m_densityLinks) {
    // A period without energy (or without days) has no density: rating and flags 0.
    const auto density = [&](double amount, double total) {
      // A total of 14000 over 7 days is 2000 per day, and an amount of 100 then has a density of
      // 0.05.
      const double per_day = days != 0 ? total / days : 0;
      return per_day != 0 ? amount / per_day : 0.0;
    };
    const double analysis = density(link->analysis, totals.analysis);
    const double optimisation = density(link->optimisation, totals.optimisation);
    const bool analysis_defined = days != 0 && totals.analysis != 0;
    const bool optimisation_defined = days != 0 && totals.optimisation != 0;
    // The rating is set to 0 outright where no density exists, since the curve need not give 0 at
    // an amount of 0.
    link->row->analysis_rating.value = analysis_defined ? Rate(link->definition, analysis) : 0;
    link->row->optimisation_rating.value = optimisation_defined ? Rate(link->definition, optimisation) : 0;
    link->row->analysis_high = analysis > link->definition.m_ref;
    link->row->optimisation_high = optimisation > link->definition.m_ref;
  }
}
