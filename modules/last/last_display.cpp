// The summary of a stored block of last changes: counts of removed and changed sets, or with a mode above
// 0 their nutrients' short names.
#include <cstring>
#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "common/text/list_text.h"
#include "modules/common/stored_directory.h"
#include "modules/last/last_module.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kNone = 2900100, kChangedOne = 2900101, kChangedSeveral = 2900102, kError = 2900103;
constexpr LONG kHeading = 2900104, kRemovedOne = 2900105, kRemovedSeveral = 2900106;

// Without a short name the id's own four bytes serve as the text, so a set is still named.
CString ShortName(DWORD id) {
  const char* name = KNutShortNameLong(id);
  if (name && *name) return name;
  char code[5] = {};
  std::memcpy(code, &id, 4);
  return code;
}

CString Number(DWORD count) {
  CString number;
  number.Format("%lu", count);
  return number;
}

// The count with its word, and in a named summary the names behind it.
CString Item(DWORD count, const std::vector<CString>& names, LONG one, LONG several, LONG mode) {
  // Only a count of exactly 1 takes the singular text; 0 takes the plural. The names are not used
  // in this branch.
  if (mode <= 0) return Number(count) + T(count == 1 ? one : several);
  return Number(count) + CJoinedTexts(names, ", ", T(kNone), CString(T(one)) + ": ", CString(T(several)) + ": ").GetText();
}

std::vector<CString> SetNames(const BYTE* area, std::size_t size, DWORD count) {
  std::vector<CString> names;
  if (count == 0) return names;
  std::vector<CKDFuzzy> sets(count);
  // When the load reports 0 the names stay empty. Callers take the count from the directory, so
  // the number shown can exceed the names behind it.
  if (CKDFuzzy::Load(sets.data(), static_cast<int>(count), area, size) == 0) return names;
  for (const CKDFuzzy& set : sets) names.push_back(ShortName(KNutMakeId(set.m_code)));
  return names;
}

}  // namespace

// Heading and error texts collect in text, the parts per entry in items, and the two are joined at
// the end. Errors therefore stand before the counts, whatever the order in the block.
CString LastDisplayText(const CByteBuffer* data, LONG mode) {
  CString text = mode > 0 ? CString(T(kHeading)) : CString();
  std::vector<CString> items;
  // A null block is read as a directory of length 0.
  const StoredDirectory directory = data ? StoredDirectory(*data) : StoredDirectory(nullptr, 0);
  switch (directory.Form()) {
    case StoredForm::kOlder: {
      std::vector<CString> names;
      for (DWORD i = 0; i < directory.OlderCount(); ++i) {
        // The older slots are loaded one at a time, so a slot that does not load costs its own
        // name and not the others'.
        const std::vector<CString> one = SetNames(directory.OlderSet(i), kStoredSetSlot, 1);
        names.insert(names.end(), one.begin(), one.end());
      }
      items.push_back(Item(directory.OlderCount(), names, kChangedOne, kChangedSeveral, mode));
      break;
    }
    case StoredForm::kBroken:
      text += T(kError);
      break;
    case StoredForm::kDirectory:
      for (const StoredEntry& entry : directory.Entries()) {
        // An entry reaching outside the block adds the error text, and the remaining entries are
        // still summarised.
        if (!entry.inside) {
          text += T(kError);
        } else if (entry.kind == kRemovedIds) {
          std::vector<CString> names;
          for (const DWORD id : directory.Ids(entry)) names.push_back(ShortName(id));
          items.push_back(Item(entry.count, names, kRemovedOne, kRemovedSeveral, mode));
        } else if (entry.kind == kChangedSets) {
          // Added ids get no part of their own. The editor's Save writes a set for each added
          // definition, so these are counted here among the changed ones.
          const std::vector<CString> names =
              SetNames(directory.Area(entry), StoredDirectory::AreaSize(entry), entry.count);
          items.push_back(Item(entry.count, names, kChangedOne, kChangedSeveral, mode));
        }
      }
      break;
    default:
      break;
  }
  return text + CJoinedTexts(items, "; ", T(kNone)).GetText();
}
