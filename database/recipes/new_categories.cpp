// New categories (providers of clients, plans, recipes or own foods, with the kind record a recipe or
// own-food category needs), new recipe groups and the empty record of a new recipe. The caller always
// names the complete key; nothing here chooses one. The rows of one category or group are written whole.

#include <functional>
#include <initializer_list>

#include "brunok/recipes.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "recipes/category_rows.h"
#include "recipes/ingredient_rows.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kNewCategoryText = 8000029;
constexpr LONG kNewClientCategoryText = 8000030;
constexpr LONG kNewPlanCategoryText = 8000031;
constexpr LONG kNewGroupText = 8000001;
constexpr LONG kNewRecipeText = 8000002;
constexpr LONG kRecipesKindText = 8000004;
constexpr LONG kOwnFoodsKindText = 8000003;

LONG InsertCategory(const KeyParts& parts, LONG name_text) {
  CProviderRec providers(1);
  if (!providers.IsOpen() || FindCategoryRow(providers, parts)) return 0;
  providers.FKType = parts.type;
  providers.FKProvider = parts.provider;
  providers.ProviderName = T(name_text);
  return providers.Insert() ? 1 : 0;
}

LONG InsertKind(const KeyParts& parts, const char* art, LONG name_text) {
  CArtenRec kinds(1);
  if (!kinds.IsOpen() || FindKindRow(kinds, parts, art)) return 1;
  kinds.FKType = parts.type;
  kinds.FKProvider = parts.provider;
  kinds.Art = art;
  kinds.Name = T(name_text);
  kinds.NameGerman = kinds.NameOther = kinds.NameSwedish = "";
  return kinds.Insert() ? 1 : 0;
}

LONG InsertGroup(const KeyParts& parts) {
  CRezGrpRec groups(1);
  CGruppenRec search_groups(1);
  LONG result = 0;
  if (groups.IsOpen() && !FindGroupRow(groups, parts)) {
    groups.FKType = parts.type;
    groups.FKProvider = parts.provider;
    groups.Art = parts.art;
    groups.Gruppe = parts.gruppe;
    groups.GroupName = T(kNewGroupText);
    groups.Mark = "";
    groups.Wert7 = 0;
    result = groups.Insert() ? 1 : 0;
  }
  if (search_groups.IsOpen() && !FindGroupRow(search_groups, parts)) {
    search_groups.FKType = parts.type;
    search_groups.FKProvider = parts.provider;
    search_groups.Art = parts.art;
    search_groups.Gruppe = parts.gruppe;
    search_groups.Name = T(kNewGroupText);
    search_groups.NameGerman = search_groups.NameOther = search_groups.NameSwedish = "";
    result = search_groups.Insert() && result ? 1 : 0;
  } else {
    result = 0;
  }
  return result;
}

// A category with its kind row, or a group in both its tables, as one unit of work: a row that cannot be
// written takes the others back with it.
LONG InWriteUnit(std::initializer_list<LONG> tables, const std::function<LONG()>& insert) {
  CWriteUnit unit(tables);
  if (!unit.IsOpen()) return 0;
  const LONG result = insert();
  return unit.Commit() ? result : 0;
}

LONG NewProviderOrGroup(const CFK& key) {
  const KeyParts parts = RecipeParts(key);
  if (parts.provider.Find(' ') >= 0) return 0;
  const char type = key.GetTypeChar();
  if (type == 'C' || type == 'F')
    return InsertCategory(parts, type == 'C' ? kNewClientCategoryText : kNewPlanCategoryText);
  if (type == 'S') return 0;
  if (parts.gruppe != " ")
    return InWriteUnit({kRecipeGroupTable, kSearchGroupTable}, [&] { return InsertGroup(parts); });
  return InWriteUnit({kCategoryTable, kSearchKindTable}, [&]() -> LONG {
    if (!InsertCategory(parts, kNewCategoryText)) return 0;
    if (type == 'R') return InsertKind(parts, "0", kRecipesKindText);
    if (type == 'X') return InsertKind(parts, "2", kOwnFoodsKindText);
    return 1;
  });
}

LONG NewRecipe(const CFK& key) {
  CRezRezRec recipes(1);
  if (!recipes.IsOpen()) return 0;
  recipes.SetKey(key);
  recipes.RecipeName = T(kNewRecipeText);
  recipes.PortionAmount = 0.0;
  recipes.TotalAmount = 0.0;
  recipes.Wert9 = 1;
  recipes.Text10 = "";
  recipes.Preparation = "";
  recipes.Mark1 = recipes.Mark2 = "+";
  recipes.IngredientCount = 0;
  return recipes.Insert() ? 1 : 0;
}

}  // namespace

BRUNOK_API LONG KLNewProviderOrGroup(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? NewProviderOrGroup(*key) : 0; });
}

BRUNOK_API LONG KLNewRecipe(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? NewRecipe(*key) : 0; });
}
