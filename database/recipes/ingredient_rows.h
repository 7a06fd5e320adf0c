#pragma once
// The rows the ingredient editor changes: a recipe by its key, its ingredients in ascending position, one
// ingredient by recipe key and own key, and each change of them run as one unit of work over the tables
// it writes, so that a failure anywhere leaves recipe, ingredients, search entry and cache as they were.

#include <initializer_list>

#include "common/key/foodstuff_key.h"
#include "core/write_unit.h"
#include "framework/types.h"

class CRezRezRec;
class CRezZutRec;

inline constexpr LONG kRecipeTable = 100003;
inline constexpr LONG kIngredientTable = 100004;
inline constexpr LONG kNutrientCacheTable = 102003;
inline constexpr LONG kSearchKindTable = 103000;
inline constexpr LONG kSearchGroupTable = 103001;
inline constexpr LONG kSearchTable = 103002;

BOOL FindRecipe(CRezRezRec& recipes, const CFK& recipe);
// The recipe's ingredients on the primary index, in ascending position.
BOOL RangeOnIngredients(CRezZutRec& rows, const CFK& recipe);
// The ingredient of the recipe on AGI_AGI_Index (the cursor stays on that index); 0 also when the index
// cannot be chosen, which *index_failed tells when given.
BOOL FindIngredient(CRezZutRec& rows, const CFK& recipe, const CFK& ingredient, bool* index_failed = nullptr);
CFK IngredientKeyOf(const CRezZutRec& row);
// 0 when the recipe's cache entry (and what contains it) is marked dirty, else 1.
LONG MarkRecipeDirty(const CFK& recipe);

// Runs the change in a unit of work over the tables: its writes are kept only when it answers 0.
// failure is answered when the unit cannot begin or its commit fails.
template <typename Change>
LONG ChangeInUnit(std::initializer_list<LONG> tables, LONG failure, Change change) {
  CWriteUnit unit(tables);
  if (!unit.IsOpen()) return failure;
  const LONG result = change();
  if (result != 0) return result;
  return unit.Commit() ? 0 : failure;
}
