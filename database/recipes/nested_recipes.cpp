/*
 * Turns a food key and an amount into lines by recursion. ExpandRecipe scales ingredient rows to
 * the amount and enters nested recipes and composite foods as the context's modes allow;
 * ExpandCompositeFood does the same with the two breakdown files, and both end in
 * AddIngredientLine, which merges or appends. The context carries cursors, line counter and depths
 * through all levels. Because the levels share cursors, each reads its rows completely before
 * descending. A nesting stop returns 0 straight up through every level.
 */
#include "recipes/nested_recipes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/lists/shop_list_item.h"
#include "core/module_tag.h"
#include "framework/ansi_literal.h"
#include "framework/cstring.h"
#include "nutrients/food_keys.h"
#include "recipes/category_rows.h"
#include "recipes/portion_tables.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// Sorting and searching both rest on this comparison; if they differed, the binary search would
// miss lines.
int CompareKeyText(const CFK& a, const CFK& b) { return std::strncmp(a.m_text, b.m_text, CFK::kTextSize); }
int CompareLines(void* a, void* b) {
  return CompareKeyText(static_cast<ShopListItem*>(a)->m_key, static_cast<ShopListItem*>(b)->m_key);
}
int CompareLineToKey(void* line, void* key) {
  return CompareKeyText(static_cast<ShopListItem*>(line)->m_key, *static_cast<const CFK*>(key));
}

// The depth is already counted up when this is called, so the eleventh level shows "11 > 10".
void ShowDepthStop(const char* what, LONG depth) {
  const CString text = CString("Schachteltiefe für "_ansi) + what + std::to_string(depth).c_str() + " > " +
                       std::to_string(kNestingLimit).c_str() + ".\n\nAbbruch.";
  win::ShowMessageBox(0, text.c_str(), kBrunokModule, MB_OK);
}

// A marker or end line of the nested food: count 1, no amount.
void AppendMarker(CPointerArray& list, const CFK& key, const CString& name, LONG level, NestedListContext& x) {
  list.Add(new ShopListItem(key, x.counter++, 1, 0.0, name.c_str(), 0.0, nullptr, nullptr, level, 0, 0, 0));
}
void AppendLevelMarker(CPointerArray& list, const CFK& key, LONG number, LONG level, NestedListContext& x) {
  AppendMarker(list, key, CString("@") + std::to_string(number).c_str(), level, x);
}

// The nested food's own line, with amount 0 and its name framed.
void AppendFramedLine(CPointerArray& list, const CFK& key, const char* open, NestedListContext& x) {
  const int before = list.GetCount();
  AddIngredientLine(list, key, 0.0, x);
  if (list.GetCount() == before) return;  // merged into a line of the same food
  // The new line is the last one because AddIngredientLine sorts before adding, never after. With
  // "-- " a food "Teig" becomes "-- Teig --".
  ShopListItem* line = static_cast<ShopListItem*>(list.GetAt(list.GetCount() - 1));
  line->m_name = CString(open) + line->m_name + " --";
}

// Type and art are kept beside the key because ExpandRecipe chooses the kind of expansion by them.
struct IngredientRow {
  CFK key;
  CString type, art;
  double amount = 0;
};

// The rows of the recipe, read before any is expanded: a nested expansion moves the cursor, and a
// recipe may list one nested recipe more than once.
std::vector<IngredientRow> IngredientRows(CRezZutRec* ingredients, const CFK& recipe) {
  std::vector<IngredientRow> rows;
  if (!ingredients || !ingredients->IsOpen()) return rows;
  if (!RangeOverParts(*ingredients, ingredients->GetLayoutMode(), RecipeParts(recipe))) return rows;
  for (BOOL row = ingredients->First(); row; row = ingredients->Next())
    rows.push_back({KeyOfRow(ingredients->ZFKType, ingredients->ZFKProvider, ingredients->ZArt, ingredients->ZGruppe,
                             ingredients->ZIdent),
                    ingredients->ZFKType, ingredients->ZArt, ingredients->Amount});
  return rows;
}

// The recipe's total; a missing recipe counts 100 g, and a total that is not above 0 the sum of its rows,
// so that the shares stay finite.
double RecipeTotal(CRezRezRec* recipes, const CFK& recipe, const std::vector<IngredientRow>& rows) {
  double total = 100.0;
  if (recipes && recipes->IsOpen()) {
    if (FindByParts(*recipes, recipes->GetLayoutMode(), RecipeParts(recipe))) total = recipes->TotalAmount;
  }
  if (total > 0) return total;
  // With a stored total of 0 and rows of 30 and 70 the total becomes 100. It can still be 0 when
  // the rows add up to nothing, which the caller checks.
  total = 0;
  for (const IngredientRow& row : rows) total += row.amount;
  return total;
}

struct BreakdownRow {
  CFK key;
  double value = 0;
};

// Breakdown rows hold a bare code; type B makes IsCompositeFood recognise nested X and Y codes.
CFK FoodTableKey(const CString& code) {
  CFK key;
  key.SetParts('B', "LS", code.c_str(), nullptr);
  return key;
}

// A nested breakdown looks its code up while the parent's range is still set.
bool FindCode(CBDETCursor* table, const CString& code) {
  return table && table->IsOpen() && table->ResetRange() && table->FindKey1(code.c_str());
}

// Copies all rows of one code before the caller recurses, since a nested level moves the same
// cursor. The callable turns a row into its amount or weight.
template <typename Rec, typename Value>
std::vector<BreakdownRow> BreakdownRows(Rec* table, const CString& code, Value value) {
  std::vector<BreakdownRow> rows;
  if (!table || !table->SetRange1(code.c_str(), code.c_str())) return rows;
  for (BOOL row = table->First(); row; row = table->Next())
    rows.push_back({FoodTableKey(table->IngredientCode), value(*table)});
  return rows;
}

}  // namespace

char FirstOfCode(const CFK& key) {
  const char type = key.GetTypeChar();
  // The test for the zero character is needed because strchr also finds the terminator of its
  // string.
  return type != '\0' && std::strchr("?BRUXb", type) ? key.GetArtChar() : '\0';
}

void SortByKeyText(CPointerArray& list) { list.ShellSort(CompareLines); }

bool IsRecipeCode(const CFK& key) { return key.GetTypeChar() == 'R' || FirstOfCode(key) == '0'; }

bool IsCompositeFood(const CFK& key) {
  const char type = key.GetTypeChar();
  const char first = FirstOfCode(key);
  return (type == 'B' || type == 'b') && (first == 'X' || first == 'Y');
}

// On success the code is replaced and the target stands on it; on failure the code is unchanged,
// so a caller can try the next file with the same one.
LONG MapFoodTableCode(CString& code, CBlsDatAltRec* food_table, CBlsRezRec* breakdown1, CBlkRec* breakdown2) {
  if (!FindCode(food_table, code)) return 0;
  CString related = food_table->Related8;
  related.TrimRight();
  // The length is checked before the seventh character is read; only a small n counts.
  if (!related.IsEmpty() && related.GetLength() >= 7 && related[6] == 'n') {
    related = food_table->Related5;
    related.TrimRight();
  }
  if (related.IsEmpty()) return 0;
  bool found = false;
  // Callers pass one target and null for the other, so at most one of these two look-ups runs.
  if (breakdown2) found = FindCode(breakdown2, related);
  if (breakdown1) found = FindCode(breakdown1, related);
  if (!found) return 0;
  code = related;
  return 1;
}

// Looks for an existing line first when merging; otherwise builds one with name and portion from
// the search and change tables. A food missing from the search table still gets its line, without
// name or portion.
void AddIngredientLine(CPointerArray& list, const CFK& key, double amount, NestedListContext& x) {
  if (x.merge) {
    // Sorted on every call because the previous call may have appended a line out of order, and
    // the binary search needs sorted lines.
    SortByKeyText(list);
    const int found = list.BinarySearch(CompareLineToKey, const_cast<CFK*>(&key));
    if (found >= 0) {
      static_cast<ShopListItem*>(list.GetAt(found))->Merge(amount);
      // Counts merged foods as well, so sequence numbers can have gaps.
      ++x.counter;
      return;
    }
  }
  auto line = std::make_unique<ShopListItem>(key, x.counter, 1, amount, nullptr, 0.0, nullptr, nullptr,
                                             x.recipe_depth + x.composite_counter, x.composite_counter, 0, 0);
  const KeyParts parts = PartsOf(key);
  if (x.search && x.search->IsOpen() && FindByParts(*x.search, x.search->GetLayoutMode(), parts)) {
    const bool changed = x.changes && x.changes->IsOpen() && FindByParts(*x.changes, x.changes->GetLayoutMode(), parts);
    // The name given by the caller wins, then the user's changed name, then the search table's;
    // the latter is kept as second name in each case.
    line->m_name = !x.name_override.IsEmpty()               ? x.name_override
                   : changed && x.changes->NameChanged != 0 ? x.changes->UserName
                                                            : x.search->ST;
    line->m_second_name = x.search->ST;
    // The same order for the portion, but an override counts only above 0.
    double portion = x.portion_override > 0                      ? x.portion_override
                     : changed && x.changes->PortionChanged != 0 ? x.changes->PortionAmount
                                                                 : x.default_portion;
    line->m_portion = portion < 0 ? 0 : portion;
  }
  list.Add(line.release());
  ++x.counter;
}

// Raises recipe_depth and does not lower it itself: the loop below restores it after each nested
// recipe, and an outside caller must reset it before the next item.
LONG ExpandRecipe(const CFK& key, double amount, CPointerArray& list, NestedListContext& x) {
  if (++x.recipe_depth > kNestingLimit) {
    ShowDepthStop("Rezepte ", x.recipe_depth);
    return 0;
  }
  const std::vector<IngredientRow> rows = IngredientRows(x.ingredients, key);
  // The override belongs to the recipe itself; left in place, it would name every ingredient.
  x.name_override.Empty();
  if (rows.empty()) return 1;
  const double total = RecipeTotal(x.recipes, key, rows);
  for (const IngredientRow& row : rows) {
    // An ingredient of 50 in a recipe of 200, wanted with amount 300, gives 50 / 200 * 300 = 75.
    const double share = total > 0 ? row.amount / total * amount : 0.0;
    const LONG d = x.recipe_depth;
    if ((x.recipe_mode == 1 || x.recipe_mode == 2) && row.type == "R") {
      // At depth 1 a nested recipe yields "@1", its framed name, its ingredients at level 2, the
      // end line and "@0".
      if (x.recipe_mode == 1) {
        AppendLevelMarker(list, row.key, d, d, x);
        AppendFramedLine(list, row.key, "--  ", x);
      }
      if (!ExpandRecipe(row.key, share, list, x)) return 0;
      if (x.recipe_mode == 1) {
        AppendMarker(list, row.key, "--- Rezept Ende ---", d, x);
        AppendLevelMarker(list, row.key, d - 1, d, x);
      }
      // Without this, nested recipes standing side by side would add up to the nesting limit.
      x.recipe_depth = d;
    } else if ((x.composite_mode == 1 || x.composite_mode == 2) && row.type == "B" &&
               (row.art == "X" || row.art == "Y")) {
      const LONG c = x.composite_counter;
      // The recipe mode decides about markers here too; the composite mode only decides whether
      // the food is entered.
      if (x.recipe_mode == 1) {
        AppendLevelMarker(list, row.key, d + c, d, x);
        AppendFramedLine(list, row.key, "-- ", x);
      }
      LONG added = 0;
      if (!ExpandCompositeFood(row.key, share, list, x, added)) return 0;
      if (x.recipe_mode == 1) {
        AppendMarker(list, row.key, "--- XY Rezept Ende ---", d, x);
        AppendLevelMarker(list, row.key, d + c - 1, d, x);
      }
      x.composite_counter = c;
    } else {
      AddIngredientLine(list, row.key, share, x);
    }
  }
  return 1;
}

// Uses the first breakdown file that knows the code, directly or through its related code. A food
// in neither returns 1 with count 0, so the caller can tell it from a nesting stop.
LONG ExpandCompositeFood(const CFK& key, double amount, CPointerArray& list, NestedListContext& x, LONG& count) {
  count = 0;
  if (++x.composite_counter > kNestingLimit) {
    ShowDepthStop("XY Rezepte ", x.composite_counter);
    // Lowered by hand because the guard that does so on the later returns does not exist yet.
    --x.composite_counter;
    return 0;
  }
  // The counter counts levels: side by side composite ingredients do not add up.
  struct Level {
    LONG& counter;
    ~Level() { --counter; }
  } level{x.composite_counter};

  CString code = PartsOf(key).Code();
  std::vector<BreakdownRow> rows;
  if (FindCode(x.breakdown1, code) || MapFoodTableCode(code, x.food_table, x.breakdown1, nullptr)) {
    // The first file holds percentages: a share of 25 in an amount of 200 gives 50.
    rows = BreakdownRows(x.breakdown1, code, [&](const CBlsRezRec& r) { return amount * r.SharePercent * 0.01; });
  } else if (FindCode(x.breakdown2, code) || MapFoodTableCode(code, x.food_table, nullptr, x.breakdown2)) {
    // The second file holds weights without a fixed total: 2, 3 and 5 with amount 200 become 40,
    // 60 and 100.
    rows = BreakdownRows(x.breakdown2, code, [](const CBlkRec& r) { return r.RelativeAmount; });
    double sum = 0;
    for (const BreakdownRow& row : rows) sum += row.value;
    // Dropping the rows avoids a division by zero and leaves the count at 0.
    if (!(amount > 0) || !(sum > 0)) rows.clear();
    for (BreakdownRow& row : rows) row.value = row.value / sum * amount;
  } else {
    return 1;
  }
  x.name_override.Empty();
  for (const BreakdownRow& row : rows) {
    if (IsCompositeFood(row.key)) {
      LONG nested = 0;
      const LONG ok = ExpandCompositeFood(row.key, row.value, list, x, nested);
      // Added before the stop is passed on, because the lines listed until then remain.
      count += nested;
      if (!ok) return 0;
    } else {
      AddIngredientLine(list, row.key, row.value, x);
      ++count;
    }
  }
  return 1;
}
