/*
 * Resolves the names in a profile's formulas. GetVariable splits a name at its last colon and
 * reads a limit or result straight from the matching definition; other names go to EvaluateEntry,
 * which evaluates an entry's own formula against this same table and so comes back into
 * GetVariable. The depth counter and the abandoned flag are shared by that whole recursion and
 * stop formulas that refer to each other.
 */
#include "common/fuzzy/esser_symbol_table.h"

#include <climits>

#include "common/formula/formula.h"
#include "common/fuzzy/fuzzy.h"
#include "win/interaction.h"
#include "win/trace.h"

namespace {

// The whole part of M; a value beyond the int range or not a number is no mode (-1).
int ModeOf(double value) {
  // NaN fails the comparisons, hence the negated test; what passes fits the cast below, which
  // turns 2.9 into 2.
  if (!(value > double(INT_MIN) - 1 && value < double(INT_MAX) + 1)) return -1;
  return static_cast<int>(value);
}

}  // namespace

float CEvaluatingSymbolTableWithEsser::DefinitionValue(const CKDFuzzy& definition, const CString& suffix) {
  if (suffix.CompareNoCase("LOW") == 0) return static_cast<float>(definition.m_low);
  if (suffix.CompareNoCase("REF") == 0) return static_cast<float>(definition.m_ref);
  if (suffix.CompareNoCase("UPPER") == 0) return static_cast<float>(definition.m_upper);
  if (suffix.CompareNoCase("BAD") == 0) return static_cast<float>(definition.m_bad);
  if (suffix.CompareNoCase("ANA") == 0) return static_cast<float>(definition.m_analysis);
  if (suffix.CompareNoCase("OPT") == 0) return static_cast<float>(definition.m_optimisation);
  if (suffix.CompareNoCase("RAO") == 0) {
    // GetPresentationValue enters M just before it evaluates, and so chooses which figure RAO
    // stands for.
    switch (ModeOf(GetEntry("M").value)) {
      case 0:
        return static_cast<float>(definition.m_ref);
      case 1:
        return static_cast<float>(definition.m_analysis);
      case 2:
        return static_cast<float>(definition.m_optimisation);
      default:
        return 0;
    }
  }
  CString text;
  text.Format("Esser_Sym_Tab: Unknown suffix %s!", suffix.c_str());
  if (CFormulaErrorsToTrace::Active())
    win::Trace("formula", text.c_str());
  else
    win::ShowMessageBox(0, text, "", MB_OK);
  return 0;
}

float CEvaluatingSymbolTableWithEsser::EvaluateEntry(const CString& name) {
  const CFormulaEntry entry = GetEntry(name);
  if (entry.text.IsEmpty()) return static_cast<float>(entry.value);
  // Once cut short, the remaining formulas on the way out give 0 at once instead of descending
  // again.
  if (abandoned_) return 0;
  if (depth_ >= kMaxNesting) {
    // Symbols that refer to each other: cut the whole evaluation short, with one message.
    abandoned_ = true;
    CString text;
    text.Format("<<< Laufzeitfehler - Formeln verweisen endlos aufeinander (%s) >>>", name.c_str());
    ReportFormulaRuntimeError(text.c_str());
    return 0;
  }
  ++depth_;
  CTextFormula formula(entry.text);
  const float value = static_cast<float>(formula.Evaluate(*this));
  // Read before the reset below, so the outermost formula gives 0 too and the next evaluation
  // starts afresh.
  const bool cut_short = abandoned_;
  if (--depth_ == 0) abandoned_ = false;
  return cut_short ? 0.0f : value;
}

float CEvaluatingSymbolTableWithEsser::GetVariable(const char* name) {
  CString whole(name ? name : "");
  const int colon = whole.ReverseFind(':');
  if (colon >= 0) {
    const CString code = whole.Left(colon);
    const CString suffix = whole.Mid(colon + 1);
    if (!suffix.IsEmpty() && code.GetLength() <= 4 && definitions_) {
      for (const auto& definition : *definitions_)
        if (definition->m_code == code) return DefinitionValue(*definition, suffix);
    }
    // Without a matching definition the suffix is dropped: ZE:REF is then looked up as the entry
    // ZE.
    whole = code;
  }
  return EvaluateEntry(whole);
}
