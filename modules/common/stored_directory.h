#pragma once
// The directory blocks of the modules' stored data: the nutrients an object removes from the profile, those
// it adds with default values, and the fuzzy sets it changes or adds. A block is a header {0, directory
// offset, entry count}, the data areas and 12-byte entries {kind, data offset, item count}; an older form
// is a plain array of 254-byte sets. Every count is held against the block before anything is read: a block
// whose directory or whose entry reaches past its end is broken and changes nothing.

#include <array>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "framework/types.h"

enum StoredEntryKind : DWORD { kRemovedIds = 0, kAddedIds = 1, kChangedSets = 2 };

inline constexpr DWORD kStoredHeaderSize = 12;
inline constexpr DWORD kStoredEntrySize = 12;
inline constexpr DWORD kStoredSetSlot = 254;
inline constexpr DWORD kStoredSetSize = 56;

using StoredSet = std::array<BYTE, kStoredSetSize>;

enum class StoredForm {
  kEmpty,      // 11 bytes or less
  kOlder,      // an array of 254-byte sets
  kDirectory,  // header, areas and directory
  kIgnored,    // a first word other than 0
  kBroken,     // the directory, or an entry's data, reaches past the block
};

struct StoredEntry {
  DWORD kind = 0;
  DWORD offset = 0;
  DWORD count = 0;
  // Whether the data offset lies below the block size; an entry outside is skipped.
  bool inside = false;
};

class StoredDirectory {
 public:
  // The block stays the caller's and must outlive the reader.
  StoredDirectory(const BYTE* data, DWORD size);
  explicit StoredDirectory(const CByteBuffer& block) : StoredDirectory(block.GetData(), block.GetSize()) {}

  StoredForm Form() const { return form_; }
  const std::vector<StoredEntry>& Entries() const { return entries_; }
  // The sets of the older form.
  DWORD OlderCount() const { return older_count_; }
  const BYTE* OlderSet(DWORD index) const { return data_ + static_cast<std::size_t>(index) * kStoredSetSlot; }
  // The packed nutrient ids of a removed or added entry inside the block.
  std::vector<DWORD> Ids(const StoredEntry& entry) const;
  // The start of a changed-sets entry's area and its length (count × 254 bytes).
  const BYTE* Area(const StoredEntry& entry) const { return data_ + entry.offset; }
  static std::size_t AreaSize(const StoredEntry& entry) {
    return static_cast<std::size_t>(entry.count) * kStoredSetSlot;
  }

 private:
  void Read(DWORD size);

  const BYTE* data_;
  StoredForm form_ = StoredForm::kEmpty;
  DWORD older_count_ = 0;
  std::vector<StoredEntry> entries_;
};

// What a directory block says, for writing: the parts in the order header, removed ids, added ids, sets,
// directory; a kind without items gets neither entry nor data, and nothing at all gives size 0.
struct StoredChanges {
  std::vector<DWORD> removed;
  std::vector<DWORD> added;
  std::vector<StoredSet> sets;
};

void WriteStoredDirectory(const StoredChanges& changes, CByteBuffer& block);

// The ids only before go to the removed list, those only after to the added one, both in the order of
// less (a strict order of the ids).
void DiffStoredIds(std::vector<DWORD> before, std::vector<DWORD> after, bool (*less)(DWORD, DWORD),
                   StoredChanges& changes);

// The sets of a changed-sets entry; none when the loader refuses its area.
std::vector<CKDFuzzy> LoadStoredSets(const StoredDirectory& directory, const StoredEntry& entry);

// A removed entry's ids taken out of the profile; an added entry's ids the profile lacks appended with the
// default limits, owned by it and marked with the change flags.
void RemoveStoredIds(CKDEsser& profile, const std::vector<DWORD>& ids);
void AddStoredIds(CKDEsser& profile, const std::vector<DWORD>& ids, LONG flags);
