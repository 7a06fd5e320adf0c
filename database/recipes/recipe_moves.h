#pragma once
// Recipes and own foods moved to another key with every use of the old one (ingredients, consumption,
// standard positions, change records, stored plans, the nutrient cache, pictures and the search table),
// and recipes copied or moved into another recipe group under the first free ident there. A key that is
// taken already is refused before anything is written, so that no use ends up naming another food.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

// The caller's progress bar: shown when show is set; total and position may be null.
struct MoveProgress {
  HWND window = 0;
  LONG show = 0;
  LONG* total = nullptr;
  LONG* position = nullptr;
};

// 1 when nothing failed; 0 when the failed recipes were shown.
LONG ChangeRecipeKey(const CFK* old_key, const CFK* new_key, const MoveProgress& progress);
// As above for an own food; with the follow-up the kind and group lists follow the move.
LONG ChangeBLSExtKey(const CFK* old_key, const CFK* new_key, const MoveProgress& progress, bool follow_up);
// Copy: 1 when the recipe, its ingredients and picture were written. Move: the recipe change's result.
// The new key goes to out (may be null); 0 when the target is no complete group or no key was chosen.
LONG CopyOrMoveRecipe(const CFK* source, const CFK* target_group, CFK* out, const MoveProgress& progress, bool move);

// One recipe of a key-change series (mode 2) or alone (mode 4): every use, the nutrient cache, picture,
// search entry and recipe record under the new key. A failure lists the old key; false then.
bool MoveOneRecipe(LONG mode, const CFK& old_key, const CFK& new_key, const MoveProgress& progress, CString& errors);
// The stored plans' items renumbered from the plan-item cache, with the caller's progress.
void RenumberPlanItems(const MoveProgress& progress);

// Shows the failed keys under their heading; "Fehler bei folgenden Rezepten:\n\n" or the own foods' one.
void ShowFailedKeys(const char* heading, const CString& list);
inline constexpr const char* kFailedRecipes = "Fehler bei folgenden Rezepten:\n\n";
