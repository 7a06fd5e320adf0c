#pragma once
// The nutrient flag table: one 16-bit flag word per code-table slot, bit n saying whether the nutrient is a
// member of nutrient list n. Lookups go by id, enumerations in sort order, so lists come out as displayed.

#include <vector>

#include "framework/types.h"

namespace tamsil {

struct NutrientFlags {
  DWORD id = 0;
  LONG sort = 0;
  WORD flags = 0;
};

class NutrientFlagTable {
 public:
  // False, changing nothing, when the table is already built.
  bool Build();
  void Clear();
  bool IsEmpty() const { return entries_.empty(); }

  NutrientFlags* Find(DWORD id);
  void SetFlags(DWORD id, WORD mask, bool on);
  void SetGlobal(WORD mask, bool on);
  // The ids of the entries with (on) or without (off) any bit of the mask, in sort order.
  std::vector<DWORD> Members(WORD mask, bool on) const;
  // The same codes written into 5-byte slots; returns their number.
  int WriteSlots(WORD mask, bool on, char* slots) const;

 private:
  std::vector<NutrientFlags> entries_;
  std::vector<NutrientFlags*> by_id_;
  std::vector<const NutrientFlags*> by_sort_;
};

// The library's one table.
NutrientFlagTable& Flags();

}  // namespace tamsil
