// One ingredient of one recipe as the ingredient dialog shows it: the food's names and portions, the
// user's changes and the weight of one unit; the check of the graphics table's layout at the first start.

#include <memory>

#include "brunok/recipes.h"
#include "brunok/startup.h"
#include "clients/gram_tables.h"
#include "clients/item_grams.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "plans/plan_item_tests.h"
#include "recipes/category_rows.h"
#include "recipes/recipe_services.h"
#include "win/export_guard.h"

namespace {

// Portion given when the food's own record can't be found or its type is not B, R or X.
constexpr double kMissingPortion = 0.1;
constexpr const char* kIngredientKeyIndex = "AGI_AGI_Index";

// The key has ten parts, five for the recipe followed by five for the ingredient, so the index
// over both must be active before the search.
bool FindIngredientRow(CRezZutRec& row, const KeyParts& r, const KeyParts& i) {
  return row.IsOpen() && row.SwitchIndex(kIngredientKeyIndex, nullptr) &&
         row.FindKey10(r.type.c_str(), r.provider.c_str(), r.art.c_str(), r.gruppe.c_str(), r.ident.c_str(),
                       i.type.c_str(), i.provider.c_str(), i.art.c_str(), i.gruppe.c_str(), i.ident.c_str());
}

// The food's own name and portion by its type letter.
void FoodNameAndPortion(GramTables& t, const KeyParts& food, SingleRecipePos& pos) {
  // The portion and the name for a missing food are set first and replaced only on a hit. A recipe
  // that no longer exists thus shows "kein Rezeptname" with a portion of 0.1.
  pos.FoodPortion = kMissingPortion;
  const char type = food.type.IsEmpty() ? '\0' : food.type[0];
  if (type == 'B') {
    pos.Name = "kein BLS-Name";
    if (t.master.FindKey1(food.Code().c_str())) {
      pos.Name = t.master.Name;
      pos.FoodPortion = t.master.GetDataFieldValue(0);
    }
  } else if (type == 'R') {
    pos.Name = "kein Rezeptname";
    if (FindByParts(t.recipes, t.recipes.GetLayoutMode(), food)) {
      pos.Name = t.recipes.RecipeName;
      pos.FoodPortion = t.recipes.PortionAmount;
    }
  } else if (type == 'X') {
    pos.Name = "kein BLS-Erweiterungsname";
    if (FindExtension(t.own_foods, food)) {
      pos.Name = t.own_foods.FoodName;
      pos.FoodPortion = t.own_foods.PortionAmount;
    }
  } else {
    pos.Name = "n.n.";
  }
}

// Returns null when the recipe, the ingredient row or one of the tables isn't available. Otherwise
// the caller owns the result and gives it back through KLDeleteSingleRecipePos.
SingleRecipePos* GetSingleRecipePos(const CFK& recipe, const CFK& ingredient) {
  const KeyParts r = RecipeParts(recipe);
  {
    // Only asks whether the recipe exists. The block ends this record before GramTables brings its
    // own one for recipes.
    CRezRezRec recipes;
    if (!recipes.IsOpen() || !FindByParts(recipes, recipes.GetLayoutMode(), r)) return nullptr;
  }
  CRezZutRec row;
  if (!FindIngredientRow(row, r, PartsOf(ingredient))) return nullptr;
  GramTables t;
  if (!t.Ready()) return nullptr;
  auto pos = std::make_unique<SingleRecipePos>();
  // From here on the food is identified by the columns of the row that was found, not by the key
  // passed in.
  const KeyParts food{row.ZFKType, row.ZFKProvider, row.ZArt, row.ZGruppe, row.ZIdent};
  pos->Key = KeyOfColumns(2, row.ZFKType, row.ZFKProvider, row.ZArt, row.ZGruppe, row.ZIdent);
  pos->Amount = row.Amount;
  pos->RowValue17 = row.SvlNumber;
  pos->RowValue18 = row.NameNumber;
  pos->Order = row.Sequence;
  LONG status = 0;
  // Besides the weight, this call fills both unit names of the position, so it is needed even when
  // the user's change supplies the unit weight below.
  const double grams =
      IngredientAmountToGrams(&t.master, &t.changes, &t.own_foods, &t.recipes, food.type, food.provider, food.art,
                              food.gruppe, food.ident, 0, pos->FirstUnitName, pos->SecondUnitName, status);
  LONG portion_changed = 0;
  double changed_portion = 0;
  // A change row sets the unit weight to its portion whether or not the portion is flagged as
  // changed; without such a row the computed grams are used.
  if (FindByParts(t.changes, t.changes.GetLayoutMode(), food)) {
    pos->ChangedName = t.changes.UserName;
    pos->NameFlag = t.changes.NameChanged;
    portion_changed = t.changes.PortionChanged;
    pos->ChangeValue = t.changes.ThirdFlag;
    changed_portion = t.changes.PortionAmount;
    pos->ChangedValue = t.changes.ThirdValue;
    pos->UnitWeight = changed_portion;
  } else {
    pos->UnitWeight = grams;
  }
  // Must run before the next step, which falls back on the FoodPortion set here. With an own
  // portion of 100 and a changed one of 80, the portion in use is 80 if the change is flagged,
  // else 100.
  FoodNameAndPortion(t, food, *pos);
  pos->PortionInUse = portion_changed ? changed_portion : pos->FoodPortion;
  return pos.release();
}

}  // namespace

LONG CheckGrafikLayout() {
  // Five fields or fewer lead to the reset, six or more return 0, as does a table that can't be
  // opened.
  constexpr SHORT kShortLayoutFields = 5;
  {
    CGrafikRec pictures;
    if (!pictures.IsOpen() || pictures.FieldCount() > kShortLayoutFields) return 0;
  }
  // The block above has ended the record on the graphics table by now, so it isn't held open here
  // while the folders are reset.
  Brunok_SerClearDatabase(0, nullptr);
  Brunok_SerClearDatabase(3, nullptr);
  return 1;
}

BRUNOK_API SingleRecipePos* KLGetSingleRecipePos(const CFK* recipe, const CFK* ingredient) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<SingleRecipePos*>(nullptr), [&]() -> SingleRecipePos* {
    return recipe && ingredient ? GetSingleRecipePos(*recipe, *ingredient) : nullptr;
  });
}

BRUNOK_API void KLDeleteSingleRecipePos(SingleRecipePos* position) {
  win::GuardExport(kBrunokModule, __func__, 0, [&] {
    // Deleting null does nothing, so the null that a failed lookup returns may be passed on here.
    delete position;
    return 0;
  });
}

BRUNOK_API LONG BrunokGetSitzungAssumeRecAndExtInMenus() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return CountSessionWorkSteps(); });
}
