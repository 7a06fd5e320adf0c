/*
 * Applies the atoms of a matched section to an eater profile and prepares that profile for use
 * outside the module. Esser chooses the profile to work on and hands it to BuildProfile, which
 * runs the atoms once as a trial and, if that succeeds, again after the indicators are set up. The
 * symbol table is the state shared by these steps: it is created at the start of BuildProfile and
 * turned into stored variables at its end, or in Esser's handler after an exception. The Tobrin
 * adjustment follows only then, so it works on definitions and not on the symbol table.
 */
#include "modules/basis/basis_esser.h"

#include <algorithm>
#include <cfloat>
#include <set>
#include <vector>

#include "common/formula/formula.h"
#include "common/formula/number_text.h"
#include "framework/exceptions.h"
#include "modules/basis/indicator_state.h"
#include "modules/common/list_block.h"
#include "tamsil/tamsil.h"

namespace {

enum Preset : LONG { kPresetRRS = 10, kPresetRRV1 = 11, kPresetRRV2 = 12, kPresetDelete = 9 };

// Limits what AdjustTobrin may remove: a nutrient outside this list stays in the profile even when
// the stored data do not mention it.
constexpr const char* kSwitchableCodes[] = {"VB9F", "KDS",  "FN3",  "FN6",  "ZW",   "VD",  "VE",  "VB1", "VB2",
                                            "VB6",  "VB9G", "VB12", "VC",   "MK",   "MCA", "MMG", "MFE", "MJ",
                                            "ZB",   "FC",   "EP",   "F182", "F183", "F2U", "F2P", "FPU", "F3S"};
constexpr const char* kCoupled[] = {"KDS", "F2U", "F2P", "FPU", "F3S", "F2S"};

bool IsTobrin(LONG code) {
  return std::find(std::begin(kTobrinModifiers), std::end(kTobrinModifiers), code) != std::end(kTobrinModifiers);
}

CKDFuzzy* FindNoCase(CKDEsser& profile, const char* code) {
  for (const auto& definition : profile.m_definitions)
    if (definition->m_code.CompareNoCase(code) == 0) return definition.get();
  return nullptr;
}

// A text that does not parse, or a profile without a symbol table, evaluates to 0, which
// RefreshShifts treats as a condition that is not met.
double EvaluateText(const CString& text, CKDEsser& profile) {
  CTextFormula formula(text);
  if (formula.GetStatus() != 0 || !profile.SymbolTable()) return 0;
  return formula.Evaluate(*profile.SymbolTable());
}

// The status text for the trace, leaving the failure in the profile for its caller's check.
CString StatusTextKeepingStatus(CKDEsser& profile) {
  // These five fields are saved and put back around GetStatusText, so that building the message
  // does not alter what the caller later reads from the profile.
  const LONG status = profile.m_status;
  const CString code = profile.m_lastCode;
  const LONG line = profile.m_lastLine;
  const CString name = profile.m_dietName;
  const CString extra = profile.m_extra;
  const CString text = profile.GetStatusText();
  profile.m_status = status;
  profile.m_lastCode = code;
  profile.m_lastLine = line;
  profile.m_dietName = name;
  profile.m_extra = extra;
  return text;
}

}  // namespace

bool IsTobrinSwitchable(const CString& code) {
  return std::any_of(std::begin(kSwitchableCodes), std::end(kSwitchableCodes),
                     [&](const char* switchable) { return code.CompareNoCase(switchable) == 0; });
}

INT_PTR CBasisEsser::Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) {
  CDietObject* object = container_.FindObject(handle);
  const bool modifier = object && object->m_modifier != 0;
  const bool group = object && !modifier;
  INT_PTR result = 1;
  CKDEsser* working = profile;
  std::unique_ptr<CKDEsser> made;
  // A group ignores the profile passed in and works on its own, held by a unique_ptr until it is
  // released to the caller at the end.
  if (group) {
    made = std::make_unique<CKDEsser>();
    working = made.get();
    container_.ResetAppliedAtoms();
  }
  try {
    if (!object) {
      if (working) working->m_status = kEsserNoSection;
    } else if (working) {
      // Only a modifier reports success through the result. A group's profile is returned even
      // after a failure, which then shows in the profile's status.
      if (BuildProfile(*object, person, data, *working) && modifier) result = 0;
    }
  } catch (const CException& error) {
    ReportException(kBasisTag, "Esser", &error);
    // An exception skips the StoreVariables call at the end of BuildProfile, so it is made up for
    // here. If the table was already stored, the call returns without effect.
    if (working) StoreVariables(*working);
  }
  // Runs after a failed build as well, and an exception in it is reported without changing the
  // result.
  if (object && working && IsTobrin(object->m_id)) {
    try {
      AdjustTobrin(*working, data);
    } catch (const CException& error) {
      ReportException(kBasisTag, "Esser", &error);
    }
  }
  if (modifier) return result;
  if (group) return reinterpret_cast<INT_PTR>(made.release());
  return reinterpret_cast<INT_PTR>(profile);
}

// Needs a matching section; without one only the status is set and an existing symbol table is
// stored. Success requires that the profile passes its check and that the first run applied all
// atoms: with five atoms and the third refused, applied is 2 and the build fails.
bool CBasisEsser::BuildProfile(CDietObject& object, CKDPersonInfo* person, CByteBuffer* data, CKDEsser& profile) {
  const bool group = object.m_modifier == 0;
  SubObject* section = CObjectContainer::MatchSection(object, person);
  if (!section) {
    profile.m_status = kEsserNoSection;
    StoreVariables(profile);
    return false;
  }
  profile.CreateSymbolTable();
  profile.m_symbolDefinitions.reset();
  // Only a group takes the container's value tables; for a modifier this step is left out.
  if (group && profile.Check()) CopyTables(profile);
  EnterVariables(profile, object);
  int applied = ApplySection(profile, *section, *person);
  const int atoms = static_cast<int>(section->m_atoms.size());
  const bool success = profile.Check() && applied == atoms;
  if (success) {
    // Only the dialog changes the stored data: the indicators work on a copy here.
    CByteBuffer indicator_data;
    if (data) indicator_data.Copy(*data);
    CIndikatorState indicators;
    indicators.Init(object.m_indicators.get(), person, data ? &indicator_data : nullptr, &profile);
    // Variables and atoms are entered again so that their formulas are worked out with the
    // indicators in place. The shifts follow because their formulas read the symbol table that
    // results.
    EnterVariables(profile, object);
    applied = ApplySection(profile, *section, *person);
    RefreshShifts(profile, *section);
    if (group && profile.Check()) CopyTables(profile);
    if (profile.Check()) AttachPresentations(profile);
  } else {
    // The section's name is set before the status text is fetched and stays in the profile
    // afterwards.
    profile.m_dietName = section->m_name;
    CString text;
    if (BasisIsHeadless())
      text.Format("Modifizieren fehlgeschlagen Atome: %d Gerechnet: %d %s", atoms, applied,
                  StatusTextKeepingStatus(profile).c_str());
    else
      text = "Modifizieren fehlgeschlagen " + StatusTextKeepingStatus(profile);
    J(kBasisTag, text);
  }
  // Also after a failure: the symbol table is of this module's code, which may be unloaded before the
  // profile is deleted.
  StoreVariables(profile);
  return success;
}

// A refused atom ends the run, but the changes of the atoms before it remain. Callers detect this
// by comparing the returned count with the number of atoms.
int CBasisEsser::ApplySection(CKDEsser& profile, SubObject& section, const CKDPersonInfo& person) {
  int applied = 0;
  for (const auto& atom : section.m_atoms) {
    // These targets set the label or one of two limit formulas first, and the atom still goes
    // through ApplyLine below. A code without a definition skips only the presetting.
    if (atom->m_target == kPresetRRS || atom->m_target == kPresetRRV1 || atom->m_target == kPresetRRV2) {
      if (CKDFuzzy* definition = profile.FindDefinition(atom->m_code)) {
        if (atom->m_target == kPresetRRS)
          definition->SetLabel(atom->m_text);
        else
          definition->SetLimitFormula(atom->m_target == kPresetRRV1 ? 1 : 2, atom->m_text);
      }
    }
    if (!profile.ApplyLine(*atom, person)) break;
    ++applied;
  }
  return applied;
}

// The four texts of an entry are condition, value, minimum and maximum. A condition other than 0
// replaces or adds the shift, and 0 removes an existing one, so repeated calls do not pile up
// shifts.
void CBasisEsser::RefreshShifts(CKDEsser& profile, const SubObject& section) {
  for (const auto& entry : section.m_shifts) {
    const auto found = std::find_if(profile.m_shifts.begin(), profile.m_shifts.end(),
                                    [&](const CKDShift& shift) { return shift.m_code == entry->m_code; });
    if (EvaluateText(entry->m_texts[0], profile) != 0) {
      const double value = EvaluateText(entry->m_texts[1], profile);
      // An empty limit leaves that side open: with both empty the range runs from 0 to FLT_MAX.
      const double minimum = entry->m_texts[2].IsEmpty() ? 0 : EvaluateText(entry->m_texts[2], profile);
      const double maximum = entry->m_texts[3].IsEmpty() ? FLT_MAX : EvaluateText(entry->m_texts[3], profile);
      const CString text = FormatFixed(value, 2) + " " + FormatFixed(minimum, 2) + " " + FormatFixed(maximum, 2);
      if (found != profile.m_shifts.end())
        found->m_text = text;
      else
        profile.m_shifts.emplace_back(entry->m_code, text);
    } else if (found != profile.m_shifts.end()) {
      profile.m_shifts.erase(found);
    }
  }
}

void CBasisEsser::EnterVariables(CKDEsser& profile, const CDietObject& object) {
  if (!profile.SymbolTable()) return;
  for (const auto& [name, text] : object.m_variables) profile.SymbolTable()->AddEntry(name, text, 0);
}

// Does nothing without a symbol table, so a second call keeps what the first one stored.
void CBasisEsser::StoreVariables(CKDEsser& profile) {
  CEvaluatingSymbolTableWithEsser* symbols = profile.SymbolTable();
  if (!symbols) return;
  auto stored = std::make_unique<CKDSymbolDefinitions>();
  symbols->ForEachEntry([&](const CString& name, const CFormulaEntry& entry) {
    stored->records.push_back({name.Left(kStoredNameLength), entry.text.Left(kStoredTextLength), entry.value});
  });
  // The tables are detached before the symbol table is destroyed below, so they pass to the stored
  // variables instead of going with it.
  stored->tables = symbols->DetachTables();
  profile.m_symbolDefinitions = std::move(stored);
  profile.m_symbols.reset();
}

void CBasisEsser::CopyTables(CKDEsser& profile) const {
  if (!profile.SymbolTable()) return;
  // Freeing first lets BuildProfile call this twice without the tables of the first call
  // remaining.
  profile.SymbolTable()->FreeTables();
  profile.SymbolTable()->CopyTables(container_.Tables());
}

void CBasisEsser::AttachPresentations(CKDEsser& profile) const {
  const auto& sets = container_.PresentationSets();
  for (const auto& definition : profile.m_definitions) {
    // The code must match in case here, unlike in FindNoCase. The first matching set wins, and a
    // definition without one keeps its presentations as they are.
    const auto found = std::find_if(sets.begin(), sets.end(),
                                    [&](const auto& set) { return set->m_name.Compare(definition->m_code) == 0; });
    if (found == sets.end()) continue;
    definition->m_presentations = (*found)->m_entries;
    definition->m_noPresentations = static_cast<WORD>((*found)->m_none);
  }
}

void CBasisEsser::AdjustTobrin(CKDEsser& profile, const CByteBuffer* data) {
  if (profile.m_definitions.empty() || !data) return;
  // A stable sort keeps definitions with equal KNutSort values in their former order.
  std::stable_sort(profile.m_definitions.begin(), profile.m_definitions.end(),
                   [](const auto& a, const auto& b) { return KNutSort(a->m_code) < KNutSort(b->m_code); });
  std::vector<ListBlockEntry> entries;
  // A block of another version is refused with its message and changes nothing.
  if (ReadListBlock(*data, kTobrinTag, entries) == ListBlockRead::kRefused) return;
  std::set<CString> mentioned;
  for (const ListBlockEntry& entry : entries) {
    CKDFuzzy* definition = FindNoCase(profile, entry.code);
    if (!definition) {
      CString text;
      text.Format("Unused nutrient %s in BLOB data!", entry.code.c_str());
      ReportStoredDataMessage(kTobrinTag, text);
      continue;
    }
    // Marked before the command is looked at, so even an entry with an unsupported command
    // protects its nutrient from removal below.
    mentioned.insert(definition->m_code);
    // The switch is the reverse of the command: 0 sets '1' and 1 sets '0'. TobrinSummary lists the
    // entries with command 1.
    if (entry.command == 0)
      definition->m_switch = '1';
    else if (entry.command == 1)
      definition->m_switch = '0';
    else
      ReportStoredDataMessage(kTobrinTag, "Unsupported command in BLOB data!");
  }
  const CKDPersonInfo person;
  for (const char* code : kSwitchableCodes) {
    CKDFuzzy* definition = FindNoCase(profile, code);
    // If the data mention only VC, VC stays and VD is removed where the profile has it. A block
    // that is not refused but holds no entries removes all switchable nutrients.
    if (!definition || mentioned.count(definition->m_code)) continue;
    // A copy of the code is needed because the removal can destroy the definition; the pointer
    // must not be used after ApplyLine.
    const CString held = definition->m_code;
    const bool coupled = std::any_of(std::begin(kCoupled), std::end(kCoupled),
                                     [&](const char* c) { return held.CompareNoCase(c) == 0; });
    // The coupling is taken off while the definition still exists, before the second atom removes
    // it.
    if (coupled) {
      AtomOperator uncouple;
      uncouple.m_code = held;
      uncouple.m_operation = CKDOperand::kRemoveCoupling;
      profile.ApplyLine(uncouple, person);
    }
    AtomOperator removal;
    removal.m_code = held;
    removal.m_target = kPresetDelete;
    removal.m_operation = CKDOperand::kRemoveDefinition;
    profile.ApplyLine(removal, person);
  }
}
