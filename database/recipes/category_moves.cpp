/*
 * Moves a category or a group by rewriting the key columns of its records, and counts and lists
 * the recipes concerned. ChangeProviderOrGroup picks the path: client and plan rows are rewritten
 * in place table by table, while recipe groups and own foods are first listed through reading
 * cursors and then moved key by key. For recipe and own-food categories MoveCategoryRecords runs
 * last, and only after a nonzero result. One flag, position and total pass through the nested
 * moves, so that a single bar counts the whole operation.
 */
#include "recipes/category_moves.h"

#include "brunok/key_maintenance.h"
#include "brunok/recipe_editing.h"
#include "clients/client_operations.h"
#include "clients/client_rows.h"
#include "core/module_tag.h"
#include "core/rename_progress.h"
#include "nutrients/food_keys.h"
#include "plans/plan_item_cache.h"
#include "progress/progress.h"
#include "recipes/category_rows.h"
#include "recipes/recipe_moves.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "win/export_guard.h"

namespace {

constexpr const char* kRenaming = "Umbenennen: ";
constexpr const char* kCategoryTitle = "Kategorie umbenennen";

// Both a blank and an underscore stand for a part the key leaves open.
bool IsGiven(const CString& part) { return !part.IsEmpty() && part != " " && part != "_"; }

// A progress bar opened here, closed when the operation ends.
class OwnBar {
 public:
  void Open(HWND window, const char* title, const char* label) {
    KDProgressBarInit(window, 0, title, label);
    open_ = true;
  }
  // Runs on each way out, so a bar opened before an early return does not stay on the screen.
  ~OwnBar() {
    if (open_) KDProgressBarDestroy();
  }

 private:
  bool open_ = false;
};

CFK GroupKey(char type, const CString& provider, const CString& art, const CString& gruppe) {
  CFK key;
  // Five blanks fill the place of the recipe's ident, positions 10 to 14 of the key text;
  // CollectGroupRecipes takes a blank at position 10 for a group.
  key.SetParts(type, provider.c_str(), (art + gruppe + "     ").c_str(), "    ");
  return key;
}

// ---- client and plan categories ----

LONG CountCategoryRows(CBDETCursor&& rows, const CString& type, const CString& provider) {
  if (!rows.IsOpen() || !rows.SetRange2(type.c_str(), provider.c_str(), provider.c_str())) return 0;
  return rows.GetRecordCount();
}

// Gives the records of the category the other type and provider, the last one first: each rewritten
// record leaves the range. Stops at the first failed modify; the last modify's result, else the one given.
template <typename Rec>
LONG MoveCategoryRows(const ClientParts& from, const ClientParts& to, ClientSteps* steps, LONG last) {
  Rec rows(1);
  if (!rows.IsOpen() || !rows.SetRange2(from.type.c_str(), from.provider.c_str(), from.provider.c_str())) return last;
  while (!rows.IsEmpty() && rows.Last()) {
    ClientParts old_owner = from, new_owner = to;
    old_owner.number = new_owner.number = NumberOf(rows);
    const CString session = SessionOf(rows);
    SetOwner(rows, new_owner);
    last = rows.Modify();
    if (!last) break;
    if (steps) {
      const CFK target = new_owner.SessionKey(session);
      steps->Step(kRenaming, old_owner.SessionKey(session), &target);
    }
  }
  return last;
}

LONG MoveClientCategory(HWND window, const CFK& old_key, const CFK& new_key) {
  const ClientParts from = ClientParts::Of(old_key), to = ClientParts::Of(new_key);
  // The plan-item cache names sessions by key: its waiting changes go to the plans before they move.
  plan_cache::Delete();
  ClientSteps steps;
  // One step for each record to be rewritten; measured values are moved without steps and are not
  // counted. With 20 records there is no bar, with 21 there is.
  steps.total = CountCategoryRows(CVerzehrRec(0), from.type, from.provider) +
                CountCategoryRows(CSitzungRec(0), from.type, from.provider) +
                CountCategoryRows(CKundeRec(0), from.type, from.provider);
  LastProgressPercent() = -1;
  OwnBar bar;
  if (steps.total > 20) {
    bar.Open(window, kCategoryTitle, old_key.GetTypeChar() == 'F' ? "Pl\xE4ne:" : "Klienten:");
    steps.show = 1;
  }
  LONG result = MoveCategoryRows<CVerzehrRec>(from, to, &steps, 0);
  result = MoveCategoryRows<CSitzungRec>(from, to, &steps, result);
  result = MoveCategoryRows<CKundeRec>(from, to, &steps, result);
  // Measured values go with their clients, so that no later client of the old numbers inherits them.
  MoveCategoryRows<CZIndiSelRec>(from, to, nullptr, 0);
  MoveCategoryRows<CZIndiDatRec>(from, to, nullptr, 0);
  CProviderRec providers(1);
  if (FindCategoryRow(providers, RecipeParts(old_key))) {
    providers.FKProvider = to.provider;
    result = providers.Modify();
  }
  return result;
}

// ---- recipe and own-food categories ----

LONG CountOf(CBDETCursor&& rows, const char* type) {
  if (!rows.IsOpen() || !rows.SetRange1(type, type)) return 0;
  return rows.GetRecordCount();
}

// The category rows under the new provider: PROVIDER, then every kind of ARTEN. 0 at the first failure.
LONG MoveCategoryRecords(const CFK& old_key, const CFK& new_key) {
  const KeyParts from = RecipeParts(old_key);
  const CString provider = new_key.GetProvider();
  // Starts at 1, so a missing PROVIDER row is no failure and the kinds are still moved.
  LONG result = 1;
  CProviderRec providers(1);
  if (FindCategoryRow(providers, from)) {
    providers.FKProvider = provider;
    result = providers.Modify();
  }
  if (!result) return 0;
  CArtenRec kinds(1);
  // Only layout 2 keeps a provider with the kind; in the older one there is nothing to rewrite.
  if (!kinds.IsOpen() || kinds.GetLayoutMode() != 2 ||
      !kinds.SetRange2(from.type.c_str(), from.provider.c_str(), from.provider.c_str()))
    return result;
  // Each rewritten row leaves the old provider's range, so First reaches the next one.
  while (!kinds.IsEmpty() && kinds.First()) {
    kinds.FKProvider = provider;
    if (!kinds.Modify()) return 0;
  }
  return result;
}

LONG MoveRecipeCategory(HWND window, const CFK& old_key, const CFK& new_key) {
  const KeyParts from = RecipeParts(old_key);
  const LONG sessions = KLGetNumberSitzung();
  // An estimate for the bar: with 5 recipes, 2 groups, 10 sessions and no own foods it is 20 + 10
  // + 0 here and 6 + 10 more below, 46 in all.
  LONG total = 4 * CountRecipesForKey(old_key) + sessions + CountOf(CBlsExtSRec(0), "X");
  LONG show = 0, position = 0;
  OwnBar bar;
  std::vector<CFK> groups;
  {
    // The groups are listed in a scope of their own, so this cursor is gone before MoveRecipeGroup
    // rewrites the rows it walked over.
    CRezGrpRec rows(0);
    if (rows.IsOpen() && rows.SetRange2(from.type.c_str(), from.provider.c_str(), from.provider.c_str()) &&
        !rows.IsEmpty()) {
      total += 3 * rows.GetRecordCount() + sessions;
      LastProgressPercent() = -1;
      if (total > 10) {
        bar.Open(window, kCategoryTitle, "Rezepte:");
        show = 1;
      }
      for (BOOL row = rows.First(); row; row = rows.Next()) {
        groups.push_back(GroupKey(old_key.GetTypeChar(), from.provider, rows.Art, rows.Gruppe));
        ShowRenameProgress(show, ++position, total, kRenaming, &groups.back(), nullptr);
      }
    }
  }
  // A category without groups keeps the 1, so its own rows can still move.
  LONG result = 1;
  for (const CFK& group : groups) {
    const CFK target = GroupKey(new_key.GetTypeChar(), new_key.GetProvider(), group.GetArt(), group.GetGruppe());
    // One failed group does not stop the others, but the 0 it leaves keeps the category rows in
    // place. show is 0 or 1 here and never -1, so the group uses this bar and total instead of
    // opening its own.
    if (!MoveRecipeGroup(window, group, target, &show, &position, total)) result = 0;
    ShowRenameProgress(show, ++position, total, kRenaming, &group, &target);
  }
  return result;
}

LONG MoveOwnFoodCategory(HWND window, const CFK& old_key, const CFK& new_key) {
  const KeyParts from = RecipeParts(old_key);
  const CString provider = new_key.GetProvider();
  // The total grows below by four steps for each food and two for each group, so 3 foods and 2
  // groups add 12 and 4.
  LONG total = CountOf(CRezRezRec(0), "R") + KLGetNumberSitzung();
  std::vector<CFK> foods;
  {
    CBlsExtSRec rows(0);
    if (rows.IsOpen() && rows.GetLayoutMode() == 2 &&
        rows.SetRange2(from.type.c_str(), from.provider.c_str(), from.provider.c_str()) && !rows.IsEmpty()) {
      total += 4 * rows.GetRecordCount();
      for (BOOL row = rows.First(); row; row = rows.Next()) {
        CFK key;
        key.SetParts(old_key.GetTypeChar(), from.provider.c_str(), rows.Code.c_str(), "    ");
        foods.push_back(key);
      }
    }
  }
  LONG show = 0, position = 0;
  OwnBar bar;
  std::vector<CFK> groups;
  {
    CGruppenRec rows(0);
    if (rows.IsOpen() && rows.SetRange2(from.type.c_str(), from.provider.c_str(), from.provider.c_str())) {
      total += 2 * rows.GetRecordCount();
      LastProgressPercent() = -1;
      if (total > 10) {
        bar.Open(window, kCategoryTitle, "BLS-Erweiterung:");
        show = 1;
      }
      for (BOOL row = !rows.IsEmpty() && rows.First(); row; row = rows.Next()) {
        groups.push_back(GroupKey(old_key.GetTypeChar(), from.provider, rows.Art, rows.Gruppe));
        ShowRenameProgress(show, ++position, total, kRenaming, &groups.back(), nullptr);
      }
    }
  }
  for (const CFK& group : groups) {
    CGruppenRec rows(1);
    if (FindGroupRow(rows, RecipeParts(group))) {
      rows.FKProvider = provider;
      rows.Modify();
    }
    ShowRenameProgress(show, ++position, total, kRenaming, &group, nullptr);
  }
  for (const CFK& food : foods) ShowRenameProgress(show, ++position, total, kRenaming, &food, nullptr);
  LONG result = 1;
  for (const CFK& food : foods) {
    CFK target;
    target.SetParts(new_key.GetTypeChar(), provider.c_str(), food.GetKeyTail().c_str(), "    ");
    // Counted before the call, because ChangeBLSExtKey gets the position by pointer and the
    // display after it must not count the food twice.
    ++position;
    if (!ChangeBLSExtKey(&food, &target, {window, show, &total, &position}, true)) result = 0;
    ShowRenameProgress(show, position, total, kRenaming, &food, &target);
  }
  return result;
}

// An empty text has no blank, so the providers are tested for emptiness separately.
bool HasBlank(const CString& text) { return text.Find(' ') >= 0; }

}  // namespace

LONG CountRecipesInCategory(const char* type, const char* provider, const char* art, const char* gruppe) {
  if (!type || !provider) return 0;
  CRezRezRec recipes(0);
  if (!recipes.IsOpen()) return 0;
  BOOL ranged = 0;
  if (!art)
    ranged = recipes.SetRange2(type, provider, provider);
  else if (!gruppe)
    ranged = recipes.SetRange3(type, provider, art, art);
  else
    ranged = recipes.SetRange4(type, provider, art, gruppe, gruppe);
  return ranged ? recipes.GetRecordCount() : 0;
}

LONG CountRecipesForKey(const CFK& key) {
  const CString type(key.GetTypeChar()), provider = key.GetProvider(), art = key.GetArt(), gruppe = key.GetGruppe();
  // A key with kind K and group _ counts all recipes of kind K; without a kind the group is
  // dropped, since the range cannot skip a column.
  const bool with_art = IsGiven(art), with_gruppe = IsGiven(gruppe);
  return CountRecipesInCategory(type.c_str(), provider.c_str(), with_art ? art.c_str() : nullptr,
                                with_art && with_gruppe ? gruppe.c_str() : nullptr);
}

LONG CollectGroupRecipes(const CFK& group, std::vector<CFK>& keys, std::vector<CString>& names, LONG* show,
                         LONG* position, LONG total) {
  // A character at position 10 begins an ident, so the key names a recipe and not a group.
  if (group.m_text[10] != '\0' && group.m_text[10] != ' ') return 0;
  const KeyParts g = RecipeParts(group);
  CRezRezRec recipes(0);
  if (!recipes.IsOpen() ||
      !recipes.SetRange4(g.type.c_str(), g.provider.c_str(), g.art.c_str(), g.gruppe.c_str(), g.gruppe.c_str()))
    return 1;
  if (recipes.IsEmpty() || !recipes.First()) return 1;
  do {
    keys.push_back(KeyOfColumns(2, recipes.FKType, recipes.FKProvider, recipes.Art, recipes.Gruppe, recipes.Ident));
    names.push_back(recipes.RecipeName);
    if (position) ++*position;
    if (show && *show && position) ShowRenameProgress(*show, *position, total, kRenaming, &keys.back(), nullptr);
  } while (recipes.Next());
  return 0;
}

LONG MoveRecipeGroup(HWND window, const CFK& old_group, const CFK& new_group, LONG* show, LONG* position, LONG total) {
  // A group keeps its kind, so its recipes could not be named under another one; nor can it move onto
  // itself.
  if (old_group.GetArt() != new_group.GetArt() || old_group == new_group) return 0;
  // show -1 asks for a count and an own bar, 0 and 1 are the caller's state, and null means none.
  LONG flag = show ? *show : 0;
  LONG own_position = 0;
  // A position is needed in any case, as it is passed on by pointer; a local one stands in for
  // null.
  LONG* at = position ? position : &own_position;
  OwnBar bar;
  if (flag == -1) {
    // Three steps a recipe: 3 recipes give 9 and no bar, 4 give 12 and open one.
    total = 3 * CountRecipesForKey(old_group);
    LastProgressPercent() = -1;
    flag = 0;
    if (total >= 11) {
      *at = 0;
      bar.Open(window, "Gruppe umbenennen", "Rezepte:");
      flag = 1;
    }
  }
  std::vector<CFK> recipes;
  std::vector<CString> names;
  // The keys are copied out before the first move, since moving recipes changes the range they
  // were read from. An empty group yields no keys and goes straight on to its rows.
  CollectGroupRecipes(old_group, recipes, names, &flag, at, total);
  const MoveProgress progress{window, flag, &total, at};
  CString errors;
  BrunokKey_Change(window, 1, "", "", "", "", "", "", flag, &total, at);
  for (const CFK& recipe : recipes) {
    CFK target;
    // The five characters from position 10 are the recipe's ident and stay: the tail K100012,
    // moved from group 1 to group 2 of kind K, becomes K200012.
    target.SetParts(new_group.GetTypeChar(), new_group.GetProvider().c_str(),
                    (new_group.GetArt() + new_group.GetGruppe() + CString(recipe.m_text + 10, 5)).c_str(), "    ");
    MoveOneRecipe(2, recipe, target, progress, errors);
    ShowRenameProgress(flag, ++*at, total, kRenaming, &recipe, &new_group);
  }
  BrunokKey_Change(window, 3, "", "", "", "", "", "", flag, &total, at);
  RenumberPlanItems(progress);
  // If one recipe stayed behind, the group rows stay too, so it can still be found under the old
  // group.
  if (!errors.IsEmpty()) {
    ShowFailedKeys(kFailedRecipes, errors);
    return 0;
  }
  const KeyParts from = RecipeParts(old_group), to = RecipeParts(new_group);
  LONG result = 0;
  {
    CRezGrpRec groups(1);
    if (FindGroupRow(groups, from)) {
      // Only layout 2 has a provider column here; the older layout changes the group alone.
      if (groups.GetLayoutMode() == 2) groups.FKProvider = to.provider;
      groups.Gruppe = to.gruppe;
      result = groups.Modify();
    }
  }
  CGruppenRec search_groups(1);
  if (FindGroupRow(search_groups, from)) {
    search_groups.FKProvider = to.provider;
    search_groups.Gruppe = to.gruppe;
    // Modify stands first so that it runs even if result is already 0; the other order would skip
    // the write.
    result = search_groups.Modify() && result;
  }
  return result;
}

LONG ChangeProviderOrGroup(HWND window, const CFK* old_key, const CFK* new_key) {
  if (!old_key || !new_key) return 0;
  const CString from_provider = old_key->GetProvider(), to_provider = new_key->GetProvider();
  if (from_provider.IsEmpty() || to_provider.IsEmpty() || HasBlank(from_provider) || HasBlank(to_provider)) return 0;
  const char type = old_key->GetTypeChar();
  // The walks below empty their range only because each rewritten record leaves it.
  const bool same_category = type == new_key->GetTypeChar() && from_provider == to_provider;
  if (type == 'C' || type == 'F') return same_category ? 0 : MoveClientCategory(window, *old_key, *new_key);
  if (type == 'S') return 0;
  // Checked before same_category, since a group may move within its own category. One key naming a
  // group is enough to come here.
  if (!HasBlank(old_key->GetGruppe()) || !HasBlank(new_key->GetGruppe())) {
    LONG show = -1, position = 0;
    return MoveRecipeGroup(window, *old_key, *new_key, &show, &position, 0);
  }
  if (same_category) return 0;
  // Types other than R and X have nothing moved here and go on with the category rows alone.
  LONG result = 1;
  if (type == 'R') result = MoveRecipeCategory(window, *old_key, *new_key);
  if (type == 'X') result = MoveOwnFoodCategory(window, *old_key, *new_key);
  // What could not move stays reachable under the old category.
  return result ? MoveCategoryRecords(*old_key, *new_key) : 0;
}

// ---- exports ----

BRUNOK_API LONG BrunokCategoryChangeName(const CFK* key, const CString* name) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&]() -> LONG { return key && name ? RenameCategory(RecipeParts(*key), *name) : 0; });
}

BRUNOK_API LONG KLChangeProviderOrGroup(HWND window, const CFK* old_key, const CFK* new_key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return ChangeProviderOrGroup(window, old_key, new_key); });
}
