// The stored last changes applied to the eater profile: removed, added and changed definitions, each one
// the module writes marked with change-flag bit 1.
#include <algorithm>
#include <memory>
#include <vector>

#include "common/fuzzy/nutrient_texts.h"
#include "modules/common/stored_directory.h"
#include "modules/last/last_changes.h"
#include "modules/last/last_module.h"

namespace {

constexpr LONG kLastFlag = 1;
constexpr LONG kMarkText = 10, kFirstLimit = 11, kSet = 1;

// The pointer refers into the profile, which keeps ownership; it is good only until that
// definition is removed.
CKDFuzzy* FindById(CKDEsser& profile, DWORD id) {
  for (const auto& definition : profile.m_definitions)
    if (NutrientId(definition->m_code) == id) return definition.get();
  return nullptr;
}

// The commands of one entry run against a table of their own, gone afterwards.
void RunQueued(CKDEsser& profile, std::vector<CKDOperand>& commands) {
  if (commands.empty()) return;
  // The table is built over the definitions as they now stand, so the new sets must already be in
  // place. It replaces a table the profile may still hold.
  profile.m_symbols = std::make_unique<CEvaluatingSymbolTableWithEsser>(&profile.m_definitions);
  // The commands run with a default person, so nothing in them depends on the client's data.
  const CKDPersonInfo command_person;
  for (CKDOperand& command : commands) profile.ApplyLine(command, command_person);
  DropSymbolTable(profile);
  commands.clear();
}

CKDOperand Command(const CString& code, LONG target, const CString& text) {
  CKDOperand command;
  command.m_code = code;
  command.m_target = target;
  command.m_operation = kSet;
  command.m_text = text;
  return command;
}

// Writes each stored set over the definition with the same id. The sets are taken by value because
// they are completed from the old definition first.
void ApplySets(std::vector<CKDFuzzy> sets, CKDEsser& profile) {
  std::vector<CKDOperand> commands;
  for (CKDFuzzy& set : sets) {
    CKDFuzzy* definition = FindById(profile, NutrientId(set.m_code));
    // A set whose definition is gone is skipped, so one removed earlier does not come back.
    if (!definition) continue;
    // The assignment below replaces the whole definition, so what must survive is copied into the
    // set first: the earlier change flags, here joined by bit 1, and the presentations.
    set.m_changeFlags = definition->m_changeFlags | kLastFlag;
    set.m_presentations = definition->m_presentations;
    set.m_noPresentations = definition->m_noPresentations;
    set.EnsurePresentation();
    // A labelled definition keeps its label, and commands set its label text and first formula
    // again. They are built here, while the old definition can still be read.
    if (!definition->m_label.IsEmpty()) {
      set.m_label = definition->m_label;
      commands.push_back(Command(definition->m_code, kMarkText, definition->m_label));
      commands.push_back(Command(definition->m_code, kFirstLimit, definition->m_formula1));
    }
    *definition = set;
    // The copy brought the stored set's owner along, so it is set back to this profile.
    definition->m_owner = &profile;
  }
  // Runs once after the loop, so the commands see all the new sets together.
  RunQueued(profile, commands);
}

}  // namespace

void ApplyLastChanges(const CByteBuffer* data, CKDEsser& profile) {
  if (!data) return;
  const StoredDirectory directory(*data);
  if (directory.Form() == StoredForm::kOlder) {
    for (DWORD i = 0; i < directory.OlderCount(); ++i) {
      CKDFuzzy stored;
      if (!CKDFuzzy::Load(&stored, 1, directory.OlderSet(i), kStoredSetSlot)) continue;
      CKDFuzzy* definition = FindById(profile, NutrientId(stored.m_code));
      if (!definition) continue;
      // The older form keeps the earlier change flags in the same way: flags 4 before become 5
      // after, once the module's bit is added.
      stored.m_changeFlags = definition->m_changeFlags;
      *definition = stored;
      definition->m_owner = &profile;
      definition->m_changeFlags |= kLastFlag;
    }
    return;
  }
  // A block whose directory or entries reach past its end changes nothing.
  if (directory.Form() != StoredForm::kDirectory) return;
  // The entries work on the profile in block order: a set for an added id finds its definition
  // only when the added ids were applied first.
  for (const StoredEntry& entry : directory.Entries()) {
    if (!entry.inside) continue;
    if (entry.kind == kRemovedIds) {
      RemoveStoredIds(profile, directory.Ids(entry));
    } else if (entry.kind == kAddedIds) {
      AddStoredIds(profile, directory.Ids(entry), kLastFlag);
    } else if (entry.kind == kChangedSets) {
      ApplySets(LoadStoredSets(directory, entry), profile);
    }
  }
}
