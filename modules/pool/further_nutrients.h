#pragma once
// The further nutrients of a profile: the nutrients the counsellor adds to the recommendation group's own
// or takes away again. The holder copies the profile's sets into a working list in the order of the sort
// numbers, applies the stored data to it, takes the dialog's added and removed nutrients and writes the
// stored data anew: removed ids, added ids and the sets that were changed or added.

#include <memory>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "framework/types.h"

struct FurtherNutrientEntry {
  std::unique_ptr<CKDFuzzy> set;  // the working set: the profile's own values
  DWORD sort = 0;                 // the nutrient's sort number, all bits set for none (it sorts last)
  bool changed = false;
  bool added = false;
  CKDFuzzy edit;  // what is stored
};

class CFurtherNutrientSets {
 public:
  // Mode 0 and 2 take the sets whose code does not start with "@", mode 1 those that do. Without a set
  // it throws the test exception "GMO::LAST:No fuzzy sets available."; stored data whose directory or
  // entries reach past the block throws a user exception. Either leaves the block as it was.
  CFurtherNutrientSets(CByteBuffer& data, CKDEsser& profile, int mode = 0);

  const std::vector<FurtherNutrientEntry>& Working() const { return working_; }
  int Current() const { return current_; }
  bool Contains(DWORD id) const { return Find(id) >= 0; }

  // The dialog's choice after OK: each added id gets a set at its place by sort number (a copy of the
  // profile's own, else a fresh one), each removed id loses its set; the stored data is written after each.
  void Add(const std::vector<DWORD>& ids);
  void Remove(const std::vector<DWORD>& ids);
  void Write();

 private:
  int Find(DWORD id) const;
  void Apply();
  void Sort();
  FurtherNutrientEntry FreshEntry(DWORD id, bool added) const;

  CByteBuffer& data_;
  CKDEsser& profile_;
  std::vector<const CKDFuzzy*> model_;
  std::vector<FurtherNutrientEntry> working_;
  int current_ = -1;
};

// The sort number of a nutrient as the working list compares it: unsigned, 0 sorting last.
DWORD FurtherSortNumber(DWORD id);
