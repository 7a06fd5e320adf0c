// New names of categories, recipe groups and recipes, and the description and preparation text of a
// recipe. A rename refreshes the key's search entry whatever it achieved.

#include "brunok/recipes.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "recipes/category_rows.h"
#include "recipes/ingredient_rows.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search/search_entry.h"
#include "win/export_guard.h"

LONG RenameCategory(const KeyParts& parts, const CString& name) {
  CProviderRec providers(1);
  if (!FindCategoryRow(providers, parts)) return 0;
  providers.ProviderName = name;
  return providers.Modify() ? 1 : 0;
}

namespace {

constexpr LONG kTextsNotWritten = 3001;

bool IsSet(const CString& part) { return !part.IsEmpty() && part[0] != ' ' && part[0] != '_'; }

// A group missing from the search groups keeps the result of the recipe groups. Both rows take the name
// as one unit of work: one that cannot be written leaves the other with its old name.
LONG RenameGroup(const KeyParts& parts, const CString& name) {
  CWriteUnit unit({kRecipeGroupTable, kSearchGroupTable});
  if (!unit.IsOpen()) return 0;
  LONG result = 0;
  {
    CRezGrpRec groups(1);
    CGruppenRec search_groups(1);
    if (!FindGroupRow(groups, parts)) return 0;
    groups.GroupName = name;
    if (!groups.Modify()) return 0;
    result = 1;
    if (FindGroupRow(search_groups, parts)) {
      search_groups.Name = name;
      result = search_groups.Modify() ? 1 : 0;
    }
  }
  return result && unit.Commit() ? 1 : 0;
}

LONG RenameRecipe(const KeyParts& parts, const CString& name) {
  CRezRezRec recipes(1);
  if (!recipes.IsOpen() || !FindByParts(recipes, recipes.GetLayoutMode(), parts)) return 0;
  recipes.RecipeName = name;
  return recipes.Modify() ? 1 : 0;
}

LONG RenameRecipeItem(const CFK& key, const CString& name) {
  const KeyParts parts = RecipeParts(key);
  LONG result = 0;
  if (IsSet(parts.ident))
    result = RenameRecipe(parts, name);
  else if (IsSet(parts.art) || IsSet(parts.gruppe))
    result = RenameGroup(parts, name);
  else
    result = RenameCategory(parts, name);
  RefreshSearchEntry(&key, 0);
  return result;
}

LONG SetRecipeTexts(const CFK& key, const char* description, const char* preparation) {
  if (!description && !preparation) return 0;
  CRezRezRec recipes(1);
  if (!recipes.IsOpen() || !FindByParts(recipes, recipes.GetLayoutMode(), RecipeParts(key))) return 0;
  if (description) recipes.Text10 = description;
  if (preparation) recipes.Preparation = preparation;
  return recipes.Modify() ? 0 : kTextsNotWritten;
}

}  // namespace

BRUNOK_API LONG BrunokRecipeChangeName(const CFK* key, const CString* name) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key && name ? RenameRecipeItem(*key, *name) : 0; });
}

BRUNOK_API LONG BrunokRecipeTexteAendern(const CFK* key, const char* description, const char* preparation) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return key ? SetRecipeTexts(*key, description, preparation) : -1; });
}
