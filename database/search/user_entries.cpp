/*
 * Brings the user's own foods and recipes into the search tables, each of the two as its own unit
 * of work. The own foods are reconciled: existing entries are renamed or dropped, unused groups
 * and kinds go, then missing rows are inserted. The recipes are instead removed completely and
 * entered again from the recipe tables. The steps of a run share its open records, so the index
 * and range one step leaves behind matter to the next. A non-zero code skips the remaining steps
 * and keeps the unit from being committed; the recipes follow only when the own foods gave 0.
 */
#include "search/user_entries.h"

#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "brunok/search_tables.h"
#include "core/module_tag.h"
#include "frame/status_text.h"
#include "framework/ansi_literal.h"
#include "nutrients/food_keys.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search/recipe_marks.h"
#include "search/search_row.h"
#include "search/search_unit.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

// These ids, with the recipe tables below, name what a run puts under its unit of work; a table
// written by a run has to be listed there to be rolled back with the rest.
constexpr LONG kArten = 103000, kGruppen = 103001, kBlsKurz = 103002;
constexpr LONG kRezGrp = 100002, kRezRez = 100003, kRezZut = 100004;
constexpr LONG kExtensionName = 8000003, kRecipesName = 8000004;
constexpr LONG kExtensionTitle = 9900000, kRecipesTitle = 9900002;
constexpr LONG kGroupIndexText = 600001;  // "AG_Index" of BLSEXTS
constexpr LONG kNoticeTitle = 9100000;    // "Hinweis"

// The rows of a table's own foods (kinds "2" to "4", or type "X" where the table has key columns).
template <typename Rec>
BOOL RangeOverOwnFoods(Rec& rec) {
  // The range stays set on the record after the call, so the caller has to lift it before it works
  // on other rows.
  return rec.GetLayoutMode() == 2 ? rec.SetRange1("X", "X") : rec.SetRange1("2", "4");
}

template <typename Rec>
LONG CountOf(Rec& rec) {
  return rec.IsEmpty() ? 0 : rec.GetRecordCount();
}

// An own food's key in the search table's layout. Own foods of the older form (no type and provider)
// get the type their kind stands for in the newer layout; `remapped` tells.
CFK SearchKeyOf(const CBlsExtSRec& food, LONG layout, bool& remapped) {
  CFK key;
  remapped = false;
  // A blank first character counts as missing, just as an empty column does.
  const bool typed =
      !food.FKType.IsEmpty() && !food.FKProvider.IsEmpty() && food.FKType[0] != ' ' && food.FKProvider[0] != ' ';
  if (layout == 2 && typed)
    key.SetParts(food.FKType[0], food.FKProvider.c_str(), food.Code.c_str(), "    ");
  else
    key.SetFromText(food.Code.c_str(), 'b');
  // Only a key still of type 'b' in the newer layout is translated. A food without type whose kind
  // is '3' becomes type 'X' with provider "A0" and the key tail as its code; kind '0' gives 'R'
  // with "A0", and a kind outside '0' and '2' to '4' gives 'B' with "LS". In the older layout the
  // key is returned as it is and `remapped` stays false.
  if (layout != 2 || key.GetTypeChar() != 'b') return key;
  const char kind = key.GetArtChar();
  const CString code = key.GetKeyTail();
  if (kind == '0')
    key.SetParts('R', "A0", code.c_str(), "    ");
  else if (kind >= '2' && kind <= '4')
    key.SetParts('X', "A0", code.c_str(), "    ");
  else
    key.SetParts('B', "LS", code.c_str(), "    ");
  remapped = true;
  return key;
}

// What the walk over BLSKURZ decided for one row, held until the walk is over; the name is filled
// only for a row that is kept.
struct StaleRow {
  KeyParts parts;
  bool keep = false;
  CString name;
};

// Step 1: the own foods' entries in BLSKURZ get their current names; those of deleted foods go.
LONG RefreshEntries(CBlsKurzRec& table, CBlsExtSRec& foods, RecipeProgress& progress) {
  if (!RangeOverOwnFoods(table)) return 2302;
  if (table.IsEmpty()) return 0;
  if (!table.Last()) return 3102;
  // The rows are gathered first and written afterwards by key, so that neither a change nor a
  // deletion can disturb the cursor of the walk.
  std::vector<StaleRow> rows;
  for (BOOL more = 1; more; more = table.Prior()) {
    StaleRow row;
    row.parts = {table.FKType, table.FKProvider, table.Art, table.Gruppe, table.Ident};
    row.keep = FindExtension(foods, row.parts);
    // The name has to be copied here, while the food's record is still the one just found; the
    // writing loop below no longer positions the foods.
    if (row.keep) row.name = foods.FoodName;
    rows.push_back(std::move(row));
  }
  const LONG layout = table.GetLayoutMode();
  for (const StaleRow& row : rows) {
    if (progress.stopped) return kSearchBuildStopped;
    const KeyParts& p = row.parts;
    progress.Step(row.keep ? "Ändere "_ansi : "Lösche "_ansi,
                  KeyColumnsText({&p.type, &p.provider, &p.art, &p.gruppe, &p.ident}).c_str());
    // A key that no longer finds a row leaves nothing to rename or delete, so it is no failure.
    if (!FindByParts(table, layout, p)) continue;
    if (row.keep) {
      table.ST = row.name;
      table.Version = kSearchRowVersion;
      if (!table.Modify()) return 2606;
    } else if (!table.Delete()) {
      return 2606;
    }
  }
  return 0;
}

// The kinds have no group column. The empty text for them lets DropUnused build its key parts
// alike for both tables.
CString GroupOf(const CGruppenRec& rec) { return rec.Gruppe; }
CString GroupOf(const CArtenRec&) { return CString(); }

// Steps 2 and 3: groups and kinds of own foods that no own food has any more go.
template <typename Rec>
LONG DropUnused(Rec& rec, CBlsExtSRec& foods, RecipeProgress& progress) {
  // The record type alone picks the result codes, the texts and whether the group takes part in
  // the lookups. The foods must already stand on the group index, which UpdateOwnFoods selects
  // before the call.
  constexpr bool groups = std::is_same_v<Rec, CGruppenRec>;
  const LONG range_failure = groups ? 2301 : 2300, first_failure = groups ? 3101 : 3100;
  const LONG delete_failure = groups ? 2707 : 2706;
  if (!RangeOverOwnFoods(rec)) return range_failure;
  if (rec.IsEmpty()) return 0;
  if (!rec.First()) return first_failure;
  std::vector<KeyParts> unused;
  for (BOOL more = 1; more; more = rec.Next()) {
    if (progress.stopped) return kSearchBuildStopped;
    const KeyParts p{rec.FKType, rec.FKProvider, rec.Art, GroupOf(rec), {}};
    // BLSEXTS stands on AG_Index, whose columns lead as a group row's key does.
    const bool used = FindKindRow(foods, p, groups);
    const char* action = groups ? (used ? "Pfrüfe Gruppe "_ansi : "Lösche Gruppe "_ansi)
                                : (used ? "Prüfe Arten "_ansi : "Lösche Arten "_ansi);
    progress.Step(action, KeyColumnsText({&p.type, &p.provider, &p.art, &p.gruppe}).c_str());
    if (!used) unused.push_back(p);
  }
  // Deleted by key after the walk, so that Next never has to go on from a row that is gone. Each
  // key is looked up again because the cursor now stands elsewhere.
  for (const KeyParts& p : unused)
    if (FindKindRow(rec, p, groups) && !rec.Delete()) return delete_failure;
  return 0;
}

// Step 4: every own food gets its kind, group and entry where they are missing.
LONG EnterOwnFoods(CBlsKurzRec& table, CGruppenRec& groups, CArtenRec& kinds, CBlsExtSRec& foods,
                   RecipeProgress& progress) {
  if (!foods.ResetRange()) return 2303;
  if (foods.IsEmpty()) return 0;
  if (!foods.First()) return 3103;
  // The own food's key follows the layout of the search table, while the lookups in kinds and
  // groups go by the layout of those tables.
  const LONG layout = table.GetLayoutMode();
  for (BOOL more = 1; more; more = foods.Next()) {
    if (progress.stopped) return kSearchBuildStopped;
    bool remapped = false;
    const CFK key = SearchKeyOf(foods, layout, remapped);
    const KeyParts parts = PartsOf(key);
    // The first food of a kind inserts its row and later foods of that kind find it; the groups
    // below work the same way. The name is the common text for own foods, not that of the food.
    if (!FindKindRow(kinds, parts, false)) {
      SetKindColumns(kinds, parts);
      kinds.Name = T(kExtensionName);
      if (!kinds.Insert()) return 2801;
    }
    if (!FindKindRow(groups, parts, true)) {
      SetKindColumns(groups, parts);
      groups.Gruppe = parts.gruppe;
      groups.Name = T(kExtensionName);
      if (!groups.Insert()) return 2802;
    }
    const CString key_text = key.GetKeyText();
    // Inserts only what is missing: rows in the own foods' range already got their current name in
    // step 1. The remapped case below shows a message but does not end the run.
    if (!FindByParts(table, table.GetLayoutMode(), parts)) {
      progress.Step("Eintragen: ", key_text.c_str());
      ComposeSearchRow(table, key, foods.FoodName);
      if (!table.Insert()) return 2803;
    } else if (remapped) {
      // An own food of the older form whose newer key another own food holds already.
      KAMsgInfo("Quillar", "Fehler bei BLSKurz bei 3.x Daten.");
    } else {
      progress.Step("Schon vorhanden: ", key_text.c_str());
    }
  }
  return 0;
}

LONG UpdateOwnFoods(HWND owner) {
  RecipeProgress progress;
  progress.owner = owner;
  progress.title = kExtensionTitle;
  CWriteUnit unit({kArten, kGruppen, kBlsKurz});
  LONG result = 0;
  {
    // The records live in this block so that they are closed before the commit after it. The early
    // return below passes a non-zero code, with which FinishRebuild commits nothing.
    CArtenRec kinds(1);
    CGruppenRec groups(1);
    CBlsKurzRec table(1);
    CBlsExtSRec foods(0);
    if (!foods.IsOpen() || !foods.SwitchIndexById(0, 0)) return FinishRebuild(unit, 2400, 2803);
    // These ranges serve only to size the bar, as the steps set their own again. If one of them
    // cannot be set, the total is left out and the run goes on.
    if (RangeOverOwnFoods(table) && RangeOverOwnFoods(groups) && RangeOverOwnFoods(kinds))
      progress.Add(CountOf(table) + CountOf(groups) + CountOf(kinds) + CountOf(foods));
    result = RefreshEntries(table, foods, progress);
    // Steps 2 and 3 look foods up by kind and group and need this index; step 4 goes back to the
    // one used in step 1.
    if (result == 0 && !foods.SwitchIndex(T(kGroupIndexText), nullptr)) result = 2401;
    if (result == 0) result = DropUnused(groups, foods, progress);
    if (result == 0) result = DropUnused(kinds, foods, progress);
    if (result == 0 && !foods.SwitchIndexById(0, 0)) result = 2400;
    // Step 4 also looks up keys outside the own foods' range, such as type "R" for an older food
    // of kind "0", so the ranges of the earlier steps have to go first.
    if (result == 0 && !(table.ResetRange() && groups.ResetRange() && kinds.ResetRange())) result = 2303;
    if (result == 0) result = EnterOwnFoods(table, groups, kinds, foods, progress);
    // Catches a stop asked at the last row, after which no loop tests the flag again.
    if (result == 0 && progress.stopped) result = kSearchBuildStopped;
  }
  return FinishRebuild(unit, result, 2803);
}

// The first key column of a recipe row: "R" where the table has key columns, the kind "0" else.
template <typename Rec>
const char* RecipeColumn(const Rec& rec) {
  return rec.GetLayoutMode() == 2 ? "R" : "0";
}

template <typename Rec>
bool DeleteRecipeRows(Rec& rec, RecipeProgress& progress, const char* action) {
  const char* first = RecipeColumn(rec);
  // The range is only for counting the rows for the bar and is lifted before the deletion. In the
  // older layout no total is added.
  if (rec.GetLayoutMode() == 2 && rec.SetRange1(first, first)) {
    progress.Add(CountOf(rec));
    rec.ResetRange();
  }
  // Searching anew after each deletion finds the next remaining row, until none is left. A stop
  // also ends the loop with true; EnterRecipes turns it into kSearchBuildStopped later unless
  // another code comes first.
  while (!progress.stopped && rec.FindKey1(first)) {
    progress.Step(action, KeyColumnsText({&rec.FKType, &rec.FKProvider, &rec.Art}).c_str());
    if (!rec.Delete()) return false;
  }
  return true;
}

// The recipes' entries of an earlier run go: BLSKURZ, GRUPPEN, ARTEN.
LONG RemoveRecipeEntries(CBlsKurzRec& table, CGruppenRec& groups, CArtenRec& kinds, RecipeProgress& progress) {
  if (!DeleteRecipeRows(table, progress, "Lösche Lebensmittel "_ansi)) return 7211;
  if (!DeleteRecipeRows(groups, progress, "Lösche Gruppe "_ansi)) return 7212;
  if (!DeleteRecipeRows(kinds, progress, "Lösche Arten "_ansi)) return 7213;
  return 0;
}

// The recipes of the group that have ingredients go into BLSKURZ; the kinds (type and provider) of those
// entered are collected.
LONG EnterRecipesOfGroup(CRezGrpRec& group, CRezRezRec& recipes, CBlsKurzRec& table, RecipeProgress& progress,
                         std::set<std::pair<std::string, std::string>>& kinds_entered) {
  // The lower and upper bound are both the group itself, so the walk meets just its recipes: group
  // "05" in the older layout gives "0", "05", "05". This relies on the index EnterRecipes selected
  // for the recipes.
  const BOOL ranged = recipes.GetLayoutMode() == 2
                          ? recipes.SetRange4(group.FKType.c_str(), group.FKProvider.c_str(), group.Art.c_str(),
                                              group.Gruppe.c_str(), group.Gruppe.c_str())
                          : recipes.SetRange2("0", group.Gruppe.c_str(), group.Gruppe.c_str());
  if (!ranged) return 7224;
  if (recipes.IsEmpty()) return 0;
  if (!recipes.First()) return 7230;
  for (BOOL more = 1; more; more = recipes.Next()) {
    if (progress.stopped) return kSearchBuildStopped;
    const std::string columns =
        KeyColumnsText({&recipes.FKType, &recipes.FKProvider, &recipes.Art, &recipes.Gruppe, &recipes.Ident});
    // A skipped recipe is not added to the set either, so it cannot bring its group or kind into
    // the search tables.
    if (recipes.IngredientCount == 0) {
      progress.Step("Rezept ohne Zutaten: ", columns.c_str());
      continue;
    }
    const CFK key = KeyOfColumns(recipes.GetLayoutMode(), recipes.FKType, recipes.FKProvider, recipes.Art,
                                 recipes.Gruppe, recipes.Ident);
    // Only chooses the progress text; WriteSearchRow looks the row up itself before it modifies or
    // inserts.
    const bool found = FindByParts(table, table.GetLayoutMode(), PartsOf(key));
    progress.Step(found ? "Rezept Ändern: "_ansi : "Rezept Einfügen: "_ansi, columns.c_str());
    if (!WriteSearchRow(table, key, recipes.RecipeName)) return 7235;
    kinds_entered.insert({recipes.FKType.c_str(), recipes.FKProvider.c_str()});
  }
  return 0;
}

// Each recipe group with an entered recipe goes into GRUPPEN under its name.
LONG EnterGroup(const CRezGrpRec& group, CGruppenRec& groups, RecipeProgress& progress) {
  KeyParts parts{group.FKType, group.FKProvider, group.Art, group.Gruppe, {}};
  // Kind "0" is the first key column of recipe rows in the older layout, and RemoveRecipeEntries
  // finds them by it on the next run.
  if (groups.GetLayoutMode() != 2 || group.FKType.IsEmpty()) parts.art = "0";
  const bool found = FindKindRow(groups, parts, true);
  progress.Step("Gruppe ", KeyColumnsText({&parts.type, &parts.provider, &parts.art, &parts.gruppe}).c_str());
  // A row that was found already holds these key columns, so only its name is set.
  if (!found) {
    SetKindColumns(groups, parts);
    groups.Gruppe = parts.gruppe;
  }
  groups.Name = group.GroupName;
  return (found ? groups.Modify() : groups.Insert()) ? 0 : 7236;
}

// The kind of recipes: one row in the older layout, one per provider of entered recipes in the newer.
LONG EnterRecipeKinds(CArtenRec& kinds, const std::set<std::pair<std::string, std::string>>& kinds_entered,
                      RecipeProgress& progress) {
  std::set<std::pair<std::string, std::string>> rows;
  // Recipes under R/A0 and R/B1 give two rows in the newer layout, however many recipes each has.
  // The older layout looks kinds up by "0" alone, so one pair of empty texts stands for all of
  // them.
  if (kinds.GetLayoutMode() == 2)
    rows = kinds_entered;
  else
    rows.insert({"", ""});
  LONG result = 0;
  for (const auto& [type, provider] : rows) {
    const KeyParts parts{type.c_str(), provider.c_str(), "0", {}, {}};
    const bool found = FindKindRow(kinds, parts, false);
    progress.Step("Provider ", KeyColumnsText({&parts.type, &parts.provider}).c_str());
    progress.Step(found ? "ändern: "_ansi : "einfügen: "_ansi,
                  KeyColumnsText({&parts.type, &parts.provider, &parts.art}).c_str());
    SetKindColumns(kinds, parts);
    kinds.Name = T(kRecipesName);
    // A failed write does not end the loop, but its code is returned and keeps the unit from being
    // committed.
    if (!(found ? kinds.Modify() : kinds.Insert())) result = 7228;
  }
  return result;
}

LONG EnterRecipes(HWND owner) {
  J(kBrunokModule, "CopyRezToBls");
  RecipeProgress progress;
  progress.owner = owner;
  progress.title = kRecipesTitle;
  // The recipe tables belong to the unit too, because they are opened for writing and handed to
  // DelRezFromRez and PrepareRez; a failure or stop then takes back the changes to both sets of
  // tables.
  CWriteUnit unit({kArten, kGruppen, kBlsKurz, kRezGrp, kRezRez, kRezZut});
  LONG result = 0;
  {
    CArtenRec kinds(1);
    CGruppenRec groups(1);
    CBlsKurzRec table(1);
    CRezGrpRec recipe_groups(1);
    CRezRezRec recipes(1);
    CRezZutRec ingredients(1);
    // The old entries go before anything is entered, so that recipes since deleted or left without
    // ingredients do not stay searchable.
    result = RemoveRecipeEntries(table, groups, kinds, progress);
    if (result == 0) result = DelRezFromRez(recipe_groups, recipes, ingredients);
    if (result == 0) result = PrepareRez(progress, recipe_groups, recipes, ingredients);
    // The range over the recipe groups and the one EnterRecipesOfGroup sets per group depend on
    // these indexes, so both are selected before the walk begins.
    if (result == 0 && !recipe_groups.SwitchIndexById(0, 600005)) result = 7221;
    if (result == 0 && !recipe_groups.SetRange1(RecipeColumn(recipe_groups), RecipeColumn(recipe_groups)))
      result = 7241;
    if (result == 0 && !recipes.SwitchIndexById(0, 600008)) result = 7222;
    std::set<std::pair<std::string, std::string>> kinds_entered;
    if (result == 0 && !recipe_groups.IsEmpty() && !recipe_groups.First()) result = 7219;
    if (result == 0 && !recipe_groups.IsEmpty())
      for (BOOL more = 1; more && result == 0; more = recipe_groups.Next()) {
        if (progress.stopped) {
          result = kSearchBuildStopped;
          break;
        }
        progress.Step("Bearbeite Gruppe ", KeyColumnsText({&recipe_groups.FKType, &recipe_groups.FKProvider,
                                                           &recipe_groups.Art, &recipe_groups.Gruppe})
                                               .c_str());
        // Kept apart from the set of the whole run, so that its being empty speaks for this group
        // alone.
        std::set<std::pair<std::string, std::string>> of_group;
        result = EnterRecipesOfGroup(recipe_groups, recipes, table, progress, of_group);
        // A group none of whose recipes was entered stays out, as the kind does without recipes.
        if (result == 0 && !of_group.empty()) result = EnterGroup(recipe_groups, groups, progress);
        kinds_entered.insert(of_group.begin(), of_group.end());
      }
    if (result == 0 && !kinds_entered.empty()) result = EnterRecipeKinds(kinds, kinds_entered, progress);
    if (result == 0 && progress.stopped) result = kSearchBuildStopped;
  }
  result = FinishRebuild(unit, result, 7235);
  // A stop by the user is not reported as an error; InitRecipesAndOwnFoods shows a notice for it
  // instead.
  if (result != 0 && result != kSearchBuildStopped)
    E1(kBrunokModule, "CopyRezToBls", 9000000, std::to_string(result).c_str());
  return result;
}

}  // namespace

LONG Update_BLSKurz(HWND owner) { return UpdateOwnFoods(owner); }

LONG CopyRezToBls(HWND owner) { return EnterRecipes(owner); }

LONG InitRecipesAndOwnFoods(HWND owner) {
  J(kBrunokModule, "Brunok_Init_Recipes_And_BLS_Extension:begin");
  ShowStatusText(T(19990104));
  ShowStatusText(T(kExtensionTitle));
  LONG result = Update_BLSKurz(owner);
  if (result == 0) {
    ShowStatusText(T(kRecipesTitle));
    result = CopyRezToBls(owner);
  }
  // Cleared on success and failure alike, since failures of both runs arrive here as result codes.
  ShowStatusText("");
  if (result == kSearchBuildStopped)
    KAMsgInfo(T(kNoticeTitle),
              "Das Eintragen der eigenen Lebensmittel und Rezepte in die Suchtabellen wurde "
              "abgebrochen; die Suchtabellen sind geblieben, wie sie vorher waren.");
  J(kBrunokModule, "Brunok_Init_Recipes_And_BLS_Extension:end");
  return result;
}

BRUNOK_API LONG Brunok_Init_Recipes_And_BLS_Extension(HWND owner) {
  return win::GuardExport(kBrunokModule, __func__, LONG{2400}, [&] { return InitRecipesAndOwnFoods(owner); });
}
