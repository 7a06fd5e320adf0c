/*
 * Walks the recipe groups, the recipes of each group and the ingredient rows of each recipe, and
 * stores on recipes and groups whether anything lies beneath them. The cursor of each lower level
 * is narrowed by a range built from the current row above it. One RecipeProgress is shared by all
 * levels: its total grows as rows are found, and its stopped flag ends both loops. A stopped run
 * returns 0 just like a finished one, so the caller has to look at stopped as well.
 */
#include "search/recipe_marks.h"

#include <string>

#include "core/module_tag.h"
#include "core/work_stop.h"
#include "progress/progress.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"

namespace {

constexpr long kBarThreshold = 128;

template <typename Rec>
bool DeletePlaceholders(Rec& rec) {
  // Each deletion is followed by a new search until no such row is left. A failed deletion must
  // leave the loop, or the same row would be found again without end.
  while (rec.FindKey1("-"))
    if (!rec.Delete()) return false;
  return true;
}

// The group's recipes: by "0" and the group in the older layout, by the group's four key columns else.
bool RecipesOfGroup(CRezRezRec& recipes, const CRezGrpRec& group) {
  // The last key column is passed twice, as both ends of the range, so only rows of this very
  // group remain.
  if (recipes.GetLayoutMode() == 2)
    return recipes.SetRange4(group.FKType.c_str(), group.FKProvider.c_str(), group.Art.c_str(), group.Gruppe.c_str(),
                             group.Gruppe.c_str());
  return recipes.SetRange2("0", group.Gruppe.c_str(), group.Gruppe.c_str());
}

bool IngredientsOfRecipe(CRezZutRec& ingredients, const CRezGrpRec& group, const CRezRezRec& recipe) {
  // The ingredient table is asked for its own layout, which need not be that of the recipe table.
  if (ingredients.GetLayoutMode() == 2)
    return ingredients.SetRange5(group.FKType.c_str(), group.FKProvider.c_str(), group.Art.c_str(),
                                 recipe.Gruppe.c_str(), recipe.Ident.c_str(), recipe.Ident.c_str());
  return ingredients.SetRange3("0", recipe.Gruppe.c_str(), recipe.Ident.c_str(), recipe.Ident.c_str());
}

}  // namespace

std::string KeyColumnsText(std::initializer_list<const CString*> columns) {
  std::string text;
  // The blank is added only once there is text, so empty leading columns leave no gap: "", "",
  // "0", "12" give "0 12".
  for (const CString* c : columns) text += std::string(text.empty() ? "" : " ") + c->c_str();
  return text;
}

void RecipeProgress::Add(long count) {
  total += count;
  // The total adds up over calls, so the bar can open late: 100 groups open none, and 40 recipes
  // more make 140 and do.
  if (!bar_open && total > kBarThreshold) {
    KDProgressBarInit(owner, 0, T(title), "");
    bar_open = true;
  }
}

void RecipeProgress::Step(const char* action, const char* columns) {
  // Steps count even without a bar, so one that opens late starts at the true share. The
  // percentage can fall when rows are added: step 50 of 150 shows 33, step 51 of 200 shows 25.
  ++step;
  if (bar_open && total > 0 &&
      StopAsked(KDProgressBarSet(static_cast<LONG>(step * 100 / total), (std::string(action) + columns).c_str())))
    stopped = true;
}

RecipeProgress::~RecipeProgress() {
  // Closing the bar here covers the early error returns of the workers too.
  if (bar_open) KDProgressBarDestroy();
}

LONG DelRezFromRez(CRezGrpRec& groups, CRezRezRec& recipes, CRezZutRec& ingredients) {
  J(kBrunokModule, "DelRezFromRez");
  if (!DeletePlaceholders(ingredients)) return 8002;
  if (!DeletePlaceholders(recipes)) return 8005;
  if (!DeletePlaceholders(groups)) return 8008;
  return 0;
}

LONG PrepareRez(RecipeProgress& progress, CRezGrpRec& groups, CRezRezRec& recipes, CRezZutRec& ingredients) {
  J(kBrunokModule, "PrepareRez");
  // A range left on the cursor would hide groups from the walk.
  if (!groups.ResetRange()) return 8011;
  if (groups.IsEmpty()) return 0;
  progress.Add(groups.GetRecordCount());
  if (!groups.First()) return 8012;
  // Next reloads the members of groups, so a group's mark has to be stored before the loop moves
  // on.
  for (BOOL group_more = 1; group_more && !progress.stopped; group_more = groups.Next()) {
    if (!RecipesOfGroup(recipes, groups)) return 8014;
    progress.Step("Bearbeite Gruppe ",
                  KeyColumnsText({&groups.FKType, &groups.FKProvider, &groups.Art, &groups.Gruppe}).c_str());
    bool any_recipe = false, any_ingredient = false;
    if (!recipes.IsEmpty()) {
      any_recipe = true;
      progress.Add(recipes.GetRecordCount());
      if (!recipes.First()) return 8013;
      for (BOOL more = 1; more && !progress.stopped; more = recipes.Next()) {
        if (!IngredientsOfRecipe(ingredients, groups, recipes)) return 8015;
        // The count covers just this recipe, because the range was set right before.
        const LONG count = ingredients.IsEmpty() ? 0 : ingredients.GetRecordCount();
        recipes.IngredientCount = static_cast<SHORT>(count);
        recipes.Mark1 = recipes.Mark2 = count == 0 ? "+" : "";
        any_ingredient = any_ingredient || count > 0;
        if (!recipes.Modify()) return 8016;
        progress.Step("Bearbeite Rezept ", KeyColumnsText({&recipes.FKType, &recipes.FKProvider, &recipes.Art,
                                                           &recipes.Gruppe, &recipes.Ident})
                                               .c_str());
      }
    }
    // Ingredient counts of 0, 0 and 4 leave the mark empty, while 0, 0 and 0 give "*". After a
    // stop the mark rests only on the recipes seen so far and is stored nevertheless.
    groups.Mark = !any_recipe ? "+" : !any_ingredient ? "*" : "";
    if (!groups.Modify()) return 8017;
  }
  return 0;
}
