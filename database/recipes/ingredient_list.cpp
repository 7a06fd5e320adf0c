// The ingredient editor's picture of one recipe: its header values and one entry per ingredient with its
// name and the grams of one unit of its measure, built in one call and freed in a second.

#include <memory>

#include "brunok/recipes.h"
#include "clients/gram_tables.h"
#include "clients/item_grams.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "recipes/category_rows.h"
#include "recipes/ingredient_entries.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// The caller opens the search record once and hands it in for every row. A search that is closed
// or finds no row gives "n.n.", so the ingredient still gets its entry in the list.
CString IngredientName(CBlsKurzRec& search, const KeyParts& parts) {
  if (search.IsOpen() && FindByParts(search, search.GetLayoutMode(), parts)) return search.ST;
  return "n.n.";
}

// The editor passes no plan portion list: a planner run's list does not belong to it.
double UnitGrams(GramTables& t, const CRezZutRec& row, CString& first, CString& second) {
  // The status is neither read nor passed on here; the caller gets the grams and the two texts.
  LONG status = 0;
  // The newer conversion works with the row's serving number and the serving, unit and mass unit
  // tables. The older one takes no serving number and reads the change table instead.
  if (KTGetNewFeatures())
    return ItemAmountToGrams(&t.master, &t.own_foods, &t.recipes, &t.servings, &t.units, &t.mass_units, row.SvlNumber,
                             row.ZFKType, row.ZFKProvider, row.ZArt, row.ZGruppe, row.ZIdent, 0, first, second, status);
  return IngredientAmountToGrams(&t.master, &t.changes, &t.own_foods, &t.recipes, row.ZFKType, row.ZFKProvider,
                                 row.ZArt, row.ZGruppe, row.ZIdent, 0, first, second, status);
}

// Both records are opened once, before the loop. If the ingredient table is closed or the range
// cannot be set, the list keeps its header values and has no entries.
void FillIngredients(const CFK& key, GramTables& t, RecipeIngredientList& list) {
  CRezZutRec ingredients;
  CBlsKurzRec search;
  if (!ingredients.IsOpen() || !RangeOverParts(ingredients, ingredients.GetLayoutMode(), RecipeParts(key))) return;
  for (BOOL row = ingredients.First(); row; row = ingredients.Next()) {
    const KeyParts parts{ingredients.ZFKType, ingredients.ZFKProvider, ingredients.ZArt, ingredients.ZGruppe,
                         ingredients.ZIdent};
    CString first, second;
    const double grams = UnitGrams(t, ingredients, first, second);
    // The key is built with layout 2 whatever the table's own layout is, so type and provider are
    // handed over in each case.
    const CFK food = KeyOfColumns(2, ingredients.ZFKType, ingredients.ZFKProvider, ingredients.ZArt,
                                  ingredients.ZGruppe, ingredients.ZIdent);
    list.Entries.Add(NewIngredientEntry(food, ingredients.Sequence, 0, ingredients.Amount,
                                        IngredientName(search, parts), grams, first, second, 0, 0,
                                        ingredients.SvlNumber, ingredients.NameNumber));
  }
}

// The result is never null: a recipe that is not found, or tables that are not ready, give a list
// with its default values and no entries. The header values are read from the cursor where
// FindByParts left it.
RecipeIngredientList* BuildList(const CFK& key) {
  auto list = std::make_unique<RecipeIngredientList>();
  GramTables t;
  const bool ready = t.Ready();
  if (ready && FindByParts(t.recipes, t.recipes.GetLayoutMode(), RecipeParts(key))) {
    list->Key = key;
    list->TotalAmount = t.recipes.TotalAmount;
    list->PortionSize = t.recipes.PortionAmount;
    list->Name = t.recipes.RecipeName;
    list->Description = t.recipes.Text10;
    list->Preparation = t.recipes.Preparation;
    list->Persons = t.recipes.Wert9;
    list->IngredientCount = t.recipes.IngredientCount;
    FillIngredients(key, t, *list);
  }
  // From here the caller owns the list and has to hand it back with kFreeIngredientList.
  return list.release();
}

// The array holds untyped pointers, so each entry is cast and freed one by one before the array is
// emptied and the list itself deleted.
void FreeList(RecipeIngredientList* list) {
  if (!list) return;
  for (int i = 0; i < list->Entries.GetCount(); ++i)
    FreeIngredientEntry(static_cast<IngredientEntry*>(list->Entries.GetAt(i)));
  list->Entries.RemoveAll();
  delete list;
}

}  // namespace

BRUNOK_API RecipeIngredientList* BrunokGetZutListFromRecipe(LONG, const CFK* recipe, RecipeIngredientList* list,
                                                            int type) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<RecipeIngredientList*>(nullptr),
                          [&]() -> RecipeIngredientList* {
                            // One export does both jobs, chosen by type. Building ignores the list
                            // argument, freeing ignores the recipe, and any other type does
                            // nothing and answers null.
                            if (type == kBuildIngredientList) return recipe ? BuildList(*recipe) : nullptr;
                            if (type == kFreeIngredientList) FreeList(list);
                            return nullptr;
                          });
}
