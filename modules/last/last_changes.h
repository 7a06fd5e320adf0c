#pragma once
// The working list of the last changes: one entry per definition of the editor's mode, copied from the
// profile in the order of the nutrients' sort numbers, with the stored block applied to it. What differs
// from the profile goes back into the block as removed ids, added ids and changed or added sets.

#include <memory>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "framework/cstring.h"
#include "framework/types.h"

struct LastChangeEntry {
  std::unique_ptr<CKDFuzzy> base;  // the profile's definition, or the defaults of an added code
  CKDFuzzy edited;
  DWORD sort = 0;  // the nutrient's sort number, all bits set for none (it sorts last)
  bool changed = false;
  bool added = false;
};

// A set with the code of the id and the default limits 2, 1, 3 and 4.
CKDFuzzy DefaultLastSet(DWORD id);
// The type of a set: 0 essential, 1 non-essential (LIMIT), 2 falling at once (REF and LOW 0).
int LastSetType(const CKDFuzzy& set);
// Whether the curves of two sets are the same: kind, on flag, value count and values.
bool SameCurve(const CKDFuzzy& a, const CKDFuzzy& b);
// The profile's symbol table deleted; its value tables go back to the profile for the modifiers after.
void DropSymbolTable(CKDEsser& profile);
// Whether a block can be loaded: its directory and every entry lie inside it.
bool LastBlockReadable(const CByteBuffer& data);

class CLastChangeList {
 public:
  // Mode 0 takes the definitions whose code does not start with "@", mode 1 those that do. Without one it
  // throws the test exception "GMO::LAST:No fuzzy sets available.".
  CLastChangeList(CByteBuffer& data, CKDEsser& profile, int mode);

  int Mode() const { return mode_; }
  CKDEsser& Profile() const { return profile_; }
  int Count() const { return static_cast<int>(working_.size()); }
  LastChangeEntry& Entry(int index) { return working_[static_cast<size_t>(index)]; }
  const LastChangeEntry& Entry(int index) const { return working_[static_cast<size_t>(index)]; }
  int Find(const CString& code) const;

  // Reads the stored block into the list; a block that is not readable throws a user exception.
  void Load();
  // Writes the list's differences from the profile into the block.
  void Save();

  // The entry becomes the current one; an unchanged entry starts again from its base.
  void Select(int index);
  // The changed flag from a comparison of the edited set with its base.
  void UpdateChanged(int index);
  // False (nothing changes) for the only entry and for a coupled definition.
  bool Remove(int index);
  // The list line: mark, TAB and the nutrient's long name.
  CString ListText(int index) const;

 private:
  void Sort();

  CByteBuffer& data_;
  CKDEsser& profile_;
  int mode_;
  std::vector<const CKDFuzzy*> model_;
  std::vector<LastChangeEntry> working_;
};
