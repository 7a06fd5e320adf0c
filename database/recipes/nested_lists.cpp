// The flat ingredient lists of one food for the nutrient display, the test whether a food has one, and
// the list of every food of a plan for its shopping list. Each call opens its cursors and closes them.

#include <cstring>
#include <memory>

#include "brunok/recipes.h"
#include "common/lists/shop_list_item.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "recipes/nested_recipes.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kFoodTableIndex = 103004;
constexpr LONG kBreakdown1Index = 103008;
constexpr LONG kBreakdown2Index = 103010;
constexpr LONG kCodeTagText = 600002;
constexpr const char* kIngredientKeyIndex = "AGI_AGI_Index";

// The breakdown files and the food table on their code index; a cursor that cannot be opened or switched
// stays out (counts as empty).
template <typename Rec>
std::unique_ptr<Rec> OpenOnCodeIndex(LONG index_id) {
  // The unique_ptr closes the cursor again when the index switch fails, so callers need to test
  // for null only.
  auto table = std::make_unique<Rec>();
  if (!table->IsOpen() || !table->SwitchIndexById(index_id, kCodeTagText)) return nullptr;
  return table;
}

// Owns the cursors for one call. The breakdown files, food table, search and changes open with the
// object; the recipe pair stays null until OpenRecipes.
struct NestedTables {
  std::unique_ptr<CBlsRezRec> breakdown1 = OpenOnCodeIndex<CBlsRezRec>(kBreakdown1Index);
  std::unique_ptr<CBlkRec> breakdown2 = OpenOnCodeIndex<CBlkRec>(kBreakdown2Index);
  std::unique_ptr<CBlsDatAltRec> food_table = OpenOnCodeIndex<CBlsDatAltRec>(kFoodTableIndex);
  CBlsKurzRec search;
  CBlsAendRec changes;
  std::unique_ptr<CRezRezRec> recipes;
  std::unique_ptr<CRezZutRec> ingredients;

  void OpenRecipes(bool by_ingredient_key) {
    recipes = std::make_unique<CRezRezRec>();
    ingredients = std::make_unique<CRezZutRec>();
    // Without this switch the ingredients keep the index they were opened with, which the unmerged
    // lists use.
    if (by_ingredient_key && ingredients->IsOpen()) ingredients->SwitchIndex(kIngredientKeyIndex, nullptr);
  }
  // Copies bare pointers, so it has to follow OpenRecipes, or the context would get null recipe
  // cursors; this object must also live as long as the expansion runs.
  void Into(NestedListContext& x) {
    x.breakdown1 = breakdown1.get();
    x.breakdown2 = breakdown2.get();
    x.food_table = food_table.get();
    x.search = &search;
    x.changes = &changes;
    x.recipes = recipes.get();
    x.ingredients = ingredients.get();
  }
};

// Accepts codes beginning with 0, X or Y. The result of the expansion is not used: after a nesting
// stop the lines added so far still count, as do lines the list already held.
LONG GetXYIngredientsList(const CFK& key, CPointerArray& list, LONG value) {
  const char first = FirstOfCode(key);
  if (first != '0' && first != 'X' && first != 'Y') return 0;
  NestedListContext x;
  x.merge = 1;
  x.recipe_mode = value;
  x.composite_mode = value;
  NestedTables tables;
  if (IsRecipeCode(key)) {
    // Values 0 and 1 keep every line in the order of expansion, which the marker lines of mode 1
    // depend on; merging would sort them apart.
    if (value == 0 || value == 1) x.merge = 0;
    tables.OpenRecipes(x.merge != 0);
    tables.Into(x);
    ExpandRecipe(key, 1.0, list, x);
  } else {
    tables.Into(x);
    LONG added = 0;
    ExpandCompositeFood(key, 1.0, list, x, added);
  }
  return list.GetCount() > 0 ? 1 : 0;
}

// Takes the code by value because MapFoodTableCode may replace it; the range is then set on the
// code that was really found. Just the file under test is passed as target, so a related code in
// the other file does not count here.
bool HasBreakdown(CBDETCursor* table, CString code, NestedTables& tables, bool first_file) {
  if (!table) return false;
  const bool found = table->FindKey1(code.c_str()) ||
                     MapFoodTableCode(code, tables.food_table.get(), first_file ? tables.breakdown1.get() : nullptr,
                                      first_file ? nullptr : tables.breakdown2.get());
  return found && table->SetRange1(code.c_str(), code.c_str());
}

LONG TestXYIngredientsList(const CFK& key) {
  if (IsCompositeFood(key)) {
    NestedTables tables;
    const CString code = PartsOf(key).Code();
    return HasBreakdown(tables.breakdown1.get(), code, tables, true) ||
                   HasBreakdown(tables.breakdown2.get(), code, tables, false)
               ? 1
               : 0;
  }
  // A code beginning with 0 is answered from the key alone, without looking for ingredient rows.
  return FirstOfCode(key) == '0' ? 1 : 0;
}

void FreeLines(CPointerArray* list) {
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<ShopListItem*>(list->GetAt(i));
  delete list;
}

}  // namespace

// Runs one context over all items, so a food that occurs in several recipes or items ends up in
// one line. The return value is the length of the whole list, earlier lines included.
LONG ExpandPlanIngredients(PlanItemWalk& plan, CPointerArray& list, LONG include_empty, LONG composite_mode) {
  NestedTables tables;
  tables.OpenRecipes(true);
  CBlsDatRec portions;
  const char* gp[] = {"GP"};
  const bool with_portions =
      portions.IsOpen() && portions.SwitchIndexById(kFoodTableIndex, kCodeTagText) && portions.SelectDataFields(1, gp);
  NestedListContext x;
  x.merge = 1;
  x.recipe_mode = 2;
  x.composite_mode = composite_mode;
  tables.Into(x);
  PlanFoodItem item;
  for (bool more = plan.First(item); more; more = plan.Next(item)) {
    if (item.kind != 2) continue;
    // Set anew for each item: an expansion that hit the limit leaves recipe_depth raised, and
    // expansions empty the name.
    x.recipe_depth = x.composite_counter = 0;
    x.name_override = item.alternative_name;
    const CString code = PartsOf(item.key).Code();
    // GP is the single field selected, hence index 0; a food that is not found gets 0.
    x.default_portion = with_portions && portions.FindKey1(code.c_str()) ? portions.GetDataFieldValue(0) : 0.0;
    x.portion_override = item.portion;
    // Written as a negation so that zero and negative amounts are both skipped.
    if (!include_empty && !(item.amount > 0)) continue;
    const char type = item.key.GetTypeChar();
    // Narrower than IsRecipeCode: a type B key with a code beginning with 0 is listed as a plain
    // food.
    if (type == 'R' || (type == 'b' && item.key.GetArtChar() == '0')) {
      ExpandRecipe(item.key, item.amount, list, x);
    } else if (IsCompositeFood(item.key) && (composite_mode == 1 || composite_mode == 2)) {
      LONG added = 0;
      ExpandCompositeFood(item.key, item.amount, list, x, added);
      // Merged ingredients are counted too, so 0 really means that the breakdown gave nothing, not
      // that its lines joined existing ones.
      if (added == 0) {
        // The food stands for itself, under the name the plan gives it.
        x.name_override = item.alternative_name;
        // The name had to be restored because the expansion empties it even when its rows come to
        // nothing, for example with amount 0 and relative amounts.
        AddIngredientLine(list, item.key, item.amount, x);
      }
    } else {
      AddIngredientLine(list, item.key, item.amount, x);
    }
  }
  // Needed after the loop, since AddIngredientLine sorts before it appends and leaves the newest
  // line at the end.
  SortByKeyText(list);
  return list.GetCount();
}

// Takes over the caller's list: when nothing is listed, or the key is null, a list passed in is
// deleted with its lines and null is returned. Callers must go on with the returned pointer only.
// A null key without a list gives a new empty one.
BRUNOK_API CPointerArray* KLGetXYIngredientsList(const CFK* key, CPointerArray* list, LONG value) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    if (!key) {
      if (!list) return new CPointerArray;
      FreeLines(list);
      return nullptr;
    }
    CPointerArray* filled = list ? list : new CPointerArray;
    if (GetXYIngredientsList(*key, *filled, value)) return filled;
    FreeLines(filled);
    return nullptr;
  });
}

BRUNOK_API LONG KLTestXYIngredientsList(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? TestXYIngredientsList(*key) : 0; });
}
