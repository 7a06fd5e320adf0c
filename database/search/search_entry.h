#pragma once
// The search-table entry of one recipe or own food, kept up to date after each change: a recipe is
// searchable while it has ingredients and a positive total, an own food while one of its nutrient rows
// holds an entered value; a kind or group is listed in ARTEN and GRUPPEN while a searchable food of it is.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBlsKurzRec;

// Result codes of the upkeep of kinds and groups.
enum : LONG {
  kSearchKindNotInserted = 20,
  kSearchGroupNotInserted = 21,
  kSearchGroupNotDeleted = 30,
  kSearchKindNotDeleted = 31,
};

// Writes or removes the key's entry (always removes it with the remove flag set) and its kind and
// group. 0, or the code of the failed upkeep, which has been shown to the user.
LONG RefreshSearchEntry(const CFK* key, int remove);
// 0, or 3 when the key's entry is found but cannot be deleted.
LONG DeleteSearchEntry(const CFK* key, CBlsKurzRec& table);
// Inserts the key's kind and group while it has an entry, deletes them once no entry of them is left.
// A null table does nothing.
LONG UpdateSearchKindAndGroup(const CFK* key, CBlsKurzRec* table);
// The name of a food-table food, recipe or own food; the out text is left as it was for other types
// and for keys not found.
void GetFoodstuffName(CString* name, const CFK* key);
