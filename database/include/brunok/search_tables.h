#pragma once
// The search tables of foods, own foods and recipes, and the forms' category walk over them.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Search tables ----
// Builds BLSKURZ from the food table and sets the shown names of GRUPPEN and ARTEN to the installation's
// language, each only when it does not hold that language yet; 0 or a code from 88000011 to 88000031.
BRUNOK_API LONG Brunok_Init_BLSKURZ(HWND owner);

// ---- Search tables: own foods and recipes ----
// Enters the user's own foods, then the recipes with ingredients, with their groups and kinds into
// BLSKURZ, GRUPPEN and ARTEN; 0 or the code of the failed step (2300 to 3103, 7211 to 7241, 8002 to 8017).
BRUNOK_API LONG Brunok_Init_Recipes_And_BLS_Extension(HWND owner);

// ---- The forms' category walk ----
// One step of the forms' category walk: the level below the parts of the key given. The caller passes
// the list empty, mode 2 (source and provider levels on) and own_tables 1 for own foods, recipe groups
// and recipes instead of the food table's search tables.
struct CategoryListEntry {
  CFK key;
  CString name;
  LONG ingredient_rows = 0;  // recipe ingredient rows under the key, at the food levels
  LONG picture = 0;          // 1 when the picture table holds the key, at the food levels
  LONG values[4] = {};
};
struct CategoryListRequest {
  CPointerArray list;  // CategoryListEntry pointers
  LONG mode = 0;       // out: the layout of the table the level read
  LONG own_tables = 0;
};
// The number of entries added; 0 without key or request, -1 when building failed.
BRUNOK_API LONG KLGetLMListFK(const CFK* key, CategoryListRequest* request);
// Deletes every entry and empties the list; the request stays.
BRUNOK_API void KLRemoveLMList(CategoryListRequest* request);
