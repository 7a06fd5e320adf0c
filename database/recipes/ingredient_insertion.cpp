// Several foodstuffs inserted at once into a recipe after a chosen ingredient (or first, or last when the
// chosen one is not in the recipe), each with the weight of one portion. Foodstuffs the recipe holds are
// not inserted again, nor recipes nested more than ten levels deep; the ingredient rows are written anew
// with positions 1, 2, 3 ... and the recipe's total and portion follow.

#include <algorithm>
#include <optional>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/recipe_editing.h"
#include "clients/gram_tables.h"
#include "clients/item_grams.h"
#include "core/module_tag.h"
#include "export/separator_keys.h"
#include "nutrients/food_keys.h"
#include "recipes/category_rows.h"
#include "recipes/ingredient_rows.h"
#include "records/recipe_recs.h"
#include "search/search_entry.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

enum : LONG {
  kNothingToInsert = 203,
  kInsertFailed = 205,
  kRangeFailed = 207,
  kPositionTwice = 212,
  kAllPresent = 220,
  kRecipeNotWritten = 2000,
};

constexpr LONG kMaxNesting = 10;
constexpr double kUnknownPortion = 10;
constexpr double kSeparatorAmount = 0.1;

// One ingredient row as it is written anew.
struct Row {
  CFK key;
  double amount = 0;
  LONG svl = 0;
  LONG bez = 0;
  // What the row kept in its other fields, carried over for an existing ingredient.
  CString text14;
  double wert15 = 0;
  double wert16 = 0;
  BOOL wert16_blank = 1;
  // A note the recipe held already keeps its empty amount; a new one gets the separators' tenth of a gram.
  bool kept_note = false;
};

struct NewItem {
  Row row;
  LONG order = 0;
  bool present = false;
};

// The key after which the new ingredients go names none when its last significant character is missing.
bool StandsForNoIngredient(const CFK& key) {
  const char type = key.GetTypeChar();
  const auto ends_blank = [](const CString& text, bool nul_too) {
    return text.IsEmpty() || text[text.GetLength() - 1] == ' ' || (nul_too && text[text.GetLength() - 1] == '\0');
  };
  switch (type) {
    case 'C':
    case 'F':
      return ends_blank(key.GetVersionedIdent(), false);
    case 'D':
    case 'E':
    case 'G':
    case 'H':
      return ends_blank(key.GetVersion(), true);
    default:
      break;
  }
  const bool code_type = type == 0 || (type >= 'b' && type <= 'h') || CString("ABRSUX").Find(type) >= 0;
  return !code_type || key.RawText()[14] == ' ' || key.RawText()[14] == '\0';
}

bool IsOwnSeparator(const CFK& key) { return key.GetTypeChar() == 'X' && HasPrefix49(key.RawText() + 8); }

void ShowInsertError(int number) {
  win::ShowMessageBox(0, CString("Fehler beim Zutateneinf\xFCgen - ") + std::to_string(number).c_str() + ".",
                      kBrunokModule, MB_OK);
}

// The items to insert; recipes that would nest too deeply are left out, with one notice.
std::vector<NewItem> Collect(const CFK& recipe, const CPointerArray& items) {
  std::vector<NewItem> collected;
  bool dropped = false;
  for (int i = 0; i < items.GetCount(); ++i) {
    const auto* item = static_cast<const IngredientInsertItem*>(items.GetAt(i));
    if (!item) continue;
    if (item->Key.GetTypeChar() == 'R' && KLFoodstuffRecipeDeepFK(&recipe, &item->Key) > kMaxNesting) {
      dropped = true;
      continue;
    }
    NewItem copy;
    copy.row.key = item->Key;
    copy.order = item->OrderNumber;
    if (const IngredientInsertDetail* detail = item->Detail) {
      copy.row.svl = detail->SvlNumber;
      copy.row.bez = detail->BezNumber;
    }
    collected.push_back(copy);
  }
  if (dropped) KAMsgInfo(T(9100000), (CString(T(9009909)) + std::to_string(kMaxNesting).c_str() + T(9009910)).c_str());
  return collected;
}

// One portion of each item; 0, or the conversion's status that ends the insertion.
LONG SetPortionWeights(std::vector<NewItem>& items, LONG ignore_changed_portion) {
  GramTables t;
  const bool ready = t.Ready();
  for (NewItem& item : items) {
    item.row.amount = kUnknownPortion;
    if (!ready) continue;
    const KeyParts p = PartsOf(item.row.key);
    CString first, second;
    LONG status = 0;
    item.row.amount = IngredientAmountToGrams(&t.master, &t.changes, &t.own_foods, &t.recipes, p.type, p.provider,
                                              p.art, p.gruppe, p.ident, ignore_changed_portion, first, second, status);
    if (status) return status;
  }
  return 0;
}

bool InsertRow(CRezZutRec& rows, const CFK& recipe, SHORT position, const Row& row) {
  const KeyParts r = RecipeParts(recipe);
  const KeyParts i = PartsOf(row.key);
  rows.FKType = r.type;
  rows.FKProvider = r.provider;
  rows.Art = r.art;
  rows.Gruppe = r.gruppe;
  rows.Ident = r.ident;
  rows.Sequence = position;
  rows.ZFKType = i.type;
  rows.ZFKProvider = i.provider;
  rows.ZArt = i.art;
  rows.ZGruppe = i.gruppe;
  rows.ZIdent = i.ident;
  rows.Amount = row.kept_note ? 0.0 : IsOwnSeparator(row.key) ? kSeparatorAmount : row.amount;
  rows.m_blank_amount = row.kept_note ? 1 : 0;
  rows.Text14 = row.text14;
  rows.Wert15 = row.wert15;
  rows.Wert16 = row.wert16;
  rows.m_wert16_blank = row.wert16_blank;
  rows.SvlNumber = row.svl;
  rows.NameNumber = row.bez;
  return rows.Insert();
}

struct Outcome {
  std::optional<CFK> present;
  std::optional<CFK> inserted;
};

LONG Rewrite(const CFK& recipe, const CFK& position_key, std::vector<NewItem>& items, Outcome& outcome) {
  CRezZutRec rows(1);
  if (!RangeOnIngredients(rows, recipe)) return kRangeFailed;
  std::vector<Row> existing;
  int insert_after = -1;  // index into existing
  int marks = 0;
  for (BOOL row = rows.First(); row; row = rows.Next()) {
    Row old{IngredientKeyOf(rows), rows.Amount, rows.SvlNumber, rows.NameNumber,
            rows.Text14,           rows.Wert15, rows.Wert16,    rows.m_wert16_blank};
    old.kept_note = rows.m_blank_amount && IsOwnSeparator(old.key);
    if (old.key == position_key) {
      insert_after = static_cast<int>(existing.size());
      ++marks;
    }
    const auto same = std::lower_bound(items.begin(), items.end(), old.key,
                                       [](const NewItem& item, const CFK& key) { return item.row.key < key; });
    for (auto it = same; it != items.end() && it->row.key == old.key; ++it) it->present = true;
    if (same != items.end() && same->row.key == old.key) outcome.present = old.key;
    existing.push_back(old);
  }
  if (std::all_of(items.begin(), items.end(), [](const NewItem& item) { return item.present; })) return kAllPresent;
  if (marks > 1) {
    ShowInsertError(2);
    return kPositionTwice;
  }
  if (!rows.DeleteAll()) return kInsertFailed;

  std::stable_sort(items.begin(), items.end(), [](const NewItem& a, const NewItem& b) { return a.order < b.order; });
  // A key that names no ingredient of the recipe puts the new ones last.
  const bool first = StandsForNoIngredient(position_key) || existing.empty();
  if (first)
    insert_after = -1;
  else if (insert_after < 0)
    insert_after = static_cast<int>(existing.size()) - 1;
  SHORT written = 0;
  double sum = 0;
  const auto write = [&](const Row& row) {
    if (!InsertRow(rows, recipe, ++written, row)) return false;
    if (!rows.m_blank_amount) sum += rows.Amount;
    return true;
  };
  const auto write_new = [&]() -> LONG {
    for (const NewItem& item : items) {
      if (item.present) continue;
      if (!write(item.row)) {
        ShowInsertError(3);
        return kInsertFailed;
      }
      outcome.inserted = item.row.key;
    }
    return 0;
  };
  if (first)
    if (LONG code = write_new()) return code;
  for (int i = 0; i < static_cast<int>(existing.size()); ++i) {
    if (!write(existing[static_cast<std::size_t>(i)])) {
      ShowInsertError(1);
      return kInsertFailed;
    }
    if (i == insert_after)
      if (LONG code = write_new()) return code;
  }

  CRezRezRec recipes(1);
  if (!recipes.IsOpen()) return kRecipeNotWritten;
  if (FindRecipe(recipes, recipe)) {
    recipes.TotalAmount = sum;
    recipes.PortionAmount = recipes.Wert9 >= 1 ? sum / recipes.Wert9 : 0;
    // The stored count and the marks of an empty recipe follow the rows as a deletion's do, so that the
    // search tables see the recipe.
    recipes.IngredientCount = written;
    recipes.Mark1 = recipes.Mark2 = written > 0 ? "" : "+";
    if (!recipes.Modify()) return kRecipeNotWritten;
  }
  if (LONG code = RefreshSearchEntry(&recipe, 0)) return code;
  return MarkRecipeDirty(recipe);
}

LONG InsertIngredients(const CFK& recipe, const CFK& position_key, const CPointerArray& list, CFK& out_present,
                       CFK& out_inserted, LONG ignore_changed_portion) {
  std::vector<NewItem> items = Collect(recipe, list);
  if (items.empty()) return kNothingToInsert;
  std::stable_sort(items.begin(), items.end(),
                   [](const NewItem& a, const NewItem& b) { return a.row.key < b.row.key; });
  if (LONG status = SetPortionWeights(items, ignore_changed_portion)) return status;
  Outcome outcome;
  const LONG result = ChangeInUnit(
      {kRecipeTable, kIngredientTable, kNutrientCacheTable, kSearchKindTable, kSearchGroupTable, kSearchTable},
      kInsertFailed, [&] { return Rewrite(recipe, position_key, items, outcome); });
  if ((result == 0 || result == kAllPresent) && outcome.present) out_present = *outcome.present;
  if (result == 0 && outcome.inserted) out_inserted = *outcome.inserted;
  return result;
}

}  // namespace

BRUNOK_API LONG BrunokEinigeZutatenEinfuegen(HWND, const CFK* recipe, const CFK* position, const CPointerArray* items,
                                             CFK* out_present, CFK* out_inserted, int ignore_changed_portion) {
  return win::GuardExport(kBrunokModule, __func__, LONG{kInsertFailed}, [&]() -> LONG {
    if (!recipe || !position || !items || !out_present || !out_inserted) return 0;
    return InsertIngredients(*recipe, *position, *items, *out_present, *out_inserted, ignore_changed_portion);
  });
}
