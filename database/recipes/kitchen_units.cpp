// Kitchen units: the name test, creating and renaming, the lists of all, used and unused units, and the
// deletion of listed units. A unit that a serving refers to stays: its servings would otherwise show
// whatever unit later takes its id.

#include <set>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "recipes/portion_tables.h"
#include "records/unit_recs.h"
#include "win/export_guard.h"

namespace {

// The unit ids that servings refer to; empty when the serving list is empty or cannot be read.
std::set<LONG> UnitIdsInUse() {
  // Many servings can share one unit; the set keeps each id once and makes the later tests quick.
  std::set<LONG> used;
  CBlsSrvlRec servings;
  if (!servings.IsOpen()) return used;
  for (BOOL row = servings.First(); row; row = servings.Next()) used.insert(servings.UnitId);
  return used;
}

enum class Units { all, used, unused };

// Answers -1 when there is no list or no unit can be read, and 0 when units exist but none fits
// the choice. The entries are made with new and stay in the list until KLRemoveAllPortion frees
// them.
LONG AppendUnits(CPointerArray* list, Units which) {
  if (!list) return -1;
  // The servings are read only when the choice depends on them; for all units the set stays empty
  // and is not consulted for skipping.
  const std::set<LONG> used = which == Units::all ? std::set<LONG>() : UnitIdsInUse();
  CBlsKuRec units;
  if (!units.IsOpen() || units.IsEmpty() || !units.First()) return -1;
  LONG appended = 0;
  do {
    // Units without a singular name are left out. The continue goes to the loop condition, so Next
    // still runs.
    if (units.Singular.IsEmpty()) continue;
    const bool in_use = used.count(units.UnitId) != 0;
    if ((which == Units::used && !in_use) || (which == Units::unused && in_use)) continue;
    auto* entry = new PortionListEntry;
    entry->Set(nullptr, units.UnitId, units.Singular, units.Plural, 0, 0, 0.0, 0, "", 0, 0.0);
    list->Add(entry);
    ++appended;
  } while (units.Next());
  return appended;
}

LONG CreateOrRename(LONG unit_id, const char* singular, const char* plural) {
  CBlsKuRec units(1);
  if (!units.IsOpen()) return 0;
  if (unit_id == 0) {
    // Id 0 asks for a new unit, which gets the highest id plus one: after 41 comes 42. The answer
    // is the new id, and 0 means that nothing was created.
    LONG highest = 0;
    if (!HighestKitchenUnitId(units, &highest)) return 0;
    units.UnitId = highest + 1;
    units.Singular = singular ? singular : "PG??x";
    units.Plural = plural ? plural : "PG??x";
    if (!units.Insert()) {
      ShowPortionMessage("Fehler bei KUPortion - pKU->Insert()");
      return 0;
    }
    return units.UnitId;
  }
  // An id without a row is answered unchanged and nothing is written; renaming never creates a
  // unit.
  if (!units.FindKey1(&unit_id)) return unit_id;
  units.Singular = singular ? singular : "PG???x";
  units.Plural = plural ? plural : "PG???x";
  if (!units.Modify()) {
    ShowPortionMessage("Fehler bei KUPortion - pKU->Modify()");
    return 0;
  }
  return unit_id;
}

LONG DeleteListed(HWND parent, const CPointerArray& list) {
  // Use is read afresh at the time of deletion, so a unit that gained a serving after the list was
  // made is kept.
  const std::set<LONG> used = UnitIdsInUse();
  CBlsKuRec units(1);
  if (!units.IsOpen()) return 0;
  DeletionProgress progress(parent, list.GetCount());
  LONG deleted = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    // A stop from the progress window ends the loop, but units already deleted stay deleted and
    // are counted in the answer.
    if (progress.Step(i)) break;
    const auto* entry = static_cast<const PortionListEntry*>(list.GetAt(i));
    if (!entry || used.count(entry->m_unit_id)) continue;
    LONG id = entry->m_unit_id;
    if (units.FindKey1(&id) && units.Delete()) ++deleted;
  }
  return deleted;
}

}  // namespace

BRUNOK_API LONG KLKUPortionTest(LONG, const char* name) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!name) return 0;
    CBlsKuRec units;
    // The search needs the index on the singular name; on the index that CreateOrRename uses, the
    // key is the unit id.
    if (!units.IsOpen() || !units.SwitchIndex(kSingularIndex, nullptr) || !units.FindKey1(name)) return 0;
    // The found row counts only if its stored name equals the given one exactly.
    return units.Singular.Compare(name) == 0 ? 1 : 0;
  });
}

BRUNOK_API LONG KLKUPortion(LONG unit_id, const char* singular, const char* plural) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return CreateOrRename(unit_id, singular, plural); });
}

BRUNOK_API LONG KLGetAllPortion(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&] { return AppendUnits(list, Units::all); });
}

BRUNOK_API LONG KLGetAllUnUsedPortion(CPointerArray* list, LONG selector) {
  // A selector other than 0 lists the unused units, 0 the used ones.
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return AppendUnits(list, selector ? Units::unused : Units::used); });
}

BRUNOK_API LONG KLDeleteSelectedPortionFromDB(HWND parent, CPointerArray* list) {
  // A missing list answers -1, which keeps it apart from 0 for a list from which nothing was
  // deleted.
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&] { return list ? DeleteListed(parent, *list) : -1; });
}

BRUNOK_API LONG KLRemoveAllPortion(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (!list) return LONG{0};
    // The list keeps plain pointers, so each entry is deleted with its real type before the list
    // is emptied. The list object itself remains with the caller and can be filled again.
    for (int i = 0; i < list->GetCount(); ++i) {
      delete static_cast<PortionListEntry*>(list->GetAt(i));
      list->SetAt(i, nullptr);
    }
    list->RemoveAll();
    return LONG{0};
  });
}
