#pragma once
// One food's row of the search table BLSKURZ: the key columns of its key (type and provider only in the
// newer layout), its name and its version. The whole-table builds and the refresh of a single food
// compose the row here, so that both write it alike.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "nutrients/food_keys.h"

class CBlsKurzRec;

// The version of every search row but those of older food-table editions.
constexpr SHORT kSearchRowVersion = 3;

// Fills the record's members for the key, the name and the version; writes nothing.
void ComposeSearchRow(CBlsKurzRec& row, const CFK& key, const CString& name, SHORT version = kSearchRowVersion);

// Writes the food's row into the open writable search table: modifies its row when it has one, inserts
// one otherwise. The write's outcome (1 or 0).
BOOL WriteSearchRow(CBlsKurzRec& table, const CFK& key, const CString& name, SHORT version = kSearchRowVersion);

// The key columns of a kind or group row: type and provider only in the newer layout.
template <typename Rec>
void SetKindColumns(Rec& rec, const KeyParts& parts) {
  rec.FKType = rec.GetLayoutMode() == 2 ? parts.type : CString();
  rec.FKProvider = rec.GetLayoutMode() == 2 ? parts.provider : CString();
  rec.Art = parts.art;
}

// A kind (or, with the group, a group) row of ARTEN or GRUPPEN by its key columns in the table's layout.
template <typename Rec>
BOOL FindKindRow(Rec& rec, const KeyParts& p, bool with_group) {
  if (rec.GetLayoutMode() == 2)
    return with_group ? rec.FindKey4(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str())
                      : rec.FindKey3(p.type.c_str(), p.provider.c_str(), p.art.c_str());
  return with_group ? rec.FindKey2(p.art.c_str(), p.gruppe.c_str()) : rec.FindKey1(p.art.c_str());
}
