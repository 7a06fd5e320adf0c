/*
 * Enters and removes the kind and group rows that own foods need, and lists the foods of given
 * kinds. A key is reduced to a Category, the food table is scanned for foods that still use it,
 * and the kind or group row is then found, inserted or deleted. The scan sees only stored foods,
 * so a moved or deleted food must already be gone from its old place when its old key is checked.
 */
#include "extensions/own_food_kinds.h"

#include <memory>
#include <vector>

#include "brunok/own_foods.h"
#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "extensions/own_food_tables.h"
#include "records/food_extension_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kExtensionName = 8000003;

// Type and provider count only in layout 2; the older layout looks up by art and gruppe alone.
struct Category {
  CString type, provider, art, gruppe;
};

Category CategoryOf(const CFK& key) { return {TypeText(key), key.GetProvider(), key.GetArt(), key.GetGruppe()}; }

// The own foods of a provider in code order; the older layout keeps no type or provider columns.
BOOL RangeOverProvider(CBlsExtSRec& foods, const Category& c) {
  if (!foods.IsOpen()) return 0;
  if (foods.GetLayoutMode() == 2) return foods.SetRange2(c.type.c_str(), c.provider.c_str(), c.provider.c_str());
  // In the older layout the whole table is walked, so foods of every provider count as users of a
  // kind.
  return 1;
}

// A result of 0 means the foods could not be ranged over; finding no match still gives 1.
template <typename Visit>
BOOL ForEachFoodOf(CBlsExtSRec& foods, const Category& c, bool with_group, Visit visit) {
  if (!RangeOverProvider(foods, c)) return 0;
  for (BOOL row = foods.First(); row; row = foods.Next())
    if (foods.Kind == c.art && (!with_group || foods.Group == c.gruppe)) visit(foods);
  return 1;
}

// 1 when an own food of the kind (and group) is left, 0 when none, -1 when that cannot be told.
int FoodsLeft(const Category& c, bool with_group) {
  CBlsExtSRec foods(0);
  bool any = false;
  // Kept apart from 0 because the callers here delete only on exactly 0: an unreadable food table
  // must not make kinds and groups look unused.
  if (!ForEachFoodOf(foods, c, with_group, [&](CBlsExtSRec&) { any = true; })) return -1;
  return any ? 1 : 0;
}

// Without the group, a search in the groups table lands on a row of the kind, from which
// KLRemoveBLSExtGruppen walks on. Both branches are compiled for both record types, so each needs
// all four FindKey calls.
template <typename Rec>
BOOL FindCategory(Rec& rec, const Category& c, bool with_group) {
  if (rec.GetLayoutMode() == 2)
    return with_group ? rec.FindKey4(c.type.c_str(), c.provider.c_str(), c.art.c_str(), c.gruppe.c_str())
                      : rec.FindKey3(c.type.c_str(), c.provider.c_str(), c.art.c_str());
  return with_group ? rec.FindKey2(c.art.c_str(), c.gruppe.c_str()) : rec.FindKey1(c.art.c_str());
}

// Gruppe is not set here, since the kinds share this code; the caller sets it for a group before
// the insert.
template <typename Rec>
void FillCategory(Rec& rec, const Category& c) {
  rec.FKType = rec.GetLayoutMode() == 2 ? c.type : CString();
  rec.FKProvider = rec.GetLayoutMode() == 2 ? c.provider : CString();
  rec.Art = c.art;
  rec.Name = T(kExtensionName);
  rec.NameGerman = rec.NameOther = rec.NameSwedish = CString();
}

const CFK* KeyAt(const CPointerArray* list, int i) { return static_cast<const CFK*>(list->GetAt(i)); }

}  // namespace

int OwnFoodsLeft(const CFK& key, bool with_group) { return FoodsLeft(CategoryOf(key), with_group); }

LONG CheckOwnFoodKindAndGroup(const CFK* new_key, const CFK* old_key) {
  LONG result = 1;
  if (new_key && new_key->GetTypeChar() == 'X') {
    const Category c = CategoryOf(*new_key);
    CArtenRec kinds(1);
    if (!FindCategory(kinds, c, false)) {
      FillCategory(kinds, c);
      result = kinds.Insert();
    }
    // A group is entered only when its kind is there or was just inserted.
    if (result) {
      CGruppenRec groups(1);
      if (!FindCategory(groups, c, true)) {
        FillCategory(groups, c);
        groups.Gruppe = c.gruppe;
        result = groups.Insert();
      }
    }
  }
  // Kind and group are judged separately. If the only food of a group moves to another group of
  // the same kind, the kind still has a food and stays, while the old group is deleted.
  if (old_key && old_key->GetTypeChar() == 'X') {
    const Category c = CategoryOf(*old_key);
    if (FoodsLeft(c, false) == 0) {
      CArtenRec kinds(1);
      if (FindCategory(kinds, c, false)) result = kinds.Delete();
    }
    if (FoodsLeft(c, true) == 0) {
      CGruppenRec groups(1);
      if (FindCategory(groups, c, true)) result = groups.Delete();
    }
  }
  return result;
}

BRUNOK_API LONG KLTesteArtundGruppeBLSExtGruppen(const CFK* new_key, const CFK* old_key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return CheckOwnFoodKindAndGroup(new_key, old_key); });
}

// Stops with 0 at the first failed delete. A kind named twice does no harm, because the second
// search no longer finds it.
BRUNOK_API LONG KLRemoveBLSExtArten(CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!keys) return 1;
    CArtenRec kinds(1);
    for (int i = 0; i < keys->GetCount(); ++i) {
      if (!KeyAt(keys, i)) continue;
      const Category c = CategoryOf(*KeyAt(keys, i));
      if (FoodsLeft(c, false) == 0 && FindCategory(kinds, c, false) && !kinds.Delete()) return 0;
    }
    return 1;
  });
}

BRUNOK_API LONG KLRemoveBLSExtGruppen(CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!keys) return 1;
    CGruppenRec groups(1);
    // Deleting waits until the walk is over, since it would move the same groups cursor that Next
    // steps on.
    std::vector<Category> unused;
    for (int i = 0; i < keys->GetCount(); ++i) {
      if (!KeyAt(keys, i)) continue;
      const Category kind = CategoryOf(*KeyAt(keys, i));
      // Every unused group of the key's kind goes, whatever the key's own group.
      for (BOOL row = FindCategory(groups, kind, false); row && groups.Art == kind.art; row = groups.Next()) {
        // The loop condition compares the art alone, and the next provider may have the same one.
        if (groups.GetLayoutMode() == 2 && (groups.FKType != kind.type || groups.FKProvider != kind.provider)) break;
        Category group = kind;
        group.gruppe = groups.Gruppe;
        if (FoodsLeft(group, true) == 0) unused.push_back(group);
      }
    }
    LONG result = 1;
    // Two keys of one kind collect its groups twice; the second search then finds nothing and
    // leaves the result alone. The result is that of the last delete, or 1 without any.
    for (const Category& group : unused)
      if (FindCategory(groups, group, true)) result = groups.Delete();
    return result;
  });
}

// With null keys this frees both lists and sets them to null; with an empty key list it leaves
// them untouched. Otherwise both pointers are overwritten, so earlier lists have to be freed
// first. Name i belongs to food key i.
BRUNOK_API LONG KLGetBLSExtGruppenInhalt(CPointerArray* keys, CPointerArray** food_keys, CPointerArray** names) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&]() -> LONG {
    if (!food_keys || !names) return 1;
    if (!keys) {
      if (*food_keys) {
        for (int i = 0; i < (*food_keys)->GetCount(); ++i) delete static_cast<CFK*>((*food_keys)->GetAt(i));
        delete *food_keys;
      }
      if (*names) {
        for (int i = 0; i < (*names)->GetCount(); ++i) delete static_cast<CString*>((*names)->GetAt(i));
        delete *names;
      }
      *food_keys = nullptr;
      *names = nullptr;
      return 1;
    }
    if (keys->GetCount() == 0) return 1;
    auto key_list = std::make_unique<CPointerArray>();
    auto name_list = std::make_unique<CPointerArray>();
    CBlsExtSRec foods(0);
    for (int i = 0; i < keys->GetCount(); ++i) {
      if (!KeyAt(keys, i)) continue;
      // The group is ignored, so a key brings all foods of its kind, and two keys of one kind
      // bring them twice.
      ForEachFoodOf(foods, CategoryOf(*KeyAt(keys, i)), false, [&](CBlsExtSRec& food) {
        key_list->Add(new CFK(KeyOfOwnFoodRow(food.FKType, food.FKProvider, food.Code)));
        name_list->Add(new CString(food.FoodName));
      });
    }
    *food_keys = key_list.release();
    *names = name_list.release();
    return 1;
  });
}
