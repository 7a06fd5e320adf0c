/*
 * Looks up a category, kind or group row by key parts, with the key columns chosen by the table's
 * layout mode where that matters.
 */
#include "recipes/category_rows.h"

#include "records/table_rec.h"

KeyParts RecipeParts(const CFK& key) {
  KeyParts parts = PartsOf(key);
  parts.type = CString(key.GetTypeChar());
  parts.provider = key.GetProvider();
  return parts;
}

BOOL FindCategoryRow(CTableRec& table, const KeyParts& parts) {
  return table.IsOpen() && table.FindKey2(parts.type.c_str(), parts.provider.c_str());
}

BOOL FindKindRow(CTableRec& table, const KeyParts& parts, const CString& art) {
  if (!table.IsOpen()) return 0;
  // In the older layout keys of different providers reach the same kind row, because only the kind
  // is compared.
  if (table.GetLayoutMode() == 2) return table.FindKey3(parts.type.c_str(), parts.provider.c_str(), art.c_str());
  return table.FindKey1(art.c_str());
}

BOOL FindGroupRow(CTableRec& table, const KeyParts& parts) {
  if (!table.IsOpen()) return 0;
  if (table.GetLayoutMode() == 2)
    return table.FindKey4(parts.type.c_str(), parts.provider.c_str(), parts.art.c_str(), parts.gruppe.c_str());
  return table.FindKey2(parts.art.c_str(), parts.gruppe.c_str());
}
