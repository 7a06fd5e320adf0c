/*
 * Runs a confirmed deletion of recipes, own foods, clients or plans in separate calls that share
 * one CDeleteProtocol held by State. Prepare splits the keys into deletable and refused ones, Ask
 * shows both and records the consent, and a do-it export deletes and then drops the state. Without
 * consent nothing is deleted. A new prepare replaces whatever an earlier one left, and asking or
 * deleting without a prepared state returns -1.
 */
#include "recipes/delete_protocol.h"

#include <cmath>
#include <cstring>

#include "brunok/key_maintenance.h"
#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "brunok/recipe_editing.h"
#include "clients/client_operations.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "nutrients/food_keys.h"
#include "progress/progress.h"
#include "protocols/standard_table.h"
#include "recipes/ingredient_rows.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search/search_entry.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr int kTextRoom = 512;
constexpr LONG kPictureTable = 100005;
constexpr LONG kOwnFoodTable = 100000;
constexpr LONG kOwnFoodValueTable = 100001;
constexpr const char* kDeleting = "Das L\xF6schen wird durchgef\xFChrt";

// Null until a prepare and again after a do-it or a clear-up; the exports test for that before
// they use it.
std::unique_ptr<CDeleteProtocol>& State() {
  static std::unique_ptr<CDeleteProtocol> state;
  return state;
}

// Entries are taken while the text is shorter than its room, then it ends with one "etc.\n".
void AppendEntry(CString& text, const CString& entry) {
  // The length is tested before the entry is added, so the text may end beyond 512: 500 characters
  // and an entry of 30 make 530. The next entry adds etc. once, and later ones find it at the end
  // and change nothing.
  if (text.GetLength() < kTextRoom) {
    text += entry;
    return;
  }
  const CString more = "etc.\n";
  if (text.GetLength() < more.GetLength() || text.Right(more.GetLength()) != more) text += more;
}

LONG Percent(double share) { return static_cast<LONG>(std::floor(share)); }

class Bar {
 public:
  Bar(bool show, HWND window, const char* title, const char* text) : shown_(show) {
    if (shown_) KDProgressBarInit(window, 0, title, text);
  }
  ~Bar() {
    if (shown_) KDProgressBarDestroy();
  }
  void Set(LONG percent, const CString& text) const {
    if (shown_) KDProgressBarSet(percent, text);
  }
  bool Shown() const { return shown_; }

 private:
  bool shown_;
};

LONG DeleteChangeRecords(const CFK& key) {
  // A result of 0 is what the callers take as success.
  return BrunokKey_Delete(4, CString(key.GetTypeChar()).c_str(), key.GetProvider().c_str(), key.GetKeyTail().c_str());
}

// The rows of the range, deleted from the first until none is left.
void DeleteRange(CBDETCursor& rows) {
  while (!rows.IsEmpty() && rows.First() && rows.Delete()) {
  }
  rows.ResetRange();
}

// The own food's nutrient rows, its change records and its record; its search row. The change records'
// result (0 when they went).
LONG DeleteOwnFood(const CFK& key, CBlsExtSRec& foods, CBlsExtIRec& values, CBlsKurzRec& search) {
  const KeyParts parts = PartsOf(key);
  LONG changes = 0;
  // A food without a record still loses its search row below, and the result is then 0.
  if (FindExtension(foods, parts)) {
    const CString code = parts.Code();
    const BOOL ranged = values.GetLayoutMode() == 2
                            ? values.SetRange3(parts.type.c_str(), parts.provider.c_str(), code.c_str(), code.c_str())
                            : values.SetRange1(code.c_str(), code.c_str());
    if (ranged) DeleteRange(values);
    changes = DeleteChangeRecords(key);
    // The record is looked up again right before its delete, after the two steps in between.
    if (FindExtension(foods, parts)) foods.Delete();
  }
  DeleteSearchEntry(&key, search);
  return changes;
}

}  // namespace

void CDeleteProtocol::Prepare(HWND window, const CPointerArray& keys, const CPointerArray* names, CFK* user) {
  const int n = keys.GetCount();
  const auto key_at = [&](int i) { return static_cast<const CFK*>(keys.GetAt(i)); };
  // The checks are bracketed: the call with 1 comes first, one with 2 for each key, and the one
  // with 3 last.
  BrunokKey_In_Use(1, "", "", "", nullptr, nullptr, n);
  first_type_ = n > 0 && key_at(0) ? key_at(0)->GetType() : 0;
  Bar bar(n > 10, window, "Das L\xF6schen wird vorbereitet",
          "\xDC"
          "berpr\xFC"
          "fe Rezept in:");
  progress_shown_ = bar.Shown() ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    const CFK* key = key_at(i);
    if (!key) continue;
    // names runs parallel to keys but may be null or shorter; keys beyond its end go without a
    // name.
    const CString* name = names && i < names->GetCount() ? static_cast<const CString*>(names->GetAt(i)) : nullptr;
    // A copy, because the check gets it by pointer and what it holds afterwards is shown for a
    // refused key.
    CString text = name ? *name : CString();
    const char type = key->GetTypeChar();
    const CString tail = std::strchr("?BRUXb", type) ? key->GetKeyTail() : CString();
    const LONG used =
        BrunokKey_In_Use(2, CString(type).c_str(), key->GetProvider().c_str(), tail.c_str(), &text, user, i);
    if (used != 0) {
      AppendEntry(not_deletable_text_, CString("\"") + text + "\n");
      ++not_deletable_count_;
    } else {
      const CString shown = type == 'F' ? key->GetText() : key->GetKeyText();
      AppendEntry(deletable_text_, CString("\"") + shown + " " + (name ? *name : CString()) + "\"\n");
      // The list keeps raw addresses, so each copy lives on the heap and belongs to this object;
      // the vector may grow without moving it.
      deletable_.push_back(std::make_unique<CFK>(*key));
      deletable_list_.Add(deletable_.back().get());
      ++deletable_count_;
    }
    // For 20 keys the sixth, i = 5, shows 25 percent.
    bar.Set(Percent(100.0 / n * i), key->GetText());
  }
  BrunokKey_In_Use(3, "", "", "", nullptr, nullptr, 0);
  progress_shown_ = 0;
}

LONG CDeleteProtocol::Ask() {
  if (not_deletable_count_ > 0) {
    const bool one = not_deletable_count_ == 1;
    LONG heading = 0;
    // The heading follows the first key of the whole list, deletable or not; the question below
    // follows the first deletable one.
    if (first_type_ == 'R') heading = one ? 9505001 : 9505002;
    if (first_type_ == 'X') heading = one ? 9707006 : 9707007;
    KAMsgInfo(T(9100000), (heading ? CString(T(heading)) : CString()) + not_deletable_text_);
  }
  // With nothing to delete, 7 is returned without a question; a do-it call then ends at its empty
  // list.
  if (deletable_count_ < 1) return 7;
  const bool one = deletable_count_ == 1;
  const char* start = nullptr;
  switch (deletable_.front()->GetTypeChar()) {
    case 'R':
      start = one ? "Das Rezept " : "Die Rezepte\n";
      break;
    case 'X':
      start = one ? "Das BLS-Erweiterung " : "Die BLS-Erweiterungen\n\n";
      break;
    case 'C':
      start = one ? "Den Klienten " : "Die Klienten\n";
      break;
    case 'F':
      start = one ? "Den Plan " : "Die Pl\xE4ne\n";
      break;
    default:
      start = one ? "Das Lebensmittel " : "Die Lebensmittel\n";
  }
  const SHORT answer = KAMsgQuestion0(T(9300000), CString(start) + deletable_text_ + T(9405051));
  if (answer == 6) confirmed_ = 1;
  return answer;
}

void CDeleteProtocol::DeleteRecipes(HWND window) {
  if (!confirmed_ || deletable_.empty()) return;
  const char first = deletable_.front()->GetTypeChar();
  // One entry serves all types: clients and plans go to their own deletion, and own foods sent
  // this way keep their kinds and groups.
  if (first == 'C' || first == 'F') return DeleteClients(window);
  if (first == 'X') return DeleteOwnFoods(window, false);
  // The recipes go as one unit of work: none is left without its ingredients, or with them half gone.
  CWriteUnit unit({kRecipeTable, kIngredientTable, kSearchTable, kPictureTable, kBlsAendTable});
  if (!unit.IsOpen()) return;
  // The record objects live in the called function and are gone before the commit.
  WriteRecipeDeletions(window);
  unit.Commit();
}

void CDeleteProtocol::WriteRecipeDeletions(HWND window) {
  CRezRezRec recipes(1);
  CRezZutRec ingredients(1);
  CBlsKurzRec search(1);
  CGrafikRec pictures(1);
  if (!recipes.IsOpen() || !ingredients.IsOpen() || !search.IsOpen() || !pictures.IsOpen()) return;
  const int n = static_cast<int>(deletable_.size());
  const Bar bar(n > 10, window, kDeleting, "L\xF6sche Rezept:");
  for (int i = 0; i < n; ++i) {
    const CFK& key = *deletable_[i];
    const KeyParts parts = PartsOf(key);
    LONG changes = 0;
    if (FindByParts(recipes, recipes.GetLayoutMode(), parts)) {
      // The dependent rows go first and the recipe is looked up again afterwards. Its search and
      // picture rows are deleted below even if the recipe row was missing.
      if (RangeOverParts(ingredients, ingredients.GetLayoutMode(), parts)) DeleteRange(ingredients);
      changes = DeleteChangeRecords(key);
      if (FindByParts(recipes, recipes.GetLayoutMode(), parts)) recipes.Delete();
    }
    DeleteSearchEntry(&key, search);
    if (FindByParts(pictures, pictures.GetLayoutMode(), parts)) pictures.Delete();
    // The key is captured by value, since the action runs after the commit and must not depend on
    // the protocol's own copy. It is queued only when the change records went.
    if (changes == 0) CWriteUnit::AfterCommit([key] { KLFoodstuffDeleteFK(&key); });
    bar.Set(Percent(100.0 / n * i), key.GetDisplayText());
  }
}

// The own foods, and the kinds and groups left unused, as one unit of work.
void CDeleteProtocol::DeleteOwnFoods(HWND window, bool tidy_kinds) {
  if (!confirmed_ || deletable_.empty()) return;
  CWriteUnit unit(
      {kOwnFoodTable, kOwnFoodValueTable, kBlsAendTable, kSearchTable, kSearchGroupTable, kSearchKindTable});
  if (!unit.IsOpen()) return;
  WriteOwnFoodDeletions(window, tidy_kinds);
  unit.Commit();
}

void CDeleteProtocol::WriteOwnFoodDeletions(HWND window, bool tidy_kinds) {
  CBlsExtSRec foods(1);
  CBlsExtIRec values(1);
  CBlsKurzRec search(1);
  if (!foods.IsOpen() || !values.IsOpen() || !search.IsOpen()) return;
  const int n = static_cast<int>(deletable_.size());
  const Bar bar(n > 10, window, kDeleting, "L\xF6sche BLS-Erweiterung:");
  for (int i = 0; i < n; ++i) {
    const CFK& key = *deletable_[i];
    if (DeleteOwnFood(key, foods, values, search) == 0) CWriteUnit::AfterCommit([key] { KLFoodstuffDeleteFK(&key); });
    bar.Set(Percent(100.0 / n * i), key.GetDisplayText());
  }
  // The kinds and groups that no own food uses any more leave their lists.
  if (tidy_kinds) {
    // Runs after the loop, when the deleted foods no longer count as users of a group; groups go
    // before kinds.
    KLRemoveBLSExtGruppen(&deletable_list_);
    KLRemoveBLSExtArten(&deletable_list_);
  }
}

void CDeleteProtocol::DeleteClients(HWND window) {
  const int n = static_cast<int>(deletable_.size());
  const bool plans = deletable_.front()->GetTypeChar() == 'F';
  // Three steps a client: 3 clients make 9 and no bar, 4 make 12. With 4, the first client shows
  // 0, 8 and 16 percent.
  const Bar bar(3 * n > 10, window, kDeleting, plans ? "L\xF6sche Plan:" : "L\xF6sche Klient:");
  for (int i = 0; i < n; ++i) {
    const CFK& key = *deletable_[i];
    const CString shown = key.GetDisplayText();
    const bool plan = key.GetTypeChar() == 'F';
    // Each client goes whole, with every session, its consumption and measured values, or not at all.
    bar.Set(Percent(100.0 / (3 * n) * (3 * i)), CString("L\xF6sche Verzehr von ") + shown);
    bar.Set(Percent(100.0 / (3 * n) * (3 * i + 1)),
            CString(plans ? "L\xF6sche Plan " : "L\xF6sche Sitzungsdaten von ") + shown);
    bar.Set(Percent(100.0 / (3 * n) * (3 * i + 2)),
            CString(plan ? "L\xF6sche Planordner " : "L\xF6sche Klientendaten von ") + shown);
    ClientSteps steps;
    DeleteClientWithRecords(ClientParts::Of(key), steps);
  }
}

void FreeDeleteProtocol() { State().reset(); }

// ---- exports ----

BRUNOK_API CPointerArray* KLDeleteRecipeOrBLSExtPrepare(HWND window, const CPointerArray* keys,
                                                        const CPointerArray* names, CFK* user) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    auto& state = State();
    // Assigned before the work starts, so the old state is gone even when keys is null and nothing
    // is prepared.
    state = std::make_unique<CDeleteProtocol>();
    if (keys) state->Prepare(window, *keys, names, user);
    return state->DeletableKeys();
  });
}

BRUNOK_API LONG KLGetCouldNotDel() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&]() -> LONG { return State() ? State()->NotDeletableCount() : 0; });
}

BRUNOK_API LONG KLDeleteRecipeOrBLSExtAsk(LONG) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&]() -> LONG { return State() ? State()->Ask() : -1; });
}

BRUNOK_API LONG KLDeleteRecipeDoIt(HWND window) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&]() -> LONG {
    if (!State()) return -1;
    State()->DeleteRecipes(window);
    // The state goes whether or not anything was deleted, so a second call returns -1. The 0 says
    // only that there was a prepared state, not that rows went.
    FreeDeleteProtocol();
    return 0;
  });
}

BRUNOK_API LONG KLDeleteBLSExtDoIt(HWND window) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&]() -> LONG {
    if (!State()) return -1;
    State()->DeleteOwnFoods(window, true);
    FreeDeleteProtocol();
    return 0;
  });
}
