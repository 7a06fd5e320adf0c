#pragma once
// The user's own foods and recipes in the search tables BLSKURZ, GRUPPEN and ARTEN: after a rebuild of
// the food table's entries, after a restore and at first start, their entries are brought up to date.

#include "framework/types.h"

// Own foods: stale entries, groups and kinds go, missing ones are entered. 0 or 2300 to 3103.
LONG Update_BLSKurz(HWND owner);
// Recipes: the old entries go, the recipe tables are prepared, and every recipe with ingredients is
// entered with its group and the kind of recipes. 0, 7211 to 7241 or 8002 to 8017 (reported).
LONG CopyRezToBls(HWND owner);
