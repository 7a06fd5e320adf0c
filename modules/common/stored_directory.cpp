/*
 * Stores the changes to a profile's nutrient definitions as a block and applies them again.
 * DiffStoredIds finds removed and added ids, and WriteStoredDirectory lays out a header, data
 * areas and a directory that locates them. In the other direction StoredDirectory decides the
 * block's form once, on construction; Ids and LoadStoredSets then fetch what its entries point to.
 * It keeps a bare pointer to the bytes, so they must stay in place while it is used.
 */
#include "modules/common/stored_directory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/nutrient_texts.h"
#include "modules/common/stored_fields.h"

namespace {

using stored::PutWord;
using stored::ReadWord;

// The bytes an entry's data take; kinds without data take none.
std::uint64_t DataLength(const StoredEntry& entry) {
  switch (entry.kind) {
    case kRemovedIds:
    case kAddedIds:
      return std::uint64_t{entry.count} * 4;
    case kChangedSets:
      return std::uint64_t{entry.count} * kStoredSetSlot;
    default:
      return 0;
  }
}

// The older form as the fuzzy-set loader takes it: whole slots, the first a valid definition.
bool IsOlderForm(const BYTE* data, DWORD size) {
  if (size < kStoredSetSlot || size % kStoredSetSlot != 0) return false;
  // The loader refuses the layout -2 with a box of its own: a probe stays silent.
  if (ReadWord(data) == 0xFFFFFFFE) return false;
  CKDFuzzy first;
  return CKDFuzzy::Load(&first, 1, data, kStoredSetSlot) != 0 && first.Validate() == 0;
}

}  // namespace

StoredDirectory::StoredDirectory(const BYTE* data, DWORD size) : data_(data) {
  if (data_ && size >= kStoredHeaderSize) Read(size);
}

void StoredDirectory::Read(DWORD size) {
  // The older form is recognised by its content and must be tried before the first word is judged:
  // a nonzero word there would otherwise make the block kIgnored.
  if (IsOlderForm(data_, size)) {
    form_ = StoredForm::kOlder;
    older_count_ = size / kStoredSetSlot;
    return;
  }
  if (ReadWord(data_) != 0) {
    form_ = StoredForm::kIgnored;
    return;
  }
  const DWORD directory = ReadWord(data_ + 4);
  const DWORD count = ReadWord(data_ + 8);
  form_ = StoredForm::kBroken;
  // The directory's end is computed in 64 bits, as a large count would wrap round in 32 and pass.
  if (directory >= size || directory + std::uint64_t{count} * kStoredEntrySize > size) return;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* at = data_ + directory + static_cast<std::size_t>(i) * kStoredEntrySize;
    StoredEntry entry{ReadWord(at), ReadWord(at + 4), ReadWord(at + 8), false};
    entry.inside = entry.offset < size;
    // An entry that starts inside must also end inside: with size 100, offset 90 and 3 ids the end
    // is 102, and the whole block counts as broken. One that starts outside is kept with inside
    // false, and Ids returns nothing for it.
    if (entry.inside && entry.offset + DataLength(entry) > size) {
      entries_.clear();
      return;
    }
    entries_.push_back(entry);
  }
  form_ = StoredForm::kDirectory;
}

std::vector<DWORD> StoredDirectory::Ids(const StoredEntry& entry) const {
  std::vector<DWORD> ids;
  if (!entry.inside || (entry.kind != kRemovedIds && entry.kind != kAddedIds)) return ids;
  for (DWORD i = 0; i < entry.count; ++i) ids.push_back(ReadWord(data_ + entry.offset + 4 * i));
  return ids;
}

void WriteStoredDirectory(const StoredChanges& changes, CByteBuffer& block) {
  const auto removed = static_cast<DWORD>(changes.removed.size());
  const auto added = static_cast<DWORD>(changes.added.size());
  const auto sets = static_cast<DWORD>(changes.sets.size());
  const DWORD entries = (removed ? 1 : 0) + (added ? 1 : 0) + (sets ? 1 : 0);
  if (entries == 0) {
    block.SetSize(0);
    return;
  }
  const DWORD directory = kStoredHeaderSize + 4 * (removed + added) + kStoredSetSlot * sets;
  // Emptied first so that the whole block is grown afresh: the first word is not written below,
  // and Read needs it to be zero.
  block.SetSize(0);
  block.SetSize(directory + kStoredEntrySize * entries);
  BYTE* out = block.GetData();
  PutWord(out + 4, directory);
  PutWord(out + 8, entries);
  DWORD offset = kStoredHeaderSize;
  BYTE* entry = out + directory;
  const auto add_entry = [&](DWORD kind, DWORD count) {
    PutWord(entry, kind);
    PutWord(entry + 4, offset);
    PutWord(entry + 8, count);
    entry += kStoredEntrySize;
  };
  for (const auto* ids : {&changes.removed, &changes.added}) {
    if (ids->empty()) continue;
    // The entry must be added before its ids are written, because it records offset as the start
    // of their area.
    add_entry(ids == &changes.removed ? kRemovedIds : kAddedIds, static_cast<DWORD>(ids->size()));
    for (const DWORD id : *ids) {
      PutWord(out + offset, id);
      offset += 4;
    }
  }
  if (sets) {
    add_entry(kChangedSets, sets);
    // The sets lie packed from the area's start; the rest of the area stays zero.
    for (DWORD i = 0; i < sets; ++i)
      std::memcpy(out + offset + kStoredSetSize * i, changes.sets[i].data(), kStoredSetSize);
  }
}

void DiffStoredIds(std::vector<DWORD> before, std::vector<DWORD> after, bool (*less)(DWORD, DWORD),
                   StoredChanges& changes) {
  // set_difference needs both lists sorted by the same less. Going from 1, 2, 3 to 2, 3, 4 appends
  // 1 to removed and 4 to added; what changes already holds is kept.
  std::sort(before.begin(), before.end(), less);
  std::sort(after.begin(), after.end(), less);
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(changes.removed),
                      less);
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(changes.added),
                      less);
}

std::vector<CKDFuzzy> LoadStoredSets(const StoredDirectory& directory, const StoredEntry& entry) {
  if (entry.kind != kChangedSets || entry.count == 0) return {};
  std::vector<CKDFuzzy> sets(entry.count);
  if (!CKDFuzzy::Load(sets.data(), static_cast<int>(entry.count), directory.Area(entry),
                      StoredDirectory::AreaSize(entry)))
    return {};
  return sets;
}

void RemoveStoredIds(CKDEsser& profile, const std::vector<DWORD>& ids) {
  for (const DWORD id : ids) {
    const auto found = std::find_if(profile.m_definitions.begin(), profile.m_definitions.end(),
                                    [&](const auto& d) { return NutrientId(d->m_code) == id; });
    if (found != profile.m_definitions.end()) profile.m_definitions.erase(found);
  }
}

void AddStoredIds(CKDEsser& profile, const std::vector<DWORD>& ids, LONG flags) {
  for (const DWORD id : ids) {
    const bool present = std::any_of(profile.m_definitions.begin(), profile.m_definitions.end(),
                                     [&](const auto& d) { return NutrientId(d->m_code) == id; });
    // A nutrient already present keeps its definition, so adding the same ids twice changes
    // nothing.
    if (present) continue;
    char code[5] = {};
    // The id is the code's four bytes as they lie in memory; the fifth stays zero and ends the
    // text.
    std::memcpy(code, &id, 4);
    auto added = std::make_unique<CKDFuzzy>();
    added->m_code = code;
    added->SetDefaultLimits();
    added->m_owner = &profile;
    added->m_changeFlags |= flags;
    profile.m_definitions.push_back(std::move(added));
  }
}
