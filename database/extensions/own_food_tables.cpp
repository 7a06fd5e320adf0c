/*
 * Holds the look-ups on own foods that hide the two table layouts. Layout 2 searches by type,
 * provider and code, the older one by code alone. For single nutrient rows, PrepareRowLookup has
 * to succeed before FindNutrientRow is used.
 */
#include "extensions/own_food_tables.h"

#include "brunok/nutrients.h"
#include "nutrients/food_keys.h"
#include "records/food_extension_recs.h"
#include "search/search_entry.h"

CString TypeText(const CFK& key) { return CString(key.GetTypeChar()); }

BOOL FindOwnFood(CBlsExtSRec& foods, const CFK& key, const CString& code) {
  if (!foods.IsOpen()) return 0;
  if (foods.GetLayoutMode() == 2) return foods.FindKey3(TypeText(key).c_str(), key.GetProvider().c_str(), code.c_str());
  return foods.FindKey1(code.c_str());
}

CFK KeyOfOwnFoodRow(const CString& type, const CString& provider, const CString& code) {
  return KeyOfColumns(2, type, provider, code, "", "");
}

BOOL PrepareRowLookup(CBlsExtIRec& rows) {
  if (!rows.IsOpen()) return 0;
  // The older layout needs no index switch and succeeds at once.
  return rows.GetLayoutMode() == 2 ? rows.SwitchIndex("BLS_Feld_Index", nullptr) : 1;
}

BOOL FindNutrientRow(CBlsExtIRec& rows, const CFK& key, const CString& code, const char* nutrient) {
  if (rows.GetLayoutMode() == 2)
    return rows.FindKey4(TypeText(key).c_str(), key.GetProvider().c_str(), code.c_str(), nutrient);
  return rows.FindKey2(code.c_str(), nutrient);
}

BOOL RangeOverFoodRows(CBlsExtIRec& rows, const CFK& key, const CString& code) {
  if (!rows.IsOpen()) return 0;
  // Giving the code as both lower and upper bound narrows the range to one food.
  if (rows.GetLayoutMode() == 2)
    return rows.SetRange3(TypeText(key).c_str(), key.GetProvider().c_str(), code.c_str(), code.c_str());
  return rows.SetRange1(code.c_str(), code.c_str());
}

LONG FinishOwnFoodChange(const CFK& key) {
  // Anything but 0 is a failure here, and the cache entry then stays unmarked.
  if (RefreshSearchEntry(&key, 0) != 0) return 0;
  return KLFoodstuffDirtyFK(&key);
}
