/*
 * Finds recipe and ingredient rows by the parts of their keys and turns a row's columns back into
 * a key. The finders work on a cursor that the caller owns and leave it in place for the caller to
 * read or change.
 */
#include "recipes/ingredient_rows.h"

#include "brunok/nutrients.h"
#include "nutrients/food_keys.h"
#include "recipes/category_rows.h"
#include "records/recipe_recs.h"

namespace {

constexpr const char* kIngredientKeyIndex = "AGI_AGI_Index";

}  // namespace

BOOL FindRecipe(CRezRezRec& recipes, const CFK& recipe) {
  return recipes.IsOpen() && FindByParts(recipes, recipes.GetLayoutMode(), RecipeParts(recipe));
}

BOOL RangeOnIngredients(CRezZutRec& rows, const CFK& recipe) {
  return rows.IsOpen() && RangeOverParts(rows, rows.GetLayoutMode(), RecipeParts(recipe));
}

// The ten search values are the five parts of the recipe key followed by the five of the
// ingredient key; swapping the two groups would search for the ingredient as a recipe.
BOOL FindIngredient(CRezZutRec& rows, const CFK& recipe, const CFK& ingredient, bool* index_failed) {
  const bool switched = rows.IsOpen() && rows.SwitchIndex(kIngredientKeyIndex, nullptr);
  if (index_failed) *index_failed = !switched;
  if (!switched) return 0;
  const KeyParts r = RecipeParts(recipe);
  const KeyParts i = PartsOf(ingredient);
  return rows.FindKey10(r.type.c_str(), r.provider.c_str(), r.art.c_str(), r.gruppe.c_str(), r.ident.c_str(),
                        i.type.c_str(), i.provider.c_str(), i.art.c_str(), i.gruppe.c_str(), i.ident.c_str());
}

CFK IngredientKeyOf(const CRezZutRec& row) {
  return KeyOfColumns(row.GetLayoutMode(), row.ZFKType, row.ZFKProvider, row.ZArt, row.ZGruppe, row.ZIdent);
}

// The answer is turned round to 0 for success, which is what ChangeInUnit expects of a change it
// should commit.
LONG MarkRecipeDirty(const CFK& recipe) { return KLFoodstuffDirtyFK(&recipe) ? 0 : 1; }
