// The search spaces of the filter (the foods of a consumption protocol, the analysis result, a standard
// protocol or a recipe, as key and amount lists), the kinds for its kind choice, and the reverse search:
// the recipes that contain the foods a search found.

#include <algorithm>
#include <cstring>

#include "brunok/food_search.h"
#include "common/filter/result_list_entry.h"
#include "core/module_tag.h"
#include "kulbra/kulbra.h"
#include "nutrients/food_keys.h"
#include "progress/progress.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// Writes by index, so the list must already be sized beyond stored. The entry is allocated here
// and belongs to the list until KLDeleteResultList frees it.
void Store(CPointerArray* list, int& stored, const CFK& key, double amount) {
  auto* entry = new FoodAmountEntry;
  entry->key = key;
  entry->amount = amount;
  list->SetAt(stored++, entry);
}

// A match for FindIf is 0; an empty or null element does not match.
int CompareFirstCharacters(void* element, INT_PTR text) {
  const auto* listed = static_cast<const CString*>(element);
  const char* other = reinterpret_cast<const char*>(text);
  return listed && !listed->IsEmpty() && (*listed)[0] == other[0] ? 0 : 1;
}

int CompareNoCase(void* a, void* b) {
  return static_cast<CString*>(a)->CompareNoCase(static_cast<CString*>(b)->c_str());
}

int CompareEntryKeys(void* a, void* b) {
  return CompareKeyTexts(static_cast<CKLFResultListEntry*>(a)->m_key, static_cast<CKLFResultListEntry*>(b)->m_key);
}

// Compares as CompareEntryKeys does, which the binary search over a list sorted by that function
// depends on.
int FindEntryKey(void* element, void* key) {
  return CompareKeyTexts(static_cast<CKLFResultListEntry*>(element)->m_key, *static_cast<const CFK*>(key));
}

// Both arrays of the target are filled from m_values of the source; its lower values are not read.
void CopyValues(CKLFResultListEntry* to, const CKLFResultListEntry* from) {
  Kulbra_RLE_NewArray(to, from->m_value_count, 1);
  for (LONG k = 0; k < from->m_value_count; ++k) to->m_values[k] = to->m_lower_values[k] = from->m_values[k];
}

// The bar of the recipe search: over n rows, about 100 settings.
class IngredientProgress {
 public:
  // Fewer than two rows, or window -1, leave the bar unshown; this also keeps 0 out of the
  // division below. The start position takes up the rounding, so that the bar ends near 100: 30
  // rows give step 3 from 10, and 10 + 30 * 3 = 100; 150 rows give a setting every 2 rows from 25,
  // and 25 + 75 = 100.
  IngredientProgress(HWND window, LONG rows) : rows_(rows) {
    if (rows < 2 || window == static_cast<HWND>(-1)) return;
    if (rows <= 100) {
      step_ = 100 / rows;
      position_ = 100 % rows;
    } else {
      every_ = rows / 100 + 1;
      position_ = 100 - rows / every_;
    }
    text_.Format(T(3001045), static_cast<int>(rows));
    text_ += CString(" ") + T(5048600);
    KDProgressBarInitFW(window, 1, 0, T(5048601));
    KDProgressBarSet(position_, "");
    shown_ = true;
  }
  ~IngredientProgress() {
    if (shown_) KDProgressBarDestroy();
  }
  // Row number n from 0; true when the user stopped.
  bool Row(LONG n) {
    // Rows between two settings return false, so a stop by the user is noticed only at the next
    // setting.
    if (!shown_ || n % every_ != 0) return false;
    position_ += step_;
    CString line;
    line.Format("%ld", static_cast<LONG>(n + 1));
    return KDProgressBarSet(position_, (line + text_).c_str()) != 0;
  }
  LONG position() const { return position_; }

 private:
  LONG rows_;
  LONG step_ = 1, every_ = 1, position_ = 0;
  bool shown_ = false;
  CString text_;
};

}  // namespace

BRUNOK_API void KLGetAllARTEN(CPointerArray* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!list) return;
    CArtenRec kinds;
    for (BOOL more = kinds.IsOpen() && kinds.First(); more; more = kinds.Next()) {
      const CString text = kinds.Art + " " + kinds.Name;
      const char type = kinds.FKType.IsEmpty() ? '\0' : kinds.FKType[0];
      // Types R and X get one line for each first character. The test looks at the whole list so
      // far, so a line of another type with the same first character also keeps them out, and
      // which line stays depends on the order of the table.
      if ((type == 'R' || type == 'X') &&
          list->FindIf(CompareFirstCharacters, reinterpret_cast<INT_PTR>(text.c_str())) >= 0)
        continue;
      list->Add(new CString(text));
    }
    // Sorting waits until the end because the search above keeps the first line in table order and
    // needs no sorted list.
    if (list->GetCount() > 0) list->ShellSort(CompareNoCase);
  });
}

BRUNOK_API void KLDeleteARTEN(CPointerArray* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    for (int i = 0; list && i < list->GetCount(); ++i) delete static_cast<CString*>(list->GetAt(i));
  });
}

BRUNOK_API LONG KLGetVERZEHR(const CFK* session, CPointerArray* list, LONG positive_only) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!session || !list) return 0;
    CVerzehrRec rows;
    const CString type(session->GetTypeChar());
    const CString provider = session->GetProvider();
    const CString ident = session->GetVersionedIdent();
    const char* last = session->GetLastPart();
    // Layout 2 selects by type, provider, ident and last part, with the last part as both ends of
    // the range; other layouts know the session by its ident alone. A null last part is passed as
    // empty text.
    const BOOL ranged = rows.GetLayoutMode() == 2 ? rows.SetRange4(type.c_str(), provider.c_str(), ident.c_str(),
                                                                   last ? last : "", last ? last : "")
                                                  : rows.SetRange1(ident.c_str(), ident.c_str());
    if (!ranged) return 0;
    // Store sets elements by index, so room for every row is made first and the unused end is cut
    // afterwards: 5 rows of which 2 have amount 0 give a size of 5, then 3.
    list->SetSize(rows.GetRecordCount());
    int stored = 0;
    for (BOOL more = rows.First(); more; more = rows.Next()) {
      if (positive_only && !(rows.Amount > 0)) continue;
      Store(list, stored,
            KeyOfColumns(rows.GetLayoutMode(), rows.FKType, rows.FKProvider, rows.Art, rows.Gruppe, rows.Ident),
            rows.Amount);
    }
    list->SetSize(stored);
    return stored;
  });
}

// The key takes no part: the rows of the whole result table are listed, whatever key is passed.
// Amounts come from Amount2, and with positive_only rows at or below 0 are left out.
BRUNOK_API LONG KLGetERGVERZ(const CFK*, CPointerArray* list, LONG positive_only) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!list) return 0;
    CErgVerzRec rows;
    list->SetSize(rows.GetRecordCount());
    int stored = 0;
    for (BOOL more = rows.IsOpen() && rows.First(); more; more = rows.Next()) {
      if (positive_only && !(rows.Amount2 > 0)) continue;
      CFK key;
      key.SetPartsChecked(rows.FKType.c_str(), rows.FKProvider.c_str(), rows.KeyText.c_str(), "    ");
      Store(list, stored, key, rows.Amount2);
    }
    if (positive_only) list->SetSize(stored);
    return stored;
  });
}

// Deletes the elements as FoodAmountEntry, the type Store allocates, so the list must hold nothing
// else. Setting the size to 0 leaves no freed pointer behind, and a second call finds nothing to
// delete.
BRUNOK_API void KLDeleteResultList(CPointerArray* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<FoodAmountEntry*>(list->GetAt(i));
    list->SetSize(0);
  });
}

BRUNOK_API void KLGetSTDDPOS(const CFK* standard_protocol, CPointerArray* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!standard_protocol || !list) return;
    const char type = standard_protocol->GetTypeChar();
    // Only types g and S carry a name to select by; other types search with an empty one. The name
    // is both ends of the range, so the rows of a single name are taken.
    const CString name = type == 'g' || type == 'S' ? standard_protocol->GetNameSuffix() : CString();
    const CString type_text(type);
    const CString provider = standard_protocol->GetProvider();
    CStddPosRec rows;
    if (!rows.SetRange3(type_text.c_str(), provider.c_str(), name.c_str(), name.c_str())) return;
    const LONG count = rows.GetRecordCount();
    list->SetSize(count);
    int stored = 0;
    for (BOOL more = count > 0 && rows.First(); more; more = rows.Next())
      Store(list, stored, KeyOfColumns(2, rows.FKType, rows.FKProvider, rows.Art, rows.Gruppe, rows.Ident), 0.0);
    // Amounts are stored as 0.0: this list serves for its keys.
    list->SetSize(stored);
  });
}

BRUNOK_API void KLGetREZ_ZUT(const CFK* recipe, CPointerArray* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!recipe || !list) return;
    const CString code = recipe->GetKeyTail();
    // A key tail of 6 characters or fewer names no single recipe to range over; the list is then
    // left as the caller passed it, not emptied.
    if (code.GetLength() <= 6) return;
    const KeyParts parts = PartsOf(*recipe);
    CRezZutRec rows;
    if (!RangeOverParts(rows, rows.GetLayoutMode(), parts)) return;
    list->SetSize(rows.GetRecordCount());
    int stored = 0;
    for (BOOL more = rows.First(); more; more = rows.Next())
      Store(list, stored,
            KeyOfColumns(rows.GetLayoutMode(), rows.ZFKType, rows.ZFKProvider, rows.ZArt, rows.ZGruppe, rows.ZIdent),
            0.0);
    list->SetSize(stored);
  });
}

BRUNOK_API void KLBuildResultListForIngredientsSearch(HWND window, CPointerArray** searched, CPointerArray** recipes) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    J(kBrunokModule, "KLBuildResultListForIngredientsSearch:begin");
    // The destructor writes the end trace on every way out, the early return below and a stop by
    // the user included.
    struct EndTrace {
      ~EndTrace() { J(kBrunokModule, "KLBuildResultListForIngredientsSearch:end"); }
    } end_trace;
    CRezZutRec ingredients;
    CBlsKurzRec short_names;
    // The first ingredient row is fetched here, which is why the loop below starts with more at 1
    // and moves on only after its body.
    if (!searched || !*searched || !recipes || !*recipes || !ingredients.IsOpen() || !ingredients.First()) return;
    CPointerArray* found = *searched;
    CPointerArray* results = *recipes;
    IngredientProgress progress(window, ingredients.GetRecordCount());
    // The binary search below needs this order. It is the caller's own list that is sorted, so its
    // entries stand in key order afterwards.
    found->ShellSort(CompareEntryKeys);
    LONG row = 0;
    for (BOOL more = 1; more; more = ingredients.Next(), ++row) {
      // A stop ends the walk but keeps the recipes found so far in the list.
      if (progress.Row(row)) break;
      const LONG layout = ingredients.GetLayoutMode();
      // The Z columns name the ingredient, the plain ones further down the recipe that contains
      // it; both are read in the layout of the same table.
      const CFK food = KeyOfColumns(layout, ingredients.ZFKType, ingredients.ZFKProvider, ingredients.ZArt,
                                    ingredients.ZGruppe, ingredients.ZIdent);
      const int at = found->BinarySearch(FindEntryKey, const_cast<CFK*>(&food));
      if (at < 0) continue;
      const auto* food_entry = static_cast<const CKLFResultListEntry*>(found->GetAt(at));
      const CFK recipe = KeyOfColumns(layout, ingredients.FKType, ingredients.FKProvider, ingredients.Art,
                                      ingredients.Gruppe, ingredients.Ident);
      CKLFResultListEntry* recipe_entry = nullptr;
      // The recipes stand in the order they were met, so they are searched one by one. This keeps
      // one entry for each recipe, however many of its ingredients were found.
      for (int i = 0; i < results->GetCount() && !recipe_entry; ++i) {
        auto* entry = static_cast<CKLFResultListEntry*>(results->GetAt(i));
        if (entry && CompareKeyTexts(entry->m_key, recipe) == 0) recipe_entry = entry;
      }
      if (!recipe_entry) {
        // The name of a new entry comes from the short-name row, so a recipe without one is not
        // listed.
        if (!FindByParts(short_names, short_names.GetLayoutMode(), PartsOf(recipe))) continue;
        const int index = results->GetCount();
        Kulbra_RL_NewEntry(results, index, &recipe, short_names.ST.c_str());
        auto* entry = static_cast<CKLFResultListEntry*>(results->GetAt(index));
        if (!entry) continue;
        if (food_entry->m_value_count > 0) {
          CopyValues(entry, food_entry);
        } else {
          // Count 0 with null arrays marks an entry without values; a later ingredient that has
          // some fills it through CopyValues.
          entry->m_value_count = 0;
          entry->m_values = entry->m_lower_values = nullptr;
        }
        continue;
      }
      if (food_entry->m_value_count == 0) continue;
      if (recipe_entry->m_value_count == 0) {
        CopyValues(recipe_entry, food_entry);
        continue;
      }
      // Values are compared place by place, so a food with another number of values leaves the
      // recipe's entry unchanged.
      if (recipe_entry->m_value_count != food_entry->m_value_count) continue;
      for (LONG k = 0; k < food_entry->m_value_count; ++k) {
        // A recipe shows the highest value among its found ingredients: foods with 12 and 7 give
        // 12, in either order. The lower values are raised from m_values of the food too, so both
        // arrays of an entry made here stay equal.
        recipe_entry->m_values[k] = std::max(food_entry->m_values[k], recipe_entry->m_values[k]);
        recipe_entry->m_lower_values[k] = std::max(food_entry->m_values[k], recipe_entry->m_lower_values[k]);
      }
    }
  });
}
