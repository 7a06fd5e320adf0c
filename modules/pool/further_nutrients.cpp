/*
 * Builds a working list from the profile's sets, replays a stored block onto it and writes the
 * block anew as the difference between the two. The constructor filters and copies the sets, sorts
 * them and calls Apply; Add and Remove then edit the list and finish with Write. The pointers in
 * model_ lead into the profile's definitions and serve as the unchanged baseline, so the profile
 * has to outlive the holder and keep those definitions in place. An entry carries two versions,
 * the working values in set and the ones to be stored in edit.
 */
#include "modules/pool/further_nutrients.h"

#include <algorithm>
#include <cstring>

#include "common/fuzzy/nutrient_texts.h"
#include "framework/exceptions.h"
#include "modules/common/stored_directory.h"
#include "modules/pool/nutrient_switches.h"
#include "tamsil/tamsil.h"

namespace {

// A mode other than 0, 1 or 2 matches no set, so the constructor then ends in its exception.
bool ModelSet(const CKDFuzzy& set, int mode) {
  const bool special = set.m_code.Left(1) == "@";
  return mode == 1 ? special : (mode == 0 || mode == 2) && !special;
}

// Compares the saved records instead of the fields, so only differences that would reach the
// stored data count.
bool SameRecord(const CKDFuzzy& a, const CKDFuzzy& b) {
  BYTE first[CKDFuzzy::kRecordSize], second[CKDFuzzy::kRecordSize];
  a.SaveRecord(first);
  b.SaveRecord(second);
  return std::memcmp(first, second, sizeof first) == 0;
}

}  // namespace

// The cast to unsigned also moves negative sort numbers behind the positive ones; -1 becomes the
// same value as none.
DWORD FurtherSortNumber(DWORD id) {
  const LONG sort = KNutSortLong(id);
  return sort == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(sort);
}

CFurtherNutrientSets::CFurtherNutrientSets(CByteBuffer& data, CKDEsser& profile, int mode)
    : data_(data), profile_(profile) {
  for (const auto& set : profile.m_definitions)
    if (ModelSet(*set, mode)) model_.push_back(set.get());
  if (model_.empty()) throw CTestException("GMO::LAST:No fuzzy sets available.", 0);
  for (const CKDFuzzy* set : model_) {
    FurtherNutrientEntry entry;
    entry.set = std::make_unique<CKDFuzzy>(*set);
    entry.sort = FurtherSortNumber(NutrientId(set->m_code));
    entry.edit = *set;
    working_.push_back(std::move(entry));
  }
  Sort();
  Apply();
  // Stored removals can empty the list, in which case current_ stays -1.
  if (!working_.empty()) {
    current_ = 0;
    if (!working_[0].changed) working_[0].edit = *working_[0].set;
  }
}

int CFurtherNutrientSets::Find(DWORD id) const {
  for (size_t i = 0; i < working_.size(); ++i)
    if (NutrientId(working_[i].set->m_code) == id) return static_cast<int>(i);
  return -1;
}

// The stable sort keeps entries with equal sort numbers, including those without one, in their
// present order.
void CFurtherNutrientSets::Sort() {
  std::stable_sort(working_.begin(), working_.end(),
                   [](const FurtherNutrientEntry& a, const FurtherNutrientEntry& b) { return a.sort < b.sort; });
}

FurtherNutrientEntry CFurtherNutrientSets::FreshEntry(DWORD id, bool added) const {
  FurtherNutrientEntry entry;
  entry.set = std::make_unique<CKDFuzzy>();
  entry.set->m_code = CodeOfId(id);
  entry.set->SetDefaultLimits();
  entry.set->m_owner = &profile_;
  entry.sort = FurtherSortNumber(id);
  entry.added = added;
  entry.edit = *entry.set;
  return entry;
}

// Positions are looked up by id, not by sort number, so the list may be out of order while entries
// are applied; one sort at the end is enough.
void CFurtherNutrientSets::Apply() {
  const StoredDirectory directory(data_);
  switch (directory.Form()) {
    case StoredForm::kEmpty:
    case StoredForm::kIgnored:
      return;
    case StoredForm::kBroken:
      // This call throws and does not return, so control never falls into the older form.
      AfxThrowUserException();
    case StoredForm::kOlder:
      for (DWORD i = 0; i < directory.OlderCount(); ++i) {
        CKDFuzzy stored;
        if (!CKDFuzzy::Load(&stored, 1, directory.OlderSet(i), kStoredSetSlot)) continue;
        const int at = Find(NutrientId(stored.m_code));
        if (at < 0) continue;
        working_[static_cast<size_t>(at)].changed = true;
        working_[static_cast<size_t>(at)].edit = stored;
      }
      Sort();
      return;
    case StoredForm::kDirectory:
      break;
  }
  // An entry whose data lies outside the block is as broken as the directory: nothing of it is applied.
  for (const StoredEntry& entry : directory.Entries())
    if (!entry.inside) AfxThrowUserException();
  for (const StoredEntry& entry : directory.Entries()) {
    if (entry.kind == kRemovedIds) {
      // Each id is looked up afresh because an erase shifts the positions behind it.
      for (const DWORD id : directory.Ids(entry))
        if (const int at = Find(id); at >= 0) working_.erase(working_.begin() + at);
    } else if (entry.kind == kAddedIds) {
      for (const DWORD id : directory.Ids(entry))
        if (Find(id) < 0) working_.push_back(FreshEntry(id, true));
    } else if (entry.kind == kChangedSets) {
      // Entries are applied in stored order, so the set of an added nutrient only finds its target
      // when the added ids come first; a set without a target is dropped.
      for (CKDFuzzy& set : LoadStoredSets(directory, entry)) {
        const int at = Find(NutrientId(set.m_code));
        if (at < 0) continue;
        FurtherNutrientEntry& target = working_[static_cast<size_t>(at)];
        // The presentations and the owner are taken from this side, so a stored record changes
        // neither.
        set.m_presentations = target.set->m_presentations;
        set.m_noPresentations = target.set->m_noPresentations;
        set.m_owner = &profile_;
        // An added nutrient has no values in the profile, so the stored ones become its working
        // set too. A set from the profile keeps its own values and only its edit changes.
        if (target.added)
          *target.set = set;
        else
          target.changed = true;
        target.edit = set;
      }
    }
  }
  Sort();
}

void CFurtherNutrientSets::Add(const std::vector<DWORD>& ids) {
  if (ids.empty()) return;
  // The comparison has to come before the insertions, which can move the current entry away from
  // current_. Marking it as changed makes Write store its edit.
  if (current_ >= 0) {
    FurtherNutrientEntry& current = working_[static_cast<size_t>(current_)];
    current.changed = current.changed || !SameRecord(current.edit, *current.set);
  }
  int first = -1;
  for (const DWORD id : ids) {
    const DWORD sort = FurtherSortNumber(id);
    // Finds the first entry that does not sort before the new one: among 2, 4 and 7, a 5 stops at
    // index 2, in front of the 7.
    size_t at = 0;
    while (at < working_.size() && working_[at].sort < sort) ++at;
    if (at < working_.size() && NutrientId(working_[at].set->m_code) == id) continue;
    FurtherNutrientEntry entry;
    const CString code = CodeOfId(id);
    // A nutrient the profile defines comes back as a plain copy with added left false, so Write
    // stores no placeholder values for it.
    if (const CKDFuzzy* own = profile_.FindDefinition(code)) {
      entry.set = std::make_unique<CKDFuzzy>(*own);
      entry.sort = sort;
      entry.edit = *own;
    } else {
      entry = FreshEntry(id, true);
    }
    working_.insert(working_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    if (first < 0) first = static_cast<int>(at);
  }
  if (first >= 0) current_ = first;
  Write();
}

void CFurtherNutrientSets::Remove(const std::vector<DWORD>& ids) {
  if (ids.empty()) return;
  for (const DWORD id : ids) {
    const int at = Find(id);
    if (at < 0) continue;
    working_.erase(working_.begin() + at);
    // Keeps current_ on the same entry: with 3 current, removing index 1 makes it 2, and removing
    // index 3 itself leaves -1.
    if (at == current_) current_ = -1;
    else if (at < current_) --current_;
  }
  Write();
}

void CFurtherNutrientSets::Write() {
  Sort();
  StoredChanges changes;
  std::vector<DWORD> model_ids, working_ids;
  for (const CKDFuzzy* set : model_) model_ids.push_back(NutrientId(set->m_code));
  for (const FurtherNutrientEntry& entry : working_) working_ids.push_back(NutrientId(entry.set->m_code));
  // The comparison is with the profile's own ids, not with the previous block, so each write
  // states the whole difference.
  DiffStoredIds(model_ids, working_ids, [](DWORD a, DWORD b) { return a < b; }, changes);
  for (const FurtherNutrientEntry& entry : working_) {
    if (!entry.changed && !entry.added) continue;
    // Works on a copy, so the placeholder limits below do not reach entry.edit.
    CKDFuzzy record = entry.edit;
    if (entry.added) {
      // A placeholder until the last changes give the set its values.
      record.m_code = entry.set->m_code;
      record.m_count = 4;
      record.m_ref = 200, record.m_low = 100, record.m_upper = 300, record.m_bad = 400;
    }
    StoredSet bytes{};
    record.SaveRecord(bytes.data());
    changes.sets.push_back(bytes);
  }
  WriteStoredDirectory(changes, data_);
}
