#pragma once
// The recipes a stored plan uses, directly as plan lines or nested inside another recipe, one
// ShopListItem each with how often, in which amounts and portion sizes, and a use per plan line or
// enclosing recipe.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CRezRezRec;
class CRezZutRec;
class PlanItemWalk;

struct RecipeUse {
  LONG value = 0;  // the plan line's portions in hundredths; 0 for nested uses
  double portion = 0;
  double amount = 0;
  CString text;
};

// The number of entries, sorted by their sequence numbers.
LONG ListPlanRecipes(PlanItemWalk& plan, CPointerArray& list, const CFK& plan_key);
// The recipes nested in the recipe, each added after its own nested ones; 1, or 0 when the recipe's
// rows could not be read. A recipe already on the path, or below the tenth level, is not entered.
LONG CollectNestedRecipes(const CFK& recipe, double amount, LONG& counter, CPointerArray& list, CRezZutRec& ingredients,
                          CRezRezRec& recipes);
void AddRecipeUse(const CFK& recipe, const RecipeUse& use, LONG& counter, CPointerArray& list, const CFK* user);
