/*
 * Gathers the recipes that a plan uses into one list of ShopListItem entries keyed by recipe. The
 * plan walk hands each recipe line first to a recursive search for recipes nested in it and then
 * adds the line's own recipe; both paths end in AddRecipeUse, which merges repeated recipes into
 * one entry. That function sorts the list by key for its search, so the order of discovery
 * survives only in the sequence numbers drawn from a shared counter, and a last sort by them
 * restores it.
 */
#include "recipes/plan_recipes.h"

#include <algorithm>
#include <vector>

#include "common/lists/shop_list_item.h"
#include "nutrients/food_keys.h"
#include "recipes/category_rows.h"
#include "recipes/nested_recipes.h"
#include "recipes/portion_tables.h"
#include "records/recipe_recs.h"

namespace {

int CompareSequence(void* a, void* b) {
  const LONG x = static_cast<ShopListItem*>(a)->m_sequence, y = static_cast<ShopListItem*>(b)->m_sequence;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Must order keys exactly as the sort in AddRecipeUse does, or the binary search would miss
// entries that are present.
int CompareLineToKey(void* line, void* key) {
  return CompareKeyTexts(static_cast<ShopListItem*>(line)->m_key, *static_cast<const CFK*>(key));
}

struct NestedRow {
  CFK recipe;
  double amount = 0;
};

// The recipe rows of a recipe, read before any is entered: entering one moves the cursor.
bool NestedRows(CRezZutRec& ingredients, const CFK& recipe, std::vector<NestedRow>& rows) {
  if (!RangeOverParts(ingredients, ingredients.GetLayoutMode(), RecipeParts(recipe))) return false;
  for (BOOL row = ingredients.First(); row; row = ingredients.Next()) {
    const CFK key = KeyOfRow(ingredients.ZFKType, ingredients.ZFKProvider, ingredients.ZArt, ingredients.ZGruppe,
                             ingredients.ZIdent);
    // Other ingredient rows are left out, so a recipe without nested recipes gives an empty vector
    // and still counts as read.
    if (key.GetTypeChar() == 'R' || IsRecipeCode(key)) rows.push_back({key, ingredients.Amount});
  }
  return true;
}

// Walks depth first and enters a recipe's nested ones before the recipe itself. The path holds
// only the ancestors of the current recipe. Results of the inner calls are dropped: an unreadable
// nested recipe loses its own branch, while the outer call still returns 1.
LONG Collect(const CFK& recipe, double amount, LONG& counter, CPointerArray& list, CRezZutRec& ingredients,
             CRezRezRec& recipes, std::vector<CFK>& path) {
  std::vector<NestedRow> rows;
  if (!NestedRows(ingredients, recipe, rows)) return 0;
  if (rows.empty()) return 1;
  // The values are copied out before the loop because the inner calls move the same recipes
  // cursor.
  const bool found = FindByParts(recipes, recipes.GetLayoutMode(), RecipeParts(recipe));
  const double persons = found ? recipes.Wert9 : 0, portion = found ? recipes.PortionAmount : 0;
  const CString name = found ? recipes.RecipeName : CString();
  path.push_back(recipe);
  for (const NestedRow& row : rows) {
    // A row of a recipe without persons or portion amount keeps its own amount.
    double a = row.amount;
    // A row of 600 in a recipe for 4 persons gives 150 each; with 300 wanted and a portion of 150
    // that is doubled to 300.
    if (found && persons != 0 && portion != 0) a = a / persons * (amount / portion);
    // A recipe already on the path is not entered again, which ends cycles, but its use is still
    // recorded below.
    const bool on_path = std::find(path.begin(), path.end(), row.recipe) != path.end();
    if (!on_path && static_cast<LONG>(path.size()) < kNestingLimit)
      Collect(row.recipe, a, counter, list, ingredients, recipes, path);
    RecipeUse use;
    use.amount = a;
    if (found) {
      use.portion = persons != 0 ? row.amount / persons : row.amount;
      use.text = "in " + name;
    }
    AddRecipeUse(row.recipe, use, counter, list, &recipe);
  }
  path.pop_back();
  return 1;
}

}  // namespace

void AddRecipeUse(const CFK& recipe, const RecipeUse& use, LONG& counter, CPointerArray& list, const CFK* user) {
  // New entries are appended at the end, so the list has to be sorted again before each search.
  list.ShellSort([](void* a, void* b) {
    return CompareKeyTexts(static_cast<ShopListItem*>(a)->m_key, static_cast<ShopListItem*>(b)->m_key);
  });
  const INT_PTR at = list.BinarySearch(CompareLineToKey, const_cast<CFK*>(&recipe));
  ShopListItem* entry = at >= 0 ? static_cast<ShopListItem*>(list.GetAt(at)) : nullptr;
  if (entry) {
    ++entry->m_count;
    entry->m_total += use.value;
    entry->m_amount += use.amount;
    // A second use clears the single portion size; the usage record keeps the range instead, for
    // portions 150 and 200 a minimum of 150, a maximum of 200 and a sum of 350.
    entry->m_portion = 0;
  } else {
    entry = new ShopListItem();
    entry->m_key = recipe;
    entry->m_sequence = counter;
    entry->m_count = 1;
    entry->m_total = use.value;
    entry->m_amount = use.amount;
    entry->m_second_amount = 0;
    entry->m_portion = use.portion;
  }
  if (user) {
    if (!entry->m_usage) {
      entry->m_usage = new ShopListUsage();
      entry->m_usage->m_minimum = entry->m_usage->m_maximum = use.portion;
    }
    ShopListUsage& usage = *entry->m_usage;
    auto* line = new ShopListUse{*user, use.text, use.value, 1, use.portion, use.amount};
    usage.m_minimum = std::min(usage.m_minimum, use.portion);
    usage.m_maximum = std::max(usage.m_maximum, use.portion);
    usage.m_sum += use.portion;
    usage.m_uses.Add(line);
  }
  if (at < 0) list.Add(entry);
  // Merged uses advance the counter too, so sequence numbers may have gaps and an entry keeps the
  // place of its first use.
  ++counter;
}

LONG CollectNestedRecipes(const CFK& recipe, double amount, LONG& counter, CPointerArray& list, CRezZutRec& ingredients,
                          CRezRezRec& recipes) {
  std::vector<CFK> path;
  return Collect(recipe, amount, counter, list, ingredients, recipes, path);
}

LONG ListPlanRecipes(PlanItemWalk& plan, CPointerArray& list, const CFK& plan_key) {
  CRezZutRec ingredients(0);
  CRezRezRec recipes(0);
  LONG counter = 0;
  PlanFoodItem item;
  for (bool more = plan.First(item); more; more = plan.Next(item)) {
    if (item.kind != 2) continue;
    const char type = item.key.GetTypeChar();
    if (!(type == 'R' || (type == 'b' && item.key.GetArtChar() == '0'))) continue;
    // When either table is not open only the nested recipes are missing; the plan's own lines are
    // still listed.
    if (ingredients.IsOpen() && recipes.IsOpen())
      CollectNestedRecipes(item.key, item.amount, counter, list, ingredients, recipes);
    RecipeUse use;
    use.value = item.number;
    use.portion = item.portion > 0 ? item.portion : item.default_portion;
    use.amount = item.amount;
    use.text = item.alternative_name.IsEmpty() ? item.name : item.alternative_name;
    AddRecipeUse(item.key, use, counter, list, &plan_key);
  }
  list.ShellSort(CompareSequence);
  return list.GetCount();
}
