/*
 * Keeps one eater's nutrient definitions and the couplings between them, and applies diet lines to
 * them. CreateSymbolTable has to run before a line with a formula, because ApplyLine evaluates the
 * line's text against that table and then hands the line to the matching definition. The first
 * error stays in m_status, with the code, line and extra text beside it, and ApplyLine and Check
 * refuse to work until it is cleared. GetStatusText turns that state into a German message and
 * clears it.
 */
#include "common/fuzzy/esser.h"

#include <algorithm>

#include "common/arrays/byte_buffer.h"
#include "common/formula/formula.h"
#include "common/formula/number_text.h"
#include "common/fuzzy/nutrient_texts.h"
#include "framework/ansi_literal.h"

namespace {

CString Code4(const CString& text) { return text.GetLength() > 4 ? text.Left(4) : text; }

}  // namespace

CKDAllergyRecord::CKDAllergyRecord() {
  static constexpr DWORD kSelectors[] = {1, 2, 4, 8, 1, 2, 4, 8};
  for (int i = 0; i < 8; ++i) flags[i] = second[i] = kSelectors[i];
  UpdateTexts();
}

// Packs each half of second into 16 bytes, the lowest byte of a word first, and encodes them, so
// the word 8 gives the bytes 8, 0, 0, 0. The texts do not follow second by themselves: call this
// after changing it.
void CKDAllergyRecord::UpdateTexts() {
  for (int half = 0; half < 2; ++half) {
    CByteBuffer bytes;
    bytes.SetSize(16);
    for (int word = 0; word < 4; ++word)
      for (int b = 0; b < 4; ++b) bytes.GetData()[word * 4 + b] = BYTE(second[half * 4 + word] >> (8 * b));
    const CHeapText text = bytes.EncodeText();
    second_texts[half] = text ? text.get() : "";
  }
}

CKDOperand& CKDOperand::operator=(const CKDOperand& other) {
  m_line = other.m_line;
  m_code = other.m_code;
  m_reserved = 0;
  m_target = other.m_target;
  m_operation = other.m_operation;
  m_value = other.m_value;
  m_text = other.m_text;
  m_done = other.m_done;
  return *this;
}

void CKDOperand::Clear() {
  m_line = m_reserved = m_target = m_operation = 0;
  m_code.Empty();
  m_value = 0;
  m_text.Empty();
  m_done = 0;
}

void CKDOperand::SetFromCoupling(const CKDCouple& couple) {
  Clear();
  m_operation = kSetCoupling;
  m_code = couple.m_code1;
  m_text = couple.m_code2;
}

void CKDOperand::SetAsRemoval(const char* code, LONG operation) {
  Clear();
  if (operation != kRemoveDefinition && operation != kRemoveCoupling) return;
  m_operation = operation;
  m_code = code ? code : "";
}

CKDShift::CKDShift(const char* code, const char* text) : m_code(code ? code : ""), m_text(text ? text : "") {}

CKDEsser::CKDEsser() : m_allergies(std::make_unique<CKDAllergyRecord>()) { ClearStatus(); }

CKDEsser::CKDEsser(const CKDEsser& other) : m_allergies(std::make_unique<CKDAllergyRecord>()) { Assign(other); }

CKDEsser& CKDEsser::Assign(const CKDEsser& other) {
  if (this == &other) return *this;
  m_definitions.clear();
  for (const auto& definition : other.m_definitions) {
    m_definitions.push_back(std::make_unique<CKDFuzzy>(*definition));
    // The copied definition must point at this profile, or its formulas would be evaluated against
    // the other profile's symbol table.
    m_definitions.back()->m_owner = this;
  }
  m_couplings = other.m_couplings;
  m_shifts.clear();
  m_modifiers = other.m_modifiers;
  m_group = other.m_group;
  m_lastCode = other.m_lastCode;
  m_lastLine = other.m_lastLine;
  m_status = other.m_status;
  m_extra = other.m_extra;
  // The table points at the definitions of the profile it was built for, so it is dropped rather
  // than copied; formulas need a new CreateSymbolTable call.
  m_symbols.reset();
  m_symbolDefinitions.reset();
  *m_allergies = *other.m_allergies;
  return *this;
}

// The symbol table goes first because it points at the definitions. Group, allergy flags and error
// status are kept.
void CKDEsser::Clear() {
  m_symbols.reset();
  m_symbolDefinitions.reset();
  m_definitions.clear();
  m_couplings.clear();
  m_shifts.clear();
  m_modifiers.clear();
}

void CKDEsser::ClearStatus() {
  m_lastCode.Empty();
  m_lastLine = 0;
  m_status = 0;
  m_dietName.Empty();
  m_extra.Empty();
}

CKDFuzzy* CKDEsser::FindDefinition(const char* code) {
  for (const auto& definition : m_definitions)
    if (definition->m_code == code) return definition.get();
  return nullptr;
}

// The result points into the vector itself: adding or erasing a coupling can invalidate it.
CKDCouple* CKDEsser::FindCoupling(const char* code1) {
  for (CKDCouple& couple : m_couplings)
    if (couple.m_code1 == code1) return &couple;
  return nullptr;
}

bool CKDEsser::HasCoupling(const char* code1, const char* code2) const {
  return std::any_of(m_couplings.begin(), m_couplings.end(),
                     [&](const CKDCouple& c) { return c.m_code1 == code1 && c.m_code2 == code2; });
}

void CKDEsser::CreateSymbolTable() {
  // The table gets the address of the list, not a copy, so its lookups see definitions that are
  // added or removed later.
  m_symbols = std::make_unique<CEvaluatingSymbolTableWithEsser>(&m_definitions);
  if (m_symbolDefinitions) {
    for (const CKDSymbolRecord& record : m_symbolDefinitions->records)
      m_symbols->AddEntry(record.name, record.formula, record.value);
    m_symbols->SetTables(std::move(m_symbolDefinitions->tables));
    m_symbolDefinitions->tables.clear();
  }
  for (const auto& definition : m_definitions) {
    definition->m_owner = this;
    definition->EnsurePresentation();
  }
}

void CKDEsser::SetPersonSymbols(const CKDPersonInfo* person) {
  if (!m_symbols || !person) return;
  // m_age counts twelve to the year: 30 gives AGE 2.5 here, while ApplyLine hands the definition
  // the whole number 2.
  m_symbols->AddEntry("AGE", "", person->m_age * (1.0f / 12.0f));
  m_symbols->AddEntry("HEIGHT", "", person->m_height * 0.01f);
  m_symbols->AddEntry("WEIGHT", "", static_cast<float>(person->m_weight) * 0.001f);
  m_symbols->AddEntry("FAT", "", person->m_fat * 0.1f);
  m_symbols->AddEntry("PAL", "", person->m_activity * 0.01f);
  m_symbols->AddEntry("SEX", "", person->m_sex);
}

BOOL CKDEsser::ApplyLine(CKDOperand& line, const CKDPersonInfo& person) {
  if (m_status != 0) return FALSE;
  if (line.m_done) return TRUE;
  // Set before the work, so a line passed in again is not applied twice; an addition or a factor
  // would otherwise count double.
  line.m_done = TRUE;
  if (line.m_operation >= CKDOperand::kSetCoupling) {
    CKDCouple* couple = FindCoupling(line.m_code);
    if (!couple) {
      // A missing pair is added even for a removal, which then erases it again, so removing an
      // unknown coupling changes nothing.
      m_couplings.emplace_back(line.m_code, Code4(line.m_text));
      couple = &m_couplings.back();
    }
    if (line.m_operation == CKDOperand::kRemoveCoupling) {
      m_couplings.erase(m_couplings.begin() + (couple - m_couplings.data()));
    } else {
      couple->m_code2 = Code4(line.m_text);
    }
    return TRUE;
  }
  // Target 10 sets the label, so its text is plain wording; for other targets the text is a
  // formula whose result replaces m_value.
  if (!line.m_text.IsEmpty() && line.m_target != 10) {
    if (!m_symbols) {
      // A formula needs the profile's symbol table: without one the line cannot be evaluated.
      m_status = kEsserFormulaBase + kFormulaMalformed;
      m_extra = line.m_text;
    } else {
      SetPersonSymbols(&person);
      CTextFormula formula(line.m_text);
      const double value = formula.Evaluate(*m_symbols);
      if (formula.GetStatus() != 0) {
        m_status = kEsserFormulaBase + formula.GetStatus();
        m_extra = line.m_text;
      } else {
        line.m_value = value;
      }
    }
  }
  if (m_status == 0) {
    CKDFuzzy* definition = FindDefinition(line.m_code);
    if (!definition) {
      m_definitions.push_back(std::make_unique<CKDFuzzy>());
      definition = m_definitions.back().get();
      definition->m_code = line.m_code;
    }
    // As with couplings, an unknown code gets a fresh definition first, and removing it just takes
    // that one out again.
    if (line.m_operation == CKDOperand::kRemoveDefinition || line.m_target == 9) {
      const auto found = std::find_if(m_definitions.begin(), m_definitions.end(),
                                      [&](const auto& d) { return d.get() == definition; });
      m_definitions.erase(found);
    } else {
      const double old_ref = definition->m_ref;
      if (!definition->ApplyLine(line, person.m_age / 12)) {
        m_status = kEsserLineRefused;
      } else if (definition->m_ref != old_ref && old_ref > 0) {
        // Followers keep their proportion: when REF goes from 50 to 60 the factor is 1.2, and
        // their limits in use are scaled by it. The test for an old REF above zero guards this
        // division. Direct followers are scaled, but not the followers of those.
        const double factor = definition->m_ref / old_ref;
        for (const CKDCouple& couple : m_couplings) {
          if (couple.m_code2 != line.m_code) continue;
          if (CKDFuzzy* follower = FindDefinition(couple.m_code1)) follower->Scale(factor);
        }
      }
    }
  }
  if (m_status != 0) {
    m_lastCode = line.m_code;
    m_lastLine = line.m_line;
    return FALSE;
  }
  return TRUE;
}

BOOL CKDEsser::Check() {
  if (m_status != 0) return FALSE;
  for (const auto& definition : m_definitions) {
    // Validate's codes are 1 to 15 and 22, so they do not collide with the profile's own 18 to 21
    // in the same field.
    const int code = definition->Validate();
    if (code == 0) continue;
    m_status = code;
    m_lastCode = definition->m_code;
    m_extra = "LOW=" + FormatFixed(static_cast<float>(definition->m_low), 5) +
              ",REF=" + FormatFixed(static_cast<float>(definition->m_ref), 5) +
              ",UPPER=" + FormatFixed(static_cast<float>(definition->m_upper), 5) +
              ",BAD=" + FormatFixed(static_cast<float>(definition->m_bad), 5);
    return FALSE;
  }
  for (const CKDCouple& couple : m_couplings) {
    if (!FindDefinition(couple.m_code1)) {
      m_status = kEsserCoupleFirstMissing;
      m_lastCode = couple.m_code1;
      return FALSE;
    }
    if (!FindDefinition(couple.m_code2)) {
      m_status = kEsserCoupleSecondMissing;
      m_lastCode = couple.m_code2;
      return FALSE;
    }
  }
  return TRUE;
}

CString CKDEsser::GetStatusText() {
  if (m_status == 0) return "Keine Fehlerinformation!";
  CString text = "Beim Anwenden der Diät: '"_ansi;
  text += m_dietName.IsEmpty() ? CString("Unbekannte Diät"_ansi) : m_dietName;
  text += "' ist ein Fehler aufgetreten!";
  CString number;
  if (!m_lastCode.IsEmpty()) {
    text += " Stoff=";
    const char* name = NutrientName(m_lastCode);
    text += name ? CString(name) + " (" + m_lastCode + ")" : m_lastCode;
  }
  if (m_lastLine != 0) {
    number.Format("%ld", m_lastLine);
    text += " Zeile=" + number;
  }
  switch (m_status) {
    case kEsserGJUnsupported:
      text += "Der Eintrag GJ wird nicht mehr unterstützt und nach GJZB geändert"_ansi;
      break;
    case kEsserFormulaBase + kFormulaInvalidToken:
      text += " Fehler in Formel: Invalid token.";
      break;
    case kEsserFormulaBase + kFormulaMalformed:
      text += " Fehler in Formel: Invalid.";
      break;
    default:
      number.Format("%ld", m_status);
      text += " Kode=" + number;
      break;
  }
  if (!m_extra.IsEmpty()) text += " Extra=" + m_extra;
  // Reading the message ends the error state: a second call reports no error, and ApplyLine and
  // Check work again.
  ClearStatus();
  return text;
}

void CKDEsser::AddCouplings(BOOL force) {
  for (const auto& definition : m_definitions) {
    definition->m_owner = this;
    for (int i = 0; i < static_cast<int>(definition->m_presentations.size()); ++i) definition->AddCouplingFor(i, force);
  }
}

CKDFuzzy* CKDEsser::EnergyDefinition() {
  CKDFuzzy* energy = FindDefinition("ZE");
  if (!energy) return nullptr;
  energy->m_owner = this;
  // AddCoupling refuses ZE unless forced, hence TRUE. A pair that exists is not added again, so
  // repeated calls leave one.
  energy->AddCouplingFor(0, TRUE);
  return energy;
}

void CKDEsser::RemoveDefinition(int index) {
  if (index >= 0 && index < static_cast<int>(m_definitions.size())) m_definitions.erase(m_definitions.begin() + index);
}

// A shift takes the place of a coupling for the same code. Each shift drops the first coupling
// whose code 1 matches; couplings that merely have the code as code 2 stay.
void CKDEsser::KillOverlappingCouplings() {
  for (const CKDShift& shift : m_shifts) {
    const auto found = std::find_if(m_couplings.begin(), m_couplings.end(),
                                    [&](const CKDCouple& c) { return c.m_code1 == shift.m_code; });
    if (found != m_couplings.end()) m_couplings.erase(found);
  }
}
