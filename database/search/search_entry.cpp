#include "search/search_entry.h"

#include <string>

#include "extensions/own_food_kinds.h"
#include "nutrients/food_keys.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search/search_row.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kErrorCaption = 9000000;
constexpr LONG kRefreshErrorText = 9405092;
constexpr LONG kExtensionName = 8000003;
constexpr LONG kRecipesName = 8000004;

// How much of a key a look-up matches: the kind, the kind and group, or the whole key.
enum class Depth { kind, group, food };

// The first row whose key starts with the parts down to the depth; the newer layout puts type and
// provider in front.
BOOL FindPrefix(CBDETCursor& table, LONG layout, const KeyParts& p, Depth depth) {
  if (depth == Depth::food) return FindByParts(table, layout, p);
  const bool group = depth == Depth::group;
  if (layout == 2)
    return group ? table.FindKey4(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str())
                 : table.FindKey3(p.type.c_str(), p.provider.c_str(), p.art.c_str());
  return group ? table.FindKey2(p.art.c_str(), p.gruppe.c_str()) : table.FindKey1(p.art.c_str());
}

// Recipes and own foods by their key; keys of the older layout (type b) by their kind code.
FoodKind KindOfKey(const CFK& key) {
  const KeyParts parts = PartsOf(key);
  if (key.GetTypeChar() == 'b') return KindOf(1, parts.type, parts.art);
  return KindOf(2, parts.type, parts.art);
}

CString ChangedName(const KeyParts& parts) {
  CBlsAendRec changes(0);
  if (changes.IsOpen() && FindByParts(changes, changes.GetLayoutMode(), parts) && changes.NameChanged)
    return changes.UserName;
  return CString();
}

bool RecipeIsSearchable(const KeyParts& parts, CString& name) {
  CRezRezRec recipes(0);
  if (!recipes.IsOpen() || !FindByParts(recipes, recipes.GetLayoutMode(), parts)) return false;
  if (name.IsEmpty()) name = recipes.RecipeName;
  CRezZutRec ingredients(0);
  return ingredients.IsOpen() && FindByParts(ingredients, ingredients.GetLayoutMode(), parts) &&
         recipes.TotalAmount > 0;
}

// Whether the own food has a nutrient row with an entered value.
bool HasEnteredValue(CBlsExtIRec& values, const CBlsExtSRec& food) {
  if (!values.IsOpen()) return false;
  const BOOL ranged = values.GetLayoutMode() == 2 ? values.SetRange3(food.FKType.c_str(), food.FKProvider.c_str(),
                                                                     food.Code.c_str(), food.Code.c_str())
                                                  : values.SetRange1(food.Code.c_str(), food.Code.c_str());
  if (!ranged) return false;
  for (BOOL row = values.First(); row; row = values.Next())
    if (values.InUse == 1) return true;
  return false;
}

bool ExtensionIsSearchable(const KeyParts& parts, CString& name) {
  CBlsExtSRec foods(0);
  if (!foods.IsOpen() || !FindExtension(foods, parts)) return false;
  if (name.IsEmpty()) name = foods.FoodName;
  CBlsExtIRec values(0);
  return HasEnteredValue(values, foods);
}

CString RecipeGroupName(const KeyParts& parts) {
  CRezGrpRec groups(0);
  if (!groups.IsOpen()) return CString();
  const LONG layout = groups.GetLayoutMode();
  const BOOL found =
      layout == 2 ? groups.FindKey4(parts.type.c_str(), parts.provider.c_str(), parts.art.c_str(), parts.gruppe.c_str())
                  : groups.FindKey2(parts.art.c_str(), parts.gruppe.c_str());
  return found ? groups.GroupName : CString();
}

}  // namespace

LONG DeleteSearchEntry(const CFK* key, CBlsKurzRec& table) {
  if (!key || !FindByParts(table, table.GetLayoutMode(), PartsOf(*key))) return 0;
  return table.Delete() ? 0 : 3;
}

LONG UpdateSearchKindAndGroup(const CFK* key, CBlsKurzRec* table) {
  if (!key || !table) return 0;
  CArtenRec kinds(1);
  CGruppenRec groups(1);
  if (!kinds.IsOpen() || !groups.IsOpen()) return 0;
  const KeyParts parts = PartsOf(*key);
  const LONG layout = table->GetLayoutMode();
  const bool recipe = KindOfKey(*key) == FoodKind::recipe;
  if (FindPrefix(*table, layout, parts, Depth::food)) {
    if (!FindPrefix(kinds, kinds.GetLayoutMode(), parts, Depth::kind)) {
      SetKindColumns(kinds, parts);
      kinds.Name = T(recipe ? kRecipesName : kExtensionName);
      if (!kinds.Insert()) return kSearchKindNotInserted;
    }
    if (!FindPrefix(groups, groups.GetLayoutMode(), parts, Depth::group)) {
      SetKindColumns(groups, parts);
      groups.Gruppe = parts.gruppe;
      // A recipe group the group table lacks gets an empty name rather than another group's.
      groups.Name = recipe ? RecipeGroupName(parts) : CString(T(kExtensionName));
      if (!groups.Insert()) return kSearchGroupNotInserted;
    }
    return 0;
  }
  // An own food's kind and group stay while any own food of them exists, searchable or not: the forms
  // file new foods under them before a value is entered.
  const bool extension = KindOfKey(*key) == FoodKind::extension;
  const auto unused = [&](Depth depth) {
    return !FindPrefix(*table, layout, parts, depth) && !(extension && OwnFoodsLeft(*key, depth == Depth::group) != 0);
  };
  if (unused(Depth::group) && FindPrefix(groups, groups.GetLayoutMode(), parts, Depth::group) && !groups.Delete())
    return kSearchGroupNotDeleted;
  if (unused(Depth::kind) && FindPrefix(kinds, kinds.GetLayoutMode(), parts, Depth::kind) && !kinds.Delete())
    return kSearchKindNotDeleted;
  return 0;
}

LONG RefreshSearchEntry(const CFK* key, int remove) {
  if (!key) return 0;
  const KeyParts parts = PartsOf(*key);
  bool searchable = false;
  CString name;
  if (!remove) {
    name = ChangedName(parts);
    switch (KindOfKey(*key)) {
      case FoodKind::recipe:
        searchable = RecipeIsSearchable(parts, name);
        break;
      case FoodKind::extension:
        searchable = ExtensionIsSearchable(parts, name);
        break;
      case FoodKind::food:
        break;
    }
  }
  CBlsKurzRec table(1);
  if (!table.IsOpen()) return 0;
  // A failed write of the entry itself is mended by the next refresh; only the upkeep is reported.
  if (searchable)
    WriteSearchRow(table, *key, name);
  else
    DeleteSearchEntry(key, table);
  const LONG code = UpdateSearchKindAndGroup(key, &table);
  table.Close();
  if (code) {
    CString text = T(kRefreshErrorText);
    text += std::to_string(code).c_str();
    KAMsgStop(T(kErrorCaption), text.c_str());
  }
  return code;
}

void GetFoodstuffName(CString* name, const CFK* key) {
  if (!name || !key) return;
  const KeyParts parts = PartsOf(*key);
  switch (key->GetTypeChar()) {
    case 'B': {
      auto foods = OpenFoodTableByCode();
      const CString code = key->GetKeyTail();
      if (foods && foods->FindKey1(code.c_str())) *name = foods->Name;
      break;
    }
    case 'R': {
      CRezRezRec recipes(0);
      if (recipes.IsOpen() && FindByParts(recipes, recipes.GetLayoutMode(), parts)) *name = recipes.RecipeName;
      break;
    }
    case 'X': {
      CBlsExtSRec foods(0);
      if (foods.IsOpen() && FindExtension(foods, parts)) *name = foods.FoodName;
      break;
    }
    default:
      break;
  }
}
