// Sizing lists: the servings on kitchen units as the portion dialogs show them, for one food, for all, or
// for the foods that are used or not; and the deletion of listed or single servings. Servings on mass
// units never appear.

#include <cmath>
#include <cstring>
#include <map>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "recipes/portion_tables.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

CString GramsText(double grams) {
  CString text;
  text.Format(grams != std::floor(grams) ? "%.1f" : "%.0f", grams);
  // A setting of 0 keeps the point.
  const char decimal = static_cast<char>(KTGetIniDecimalChar());
  if (decimal && decimal != '.') text.Replace('.', decimal);
  return text;
}

// Orders by the singular name, byte by byte and so case-sensitive, then by rising weight. Both
// pointers must be SizingListEntry objects.
int CompareSizes(void* a, void* b) {
  const auto* x = static_cast<SizingListEntry*>(a);
  const auto* y = static_cast<SizingListEntry*>(b);
  if (const int names = std::strcmp(x->m_singular, y->m_singular)) return names;
  return x->m_grams < y->m_grams ? -1 : x->m_grams > y->m_grams ? 1 : 0;
}

// Whether a recipe, standard protocol or consumption holds the food, asked once per food.
class FoodUse {
 public:
  bool IsUsed(const CFK& key) {
    // The key is entered with false first, and the tables are searched only if it was new. Later
    // servings of the same food take the stored answer.
    const auto [known, added] = used_.try_emplace(CString(key.RawText()), false);
    if (added) {
      const KeyParts parts = PartsOf(key);
      // The search stops at the first table that holds the food.
      known->second = Holds(ingredients_, parts) || Holds(positions_, parts) || Holds(consumption_, parts);
    }
    return known->second;
  }

 private:
  // A table that can't be opened or switched to the food index counts as not holding the food.
  static bool Holds(CTableRec& rows, const KeyParts& parts) {
    return rows.IsOpen() && rows.SwitchIndex(kFoodIndex, nullptr) && FindByParts(rows, rows.GetLayoutMode(), parts);
  }

  CRezZutRec ingredients_;
  CStddPosRec positions_;
  CVerzehrRec consumption_;
  std::map<CString, bool> used_;
};

enum class Foods { all, used, unused };

// The servings of one food (key given) or of every food that the filter lets through.
void AppendSizes(const CFK* key, Foods foods, CPointerArray& list) {
  CBlsKuRec units;
  CBlsSrvlRec servings;
  // With a key the walk is limited to that food's servings; without one it covers the whole table.
  if (units.IsOpen() && servings.IsOpen() && (!key || RangeOverFood(servings, PartsOf(*key)))) {
    FoodUse use;
    for (BOOL row = servings.First(); row; row = servings.Next()) {
      LONG unit_id = servings.UnitId;
      // This is where servings on mass units drop out: their id has no row among the kitchen
      // units.
      if (!units.FindKey1(&unit_id)) continue;
      const CFK food =
          key ? *key : KeyOfRow(servings.FKType, servings.FKProvider, servings.Art, servings.Gruppe, servings.Ident);
      // The use is looked up only for a filtered list, so a list of all foods never touches those
      // three tables. With the unused filter a used food compares true with false and is skipped.
      if (foods != Foods::all && use.IsUsed(food) != (foods == Foods::used)) continue;
      // The list takes over the entry, which KLFSRemoveSizingList deletes later.
      auto* entry = new SizingListEntry;
      entry->m_singular = units.Singular;
      entry->m_plural = units.Plural;
      entry->m_grams = servings.Grams;
      entry->m_grams_text = GramsText(servings.Grams);
      // The tab separates two columns, the unit's name and the weight, as in "Tasse", tab, "12,5
      // g".
      entry->m_list_text = units.Singular + "\t" + entry->m_grams_text + " g";
      entry->m_key = food;
      entry->m_serving = servings.ServingNumber;
      entry->m_unit_id = unit_id;
      list.Add(entry);
    }
  }
  // Sorts the whole list, including entries the caller had in it before, so it must hold nothing
  // but SizingListEntry pointers.
  list.ShellSort(CompareSizes);
}

// Fills the caller's list or a new one, which then belongs to the caller. A missing key where one
// is needed adds nothing, instead of listing every food.
CPointerArray* SizingList(const CFK* key, Foods foods, CPointerArray* list, bool need_key) {
  CPointerArray* result = list ? list : new CPointerArray;
  if (key || !need_key) AppendSizes(key, foods, *result);
  return result;
}

// Returns the number of servings deleted, or -1 when there was nothing to work on: no list, an
// empty one, or no servings. The entries stay in the list even after their rows are gone.
LONG DeleteListed(HWND parent, const CPointerArray* list) {
  if (!list || list->GetCount() == 0) return -1;
  CBlsSrvlRec servings(1);
  if (!servings.IsOpen() || servings.IsEmpty() || !servings.First()) return -1;
  DeletionProgress progress(parent, list->GetCount());
  LONG deleted = 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    // A null entry or a serving that no longer exists is passed over without ending the run, but
    // it still counts as a progress step.
    if (const auto* entry = static_cast<const SizingListEntry*>(list->GetAt(i)))
      if (FindNumbered(servings, PartsOf(entry->m_key), entry->m_serving) && servings.Delete()) ++deleted;
    // Stopping here keeps the deletions already made, and the result counts just those.
    if (progress.Step(i)) break;
  }
  return deleted;
}

}  // namespace

BRUNOK_API CPointerArray* KLFSGetSizingList(const CFK* key, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, list, [&] { return SizingList(key, Foods::all, list, true); });
}

BRUNOK_API CPointerArray* KLFSGetSizingListKU(const CFK* key, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, list, [&] { return SizingList(key, Foods::all, list, true); });
}

BRUNOK_API CPointerArray* KLFSGetSizingListKUALL(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, list, [&] { return SizingList(nullptr, Foods::all, list, false); });
}

BRUNOK_API CPointerArray* KLFSGetSizingListKUALL_Unused(CPointerArray* list, LONG selector) {
  // A nonzero selector lists the foods in use, zero the unused ones.
  return win::GuardExport(kBrunokModule, __func__, list,
                          [&] { return SizingList(nullptr, selector ? Foods::used : Foods::unused, list, false); });
}

BRUNOK_API LONG KLFSRemoveSizingList(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (!list) return LONG{0};
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<SizingListEntry*>(list->GetAt(i));
    // Unlike KLRemovePortionsList, this deletes the list as well, so it must come from new and
    // can't be used afterwards.
    delete list;
    return LONG{0};
  });
}

BRUNOK_API LONG KLFSDeleteViewSizingListKU_SVL(HWND parent, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&] { return DeleteListed(parent, list); });
}

BRUNOK_API LONG KLFSDeleteSRVL(const CFK* key, LONG serving) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    CBlsSrvlRec servings(1);
    // Gives 1 only if the row was found and deleted; a null key, a closed table, an unknown
    // serving and a failed delete all give 0.
    return servings.IsOpen() && FindNumbered(servings, PartsOf(*key), serving) && servings.Delete() ? 1 : 0;
  });
}
