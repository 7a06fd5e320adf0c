// Whether a recipe exists, and how many recipes, own foods or sessions lie at each level of a key, for
// the numbers beside the category trees of the forms. A level whose range cannot be set leaves its out
// value as the caller preset it.

#include "brunok/recipes.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "recipes/category_rows.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "win/export_guard.h"

namespace {

// Counts the range just set into the out value; the range's own success is the result.
BOOL CountRange(CBDETCursor& table, BOOL range_set, int* out) {
  // Reads the record count of the range in force, so it has to run before the next range is set. A
  // null out value is skipped, and the range's success is returned all the same.
  if (range_set && out) *out = table.GetRecordCount();
  return range_set;
}

// Holds the key's parts as strings of its own, so the c_str pointers stay valid through all the
// range calls of one count.
struct LevelTexts {
  CString type, provider, art, gruppe;
  explicit LevelTexts(const CFK& key)
      : type(CString(key.GetTypeChar())), provider(key.GetProvider()), art(key.GetArt()), gruppe(key.GetGruppe()) {}
};

// Sets three ranges on one cursor, from the type down to the group. Only the success of the
// narrowest is returned, so a failure at an upper level shows solely in its untouched out value.
LONG RecipeNumbers(const CFK& key, int* by_type, int* by_provider, int* by_group) {
  CRezRezRec recipes;
  if (!recipes.IsOpen()) return 0;
  const LevelTexts t(key);
  CountRange(recipes, recipes.SetRange1(t.type.c_str(), t.type.c_str()), by_type);
  CountRange(recipes, recipes.SetRange2(t.type.c_str(), t.provider.c_str(), t.provider.c_str()), by_provider);
  // Art is fixed and Gruppe serves as lower and upper bound, so exactly one group is counted.
  return CountRange(
      recipes,
      recipes.SetRangeOnKeys5(t.type.c_str(), t.provider.c_str(), t.art.c_str(), t.gruppe.c_str(), t.gruppe.c_str()),
      by_group);
}

// Own foods are counted at two levels only, and the result is that of the provider range.
LONG OwnFoodNumbers(const CFK& key, int* by_type, int* by_provider) {
  CBlsExtSRec foods;
  if (!foods.IsOpen()) return 0;
  const LevelTexts t(key);
  CountRange(foods, foods.SetRange1(t.type.c_str(), t.type.c_str()), by_type);
  return CountRange(foods, foods.SetRange2(t.type.c_str(), t.provider.c_str(), t.provider.c_str()), by_provider);
}

LONG SessionNumbers(const CFK& key, int* by_type, int* by_provider, int* by_client) {
  CSitzungRec sessions;
  if (!sessions.IsOpen()) return 0;
  const LevelTexts t(key);
  // The third level takes the versioned ident as its bound, so all sessions stored under that
  // client text are counted together.
  const CString client = key.GetVersionedIdent();
  CountRange(sessions, sessions.SetRange1(t.type.c_str(), t.type.c_str()), by_type);
  CountRange(sessions, sessions.SetRange2(t.type.c_str(), t.provider.c_str(), t.provider.c_str()), by_provider);
  return CountRange(sessions, sessions.SetRange3(t.type.c_str(), t.provider.c_str(), client.c_str(), client.c_str()),
                    by_client);
}

LONG RecipeExists(const CFK& key) {
  CRezRezRec recipes;
  if (!recipes.IsOpen()) return 0;
  // The search follows the table's layout mode, so both key layouts are served.
  return FindByParts(recipes, recipes.GetLayoutMode(), RecipeParts(key)) ? 1 : 0;
}

}  // namespace

// A null key answers 0, just like a recipe that is not there or a table that does not open.
BRUNOK_API LONG BrunokDoesRecipeExist(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? RecipeExists(*key) : 0; });
}

// With a null key or a closed table none of the counts is written, so callers should preset them.
BRUNOK_API LONG BrunokGetRecipeNumbers(const CFK* key, int* by_type, int* by_provider, int* by_group) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? RecipeNumbers(*key, by_type, by_provider, by_group) : 0; });
}

BRUNOK_API LONG BrunokGetBLSExtNumbers(const CFK* key, int* by_type, int* by_provider) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? OwnFoodNumbers(*key, by_type, by_provider) : 0; });
}

// The result tells whether the client range could be set, not whether it holds sessions: an empty
// range gives 1 and a count of 0.
BRUNOK_API LONG BrunokGetClientMenuNumbers(const CFK* key, int* by_type, int* by_provider, int* by_client) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? SessionNumbers(*key, by_type, by_provider, by_client) : 0; });
}
