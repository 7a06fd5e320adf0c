/*
 * Keeps the editor's working list and turns it into a stored block and back. The constructor
 * copies the profile's definitions of one mode, Load applies the stored block to those copies, and
 * Save writes out how they differ from the profile. In between, Select and UpdateChanged keep each
 * entry's edited set and changed flag in step. The profile's definitions are read here but not
 * altered; model_ points into them, so they must stay in place while the list lives.
 */
#include "modules/last/last_changes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/fuzzy/nutrient_texts.h"
#include "framework/exceptions.h"
#include "modules/common/stored_directory.h"
#include "tamsil/tamsil.h"

namespace {

// A sort number of 0 counts as none and becomes the largest DWORD; left at 0 it would sort first.
DWORD SortNumber(DWORD id) {
  const LONG sort = KNutSortLong(id);
  return sort == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(sort);
}

// The id's four bytes are the code's characters in memory order, and the fifth byte ends the
// string: Z, F, 0, 0 gives "ZF".
CString CodeOf(DWORD id) {
  char code[5] = {};
  std::memcpy(code, &id, 4);
  return code;
}

bool ModelSet(const CKDFuzzy& set, int mode) {
  const bool special = set.m_code.Left(1) == "@";
  return mode == 1 ? special : !special;
}

}  // namespace

CKDFuzzy DefaultLastSet(DWORD id) {
  CKDFuzzy set;
  set.m_code = CodeOf(id);
  set.SetDefaultLimits();
  return set;
}

// The kind decides first: a set that is not kLimitNorm is type 1 whatever its limits. A norm set
// with REF 0 and LOW 50 is type 0, and only both at 0 give 2.
int LastSetType(const CKDFuzzy& set) {
  if (set.m_kind != kLimitNorm) return 1;
  return set.m_ref != 0 || set.m_low != 0 ? 0 : 2;
}

bool SameCurve(const CKDFuzzy& a, const CKDFuzzy& b) { return a.LimitsEqual(b) != 0; }

// The value tables must be detached before the reset, or they would go with the symbol table.
void DropSymbolTable(CKDEsser& profile) {
  if (profile.m_symbols && profile.m_symbolDefinitions)
    profile.m_symbolDefinitions->tables = profile.m_symbols->DetachTables();
  profile.m_symbols.reset();
}

// A block without entries passes, since all_of over nothing is true.
bool LastBlockReadable(const CByteBuffer& data) {
  const StoredDirectory directory(data);
  if (directory.Form() == StoredForm::kBroken) return false;
  return std::all_of(directory.Entries().begin(), directory.Entries().end(),
                     [](const StoredEntry& entry) { return entry.inside; });
}

CLastChangeList::CLastChangeList(CByteBuffer& data, CKDEsser& profile, int mode)
    : data_(data), profile_(profile), mode_(mode) {
  for (const auto& set : profile.m_definitions)
    if (ModelSet(*set, mode)) model_.push_back(set.get());
  if (model_.empty()) throw CTestException("GMO::LAST:No fuzzy sets available.", 1600);
  for (const CKDFuzzy* set : model_) {
    LastChangeEntry entry;
    // Base and edited are separate copies, so edits reach neither the profile nor the value they
    // are compared with.
    entry.base = std::make_unique<CKDFuzzy>(*set);
    entry.sort = SortNumber(NutrientId(set->m_code));
    entry.edited = *set;
    entry.edited.m_owner = &profile_;
    working_.push_back(std::move(entry));
  }
  Sort();
}

// Compares ids, not code texts. Returns -1 when the list has no such entry; positions change with
// Sort and Remove, so an index must not be kept across them.
int CLastChangeList::Find(const CString& code) const {
  const DWORD id = NutrientId(code);
  for (size_t i = 0; i < working_.size(); ++i)
    if (NutrientId(working_[i].base->m_code) == id) return static_cast<int>(i);
  return -1;
}

// The sort is stable, so entries with equal numbers, such as those without one, keep their order.
void CLastChangeList::Sort() {
  std::stable_sort(working_.begin(), working_.end(),
                   [](const LastChangeEntry& a, const LastChangeEntry& b) { return a.sort < b.sort; });
}

void CLastChangeList::Load() {
  // Checked before the list is touched, so an unreadable block leaves it as it was.
  if (!LastBlockReadable(data_)) AfxThrowUserException();
  const StoredDirectory directory(data_);
  if (directory.Form() == StoredForm::kOlder) {
    for (DWORD i = 0; i < directory.OlderCount(); ++i) {
      CKDFuzzy stored;
      if (!CKDFuzzy::Load(&stored, 1, directory.OlderSet(i), kStoredSetSlot)) continue;
      const int at = Find(stored.m_code);
      // A stored set whose definition is not in this mode's list is dropped.
      if (at < 0) continue;
      LastChangeEntry& entry = Entry(at);
      entry.changed = true;
      entry.edited = stored;
      entry.edited.m_owner = &profile_;
    }
  } else if (directory.Form() == StoredForm::kDirectory) {
    // Entries take effect in block order. A changed set is matched against the list as it stands,
    // so the set of an added id is found only if the added ids came before it.
    for (const StoredEntry& stored : directory.Entries()) {
      if (stored.kind == kRemovedIds) {
        // The position is looked up anew for each id, because every erase shifts the entries
        // behind it.
        for (const DWORD id : directory.Ids(stored))
          if (const int at = Find(CodeOf(id)); at >= 0) working_.erase(working_.begin() + at);
      } else if (stored.kind == kAddedIds) {
        for (const DWORD id : directory.Ids(stored)) {
          // An id already listed, from the profile or from a repeated id, is not added twice.
          if (Find(CodeOf(id)) >= 0) continue;
          LastChangeEntry entry;
          entry.base = std::make_unique<CKDFuzzy>(DefaultLastSet(id));
          entry.base->m_owner = &profile_;
          entry.sort = SortNumber(id);
          entry.added = true;
          entry.edited = *entry.base;
          working_.push_back(std::move(entry));
        }
      } else if (stored.kind == kChangedSets) {
        for (CKDFuzzy& set : LoadStoredSets(directory, stored)) {
          const int at = Find(set.m_code);
          if (at < 0) continue;
          LastChangeEntry& entry = Entry(at);
          // The presentations come from the base, not from the stored set.
          set.m_presentations = entry.base->m_presentations;
          set.m_noPresentations = entry.base->m_noPresentations;
          set.EnsurePresentation();
          set.m_owner = &profile_;
          // An added set stored with other values than the placeholder was edited: it stays changed.
          if (entry.added && SameCurve(set, DefaultLastSet(NutrientId(set.m_code))))
            *entry.base = set;
          else
            entry.changed = true;
          entry.edited = set;
        }
      }
    }
  }
  Sort();
}

void CLastChangeList::Save() {
  Sort();
  StoredChanges changes;
  std::vector<DWORD> model_ids, working_ids;
  for (const CKDFuzzy* set : model_) model_ids.push_back(NutrientId(set->m_code));
  for (const LastChangeEntry& entry : working_) working_ids.push_back(NutrientId(entry.base->m_code));
  DiffStoredIds(model_ids, working_ids, [](DWORD a, DWORD b) { return static_cast<LONG>(a) < static_cast<LONG>(b); },
                changes);
  // Only the flags decide what is written, so an edit must have gone through UpdateChanged before
  // Save. Removed entries are no longer in working_ and show up through the id comparison above.
  for (const LastChangeEntry& entry : working_) {
    if (!entry.changed && !entry.added) continue;
    // An added set nobody edited keeps the placeholder; an edited one keeps its values.
    const CKDFuzzy record =
        entry.added && !entry.changed ? DefaultLastSet(NutrientId(entry.base->m_code)) : entry.edited;
    StoredSet bytes{};
    record.SaveRecord(bytes.data());
    changes.sets.push_back(bytes);
  }
  WriteStoredDirectory(changes, data_);
}

// An entry still marked unchanged loses its edits here, so UpdateChanged has to run before it is
// selected again.
void CLastChangeList::Select(int index) {
  if (index < 0 || index >= Count()) return;
  LastChangeEntry& entry = Entry(index);
  if (!entry.changed) {
    entry.edited = *entry.base;
    entry.edited.m_owner = &profile_;
  }
}

// The flag follows the values: putting REF from 150 back to the base's 100 clears it again.
void CLastChangeList::UpdateChanged(int index) {
  if (index < 0 || index >= Count()) return;
  LastChangeEntry& entry = Entry(index);
  entry.changed = !SameCurve(entry.edited, *entry.base);
}

// The removal leaves no mark of its own; Save finds the id missing from working_. Entries behind
// it move up by one index.
bool CLastChangeList::Remove(int index) {
  if (index < 0 || index >= Count() || Count() <= 1) return false;
  const DWORD id = NutrientId(Entry(index).base->m_code);
  for (const CKDCouple& couple : profile_.m_couplings)
    if (NutrientId(couple.m_code1) == id || NutrientId(couple.m_code2) == id) return false;
  working_.erase(working_.begin() + index);
  return true;
}

// With bit 4 in the base's change flags the mark is "~" for a changed entry and "+" otherwise.
// Without it, changed wins over added, so an added set that was edited shows "*". A nutrient
// without a long name shows its code.
CString CLastChangeList::ListText(int index) const {
  const LastChangeEntry& entry = Entry(index);
  CString mark;
  if (entry.base->m_changeFlags & 4)
    mark = entry.changed ? "~" : "+";
  else if (entry.changed)
    mark = "*";
  else if (entry.added)
    mark = "+";
  const DWORD id = NutrientId(entry.base->m_code);
  const char* name = KNutNameLong(id);
  return mark + "\t" + (name && *name ? CString(name) : entry.base->m_code);
}
