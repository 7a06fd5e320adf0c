#include "search/search_row.h"

#include "nutrients/food_keys.h"
#include "records/search_recs.h"

void ComposeSearchRow(CBlsKurzRec& row, const CFK& key, const CString& name, SHORT version) {
  const KeyParts parts = PartsOf(key);
  // The older layout has no columns for them; the members stay empty so that nothing stale is kept.
  row.FKType = row.GetLayoutMode() == 2 ? parts.type : CString();
  row.FKProvider = row.GetLayoutMode() == 2 ? parts.provider : CString();
  row.Art = parts.art;
  row.Gruppe = parts.gruppe;
  row.Ident = parts.ident;
  row.ST = name;
  row.Version = version;
}

BOOL WriteSearchRow(CBlsKurzRec& table, const CFK& key, const CString& name, SHORT version) {
  const BOOL found = FindByParts(table, table.GetLayoutMode(), PartsOf(key));
  ComposeSearchRow(table, key, name, version);
  return found ? table.Modify() : table.Insert();
}
