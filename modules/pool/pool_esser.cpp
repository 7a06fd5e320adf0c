/*
 * Applies one modifier's stored block to a person's nutrient profile. PoolEsser dispatches to one
 * function per modifier, which decodes the block and then either edits the definitions directly or
 * sends commands through ApplyCommand to the profile. Commands with a text value depend on whether
 * the profile has a symbol table, so several modifiers set one up for the length of the call.
 * Modifiers run on the same profile one after another, so each must leave it usable for the next.
 */
#include "modules/pool/pool_esser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/formula/formula.h"
#include "common/fuzzy/nutrient_texts.h"
#include "common/numbers/format_number.h"
#include "framework/exceptions.h"
#include "modules/common/list_block.h"
#include "modules/common/stored_directory.h"
#include "modules/pool/further_nutrients.h"
#include "modules/pool/logo_nutrients.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/pool_module.h"
#include "modules/pool/relation.h"
#include "tamsil/tamsil.h"

namespace {

// Targets and operations of the commands.
constexpr LONG kRef = 0, kLow = 1, kWholeSet = 4, kDefinition = 9;
constexpr LONG kSet = 1, kMultiply = 4, kScale = 6, kShift = 7, kDelete = 8, kUncouple = 10;

constexpr const char* kPalScaled[] = {"ZE",  "ZW",   "VB1",  "VB2", "VB3A", "VB5", "VB6", "VB7",
                                      "VB9", "VB9G", "VB12", "VC",  "MNA",  "MK",  "MCA", "MMG",
                                      "MP",  "MFE",  "MZN",  "MCU", "MMN",  "MF",  "MJ"};
constexpr const char* kSmokerScaled[] = {"VE", "VB1", "VB2", "VB9", "VB9G", "VB12"};

// The symbol table of one call: made at the start, gone at the end. The profile's value tables go into
// it and come back to the profile afterwards, so that the modifiers after this one still find them.
class CallSymbolTable {
 public:
  // With entries, the profile builds the table itself; without, an evaluating table is placed
  // directly over the definitions. The profile is held by reference and must outlive this object.
  CallSymbolTable(CKDEsser& profile, bool with_entries) : profile_(profile) {
    if (with_entries)
      profile_.CreateSymbolTable();
    else
      profile_.m_symbols = std::make_unique<CEvaluatingSymbolTableWithEsser>(&profile_.m_definitions);
  }
  // Runs on early returns and on exceptions as well. The value tables must be detached before the
  // reset, which destroys the symbol table they sit in.
  ~CallSymbolTable() {
    if (profile_.m_symbols && profile_.m_symbolDefinitions)
      profile_.m_symbolDefinitions->tables = profile_.m_symbols->DetachTables();
    profile_.m_symbols.reset();
  }
  // A copy would detach the tables and reset the same profile a second time.
  CallSymbolTable(const CallSymbolTable&) = delete;
  CallSymbolTable& operator=(const CallSymbolTable&) = delete;

 private:
  CKDEsser& profile_;
};

// The pointer still belongs to the profile, so it must not be used after the definition has been
// removed. Null when no definition has that id.
CKDFuzzy* FindById(CKDEsser& profile, DWORD id) {
  for (const auto& definition : profile.m_definitions)
    if (NutrientId(definition->m_code) == id) return definition.get();
  return nullptr;
}

int CompareSortNumbers(void* a, void* b) {
  const LONG first = KNutSortLong(NutrientId(static_cast<CKDFuzzy*>(a)->m_code));
  const LONG second = KNutSortLong(NutrientId(static_cast<CKDFuzzy*>(b)->m_code));
  return first > second ? 1 : first < second ? -1 : 0;
}

void ApplySwitches(const CByteBuffer* data, CKDEsser& profile) {
  if (!data) return;
  std::vector<ListBlockEntry> entries;
  const SwitchList read = ReadSwitchList(data, kOnOffTag, entries);
  // An unreadable block changes nothing, not even the order.
  if (read == SwitchList::kCutShort) return;
  // With an empty or refused block the profile is still sorted, but no switch changes.
  SortBySortNumber(profile);
  if (read != SwitchList::kEntries) return;
  for (const ListBlockEntry& entry : entries) {
    CKDFuzzy* definition = FindById(profile, NutrientId(entry.code));
    if (!definition) continue;
    if (entry.command == 0 || entry.command == 1)
      definition->m_switch = entry.command == 1 ? '1' : '0';
    else
      ReportStoredDataMessage(kOnOffTag, "Unsupported command in BLOB data!");
  }
}

void ApplyWorkLeisure(const CKDPersonInfo* person, const CByteBuffer* data, CKDEsser& profile) {
  const std::optional<WorkLeisureData> stored = ReadWorkLeisure(data);
  if (!person || !stored) return;
  CallSymbolTable table(profile, true);
  const CKDFuzzy* energy = profile.FindDefinition("GJZB");
  // The table's destructor still runs while the exception unwinds, so the profile gets its value
  // tables back.
  if (!energy) AfxThrowUserException();
  const double requirement = energy->m_ref;
  // Without the group's PAL (or a requirement) there is no base energy: the stored PAL changes nothing.
  if (person->m_activity <= 0 || requirement <= 0) return;
  // The activity is the PAL in hundredths. With a requirement of 8400 and an activity of 140 the
  // base is 6000; a stored PAL of 1.6 wants 9600, so the nutrients scale by about 1.143 and the
  // energy shifts by 1200.
  const double base = requirement / (person->m_activity * 0.01);
  const double wanted = base * stored->pal;
  const double ratio = wanted / requirement;
  // Only a rise scales the listed nutrients. At a ratio of 1 or less they stay as they are, while
  // the energy is still shifted, downwards if need be.
  if (ratio > 1)
    for (const char* code : kPalScaled)
      if (profile.FindDefinition(code)) ApplyCommand(profile, code, kWholeSet, kScale, ratio);
  ApplyCommand(profile, "GJZB", kWholeSet, kShift, wanted - requirement);
}

void ApplyPresentations(const CByteBuffer* data, CKDEsser& profile) {
  if (!data) return;
  // Read into a copy first: a block whose entry runs past its end changes nothing.
  CKDEsser trial(profile);
  if (!trial.LoadPresentationBlocks(*data)) return;
  profile.LoadPresentationBlocks(*data);
  // Comes after loading, so that the couplings are added for the presentations just read.
  profile.AddCouplings(FALSE);
}

void ApplyRelation(const CByteBuffer* data, CKDEsser& profile) {
  if (!data || data->GetSize() == 0) return;
  CKDRelation relation;
  CKDRelationCalc calculator(profile);
  if (relation.Read(*data) && calculator.IsValid()) calculator.Apply(relation);
  const CKDFuzzy* fat = profile.FindDefinition("ZF");
  // When fat carries the upper mark and protein has no label yet, protein gets the mark too, with
  // its upper value as the derived one. A label already set on protein is kept. This also runs
  // when the relation itself could not be read or applied.
  if (fat && fat->m_label == kUpperMark) {
    CKDFuzzy* protein = profile.FindDefinition("ZE");
    if (protein && protein->m_label.IsEmpty()) {
      protein->m_label = kUpperMark;
      protein->m_derived1 = protein->m_upper;
      protein->SelectPresentation(0);
    }
  }
  profile.EnergyDefinition();
}

void ApplySmoker(const CKDPersonInfo* person, CKDEsser& profile) {
  CallSymbolTable table(profile, true);
  // Factor 0 asks SmokeModify for its default of 1.5; only VC gets factors of its own.
  for (const char* code : kSmokerScaled) SmokeModify(profile, code, 0);
  // Without a person the factor is 1.42, the same as for a female one.
  SmokeModify(profile, "VC", person && person->m_sex != kSexFemale ? 1.41 : 1.42);
}

void ApplyAllergies(const CByteBuffer* data, CKDEsser& profile) {
  static constexpr DWORD kMarkers[] = {1, 2, 4, 8};
  // The stored block covers only the first four words, so the last four always hold just their
  // markers.
  std::array<DWORD, 8> words{1, 2, 4, 8, 1, 2, 4, 8};
  if (data && data->GetSize() != 0) {
    const std::array<DWORD, 4> stored = ReadAllergyWords(data);
    std::copy(stored.begin(), stored.end(), words.begin());
  }
  if (!profile.m_allergies) profile.m_allergies = std::make_unique<CKDAllergyRecord>();
  for (int k = 0; k < 8; ++k)
    profile.m_allergies->flags[static_cast<size_t>(k)] = words[static_cast<size_t>(k)] | kMarkers[k % 4];
}

void ApplyEnergyChange(const CByteBuffer* data, CKDEsser& profile) {
  const std::optional<double> energy = ReadEnergyChange(data);
  if (!energy) return;
  // No entries are needed here: the one command shifts the reference of the energy by a plain
  // number.
  CallSymbolTable table(profile, false);
  ApplyCommand(profile, "GJZB", kRef, kShift, *energy);
}

// The stored set takes over the flags of the definition it replaces, with the further nutrients' bit.
void ReplaceDefinition(CKDFuzzy& definition, CKDFuzzy& stored, CKDEsser& profile) {
  // The old flags have to be read before the assignment below overwrites them; flags of 1 become
  // 5.
  stored.m_changeFlags = definition.m_changeFlags | 4;
  definition = stored;
  // The copied set brings its own owner along, so it has to be pointed at this profile again.
  definition.m_owner = &profile;
}

void ApplyFurtherNutrients(const CByteBuffer* data, CKDEsser& profile) {
  if (!data) return;
  const StoredDirectory directory(*data);
  if (directory.Form() == StoredForm::kOlder) {
    for (DWORD i = 0; i < directory.OlderCount(); ++i) {
      CKDFuzzy stored;
      // A slot that does not load is skipped, and so is a set whose nutrient the profile lacks;
      // nothing is added here.
      if (!CKDFuzzy::Load(&stored, 1, directory.OlderSet(i), kStoredSetSlot)) continue;
      if (CKDFuzzy* definition = FindById(profile, NutrientId(stored.m_code)))
        ReplaceDefinition(*definition, stored, profile);
    }
    return;
  }
  if (directory.Form() != StoredForm::kDirectory) return;
  // Entries apply in stored order, so a set changed after its id was removed finds no definition
  // and is passed over, while an id added earlier can be changed by a later entry.
  for (const StoredEntry& entry : directory.Entries()) {
    if (!entry.inside) continue;
    if (entry.kind == kRemovedIds) {
      RemoveStoredIds(profile, directory.Ids(entry));
    } else if (entry.kind == kAddedIds) {
      AddStoredIds(profile, directory.Ids(entry), 1);
    } else if (entry.kind == kChangedSets) {
      for (CKDFuzzy& set : LoadStoredSets(directory, entry)) {
        CKDFuzzy* definition = FindById(profile, NutrientId(set.m_code));
        if (!definition) continue;
        // The nutrient's current presentations are carried over to the stored set, since the
        // replacement would otherwise lose them. EnsurePresentation follows because it has to see
        // the final list.
        set.m_presentations = definition->m_presentations;
        set.m_noPresentations = definition->m_noPresentations;
        set.EnsurePresentation();
        ReplaceDefinition(*definition, set, profile);
      }
    }
  }
}

void ApplyLogo(const CKDPersonInfo* person, const CByteBuffer* data, CKDEsser& profile) {
  std::vector<ListBlockEntry> entries;
  const SwitchList read = ReadSwitchList(data, kLogoTag, entries);
  if (read == SwitchList::kCutShort) return;
  SortBySortNumber(profile);
  const LogoNutrientList logo(person ? person->m_age : SHORT{-1}, profile.m_group);
  // Without a readable block nothing is mentioned, so every switchable logo nutrient leaves the profile.
  std::vector<CString> mentioned;
  if (read == SwitchList::kEntries) {
    for (const ListBlockEntry& entry : entries) {
      CKDFuzzy* definition = FindById(profile, NutrientId(entry.code));
      if (!definition) {
        CString text;
        text.Format("Unused nutrient %s in BLOB data!", entry.code.c_str());
        ReportStoredDataMessage(kLogoTag, text);
        continue;
      }
      // Noted before the command is checked, so even an entry with an unsupported command keeps
      // its nutrient in the profile.
      mentioned.push_back(definition->m_code);
      if (entry.command == 0 || entry.command == 1)
        definition->m_switch = entry.command == 0 ? '1' : '0';
      else
        ReportStoredDataMessage(kLogoTag, "Unsupported command in BLOB data!");
    }
  }
  const auto is_mentioned = [&](const CString& code) {
    return std::any_of(mentioned.begin(), mentioned.end(),
                       [&](const CString& m) { return m.CompareNoCase(code) == 0; });
  };
  for (const CString& code : logo.Switchable()) {
    if (code.IsEmpty() || !profile.FindDefinition(code) || is_mentioned(code)) continue;
    // A nutrient with a coupling of its own is uncoupled while its definition still exists; after
    // the deletion below the command would have nothing to act on.
    if (logo.FindSpecial(code) >= 0) ApplyCommand(profile, code, kRef, kUncouple, CString());
    ApplyCommand(profile, code, kDefinition, kDelete, CString());
  }
}

}  // namespace

double ReferenceEnergy(const CKDPersonInfo& person, CKDEsser& profile) {
  CallSymbolTable table(profile, true);
  const CKDFuzzy* energy = profile.FindDefinition("GJZB");
  // A person without a PAL would give an endless energy.
  if (!energy || person.m_activity <= 0) return 0;
  // Divides the PAL back out of the requirement: 8400 at an activity of 140 gives 6000. Zero tells
  // the caller that no reference is known.
  return energy->m_ref / (person.m_activity * 0.01);
}

void SortBySortNumber(CKDEsser& profile) {
  CPointerArray order;
  // Ownership passes to the plain pointers here and returns in the last loop, so nothing may leave
  // the function in between. The objects themselves do not move, and pointers to definitions stay
  // valid across the sort.
  for (auto& definition : profile.m_definitions) order.Add(definition.release());
  order.ShellSort(CompareSortNumbers);
  for (int i = 0; i < order.GetCount(); ++i)
    profile.m_definitions[static_cast<size_t>(i)].reset(static_cast<CKDFuzzy*>(order[i]));
}

bool ApplyCommand(CKDEsser& profile, const char* code, LONG target, LONG operation, const CString& value_text) {
  CKDOperand command;
  command.m_code = code;
  command.m_target = target;
  command.m_operation = operation;
  command.m_text = value_text;
  // A plain number evaluates without a symbol table too (SmokeModify outside Esser).
  if (!profile.SymbolTable() && !value_text.IsEmpty()) {
    CTextFormula formula(value_text);
    command.m_value = formula.EvaluateWithoutSymbols();
    command.m_text.Empty();
  }
  // The command runs with a default person, so nothing about the real one reaches it.
  const CKDPersonInfo command_person;
  return profile.ApplyLine(command, command_person) != 0;
}

bool ApplyCommand(CKDEsser& profile, const char* code, LONG target, LONG operation, double value) {
  // The number takes the way through text, so the command sees it only as precisely as
  // FormatNumber writes it.
  return ApplyCommand(profile, code, target, operation, FormatNumber(value, 6, 0, 0));
}

void SmokeModify(CKDEsser& profile, const char* code, double factor) {
  const auto found =
      std::find_if(profile.m_definitions.begin(), profile.m_definitions.end(),
                   [&](const auto& definition) { return definition->m_code.CompareNoCase(code ? code : "") == 0; });
  if (found == profile.m_definitions.end()) return;
  // A copy of the profile's own spelling is kept, since the search above ignores case and the
  // definition may change under the commands that follow.
  const CString own_code = (*found)->m_code;
  if (factor == 0) factor = 1.5;
  ApplyCommand(profile, own_code, kRef, kMultiply, factor);
  // Looked up again so that the limit below uses the reference after the multiplication.
  const CKDFuzzy* definition = profile.FindDefinition(own_code);
  if (!definition) return;
  // The lower value doubles but stops at half the new reference: reference 150 and lower value 30
  // give min(75, 60) = 60, while a lower value of 50 gives 75.
  ApplyCommand(profile, own_code, kLow, kSet, std::min(0.5 * definition->m_ref, 2 * definition->m_low));
}

void PoolEsser(int modifier, const CKDPersonInfo* person, const CByteBuffer* data, CKDEsser& profile) {
  switch (modifier) {
    case OnOff:
      ApplySwitches(data, profile);
      break;
    case WorkLeisure:
      ApplyWorkLeisure(person, data, profile);
      break;
    case Presentations:
      ApplyPresentations(data, profile);
      break;
    case NutrientRelation:
      ApplyRelation(data, profile);
      break;
    case Smoker:
      ApplySmoker(person, profile);
      break;
    case Allergies:
      ApplyAllergies(data, profile);
      break;
    case EnergyChange:
      ApplyEnergyChange(data, profile);
      break;
    case FurtherNutrients:
      ApplyFurtherNutrients(data, profile);
      break;
    case HeskLogo:
      // A null block leaves the profile alone, unlike an empty one, for which ApplyLogo removes
      // the switchable logo nutrients.
      if (data) ApplyLogo(person, data, profile);
      break;
    default:
      break;
  }
}
