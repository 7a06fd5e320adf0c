/*
 * Joins the assignment table with the category and unit tables into a list of heap records, and
 * deletes such records again. ListIndicatorUnits walks the assignments, passes each pair to
 * LookupIndicatorTexts and keeps it only when both halves are found. The lists hold untyped
 * pointers, so each must go to the release function of its own record type.
 */
#include "clients/indicator_lists.h"

#include <memory>

#include "brunok/measured_values.h"
#include "core/array_data.h"
#include "records/indicator_recs.h"

namespace {

template <typename Record>
void FreeRecords(CPointerArray& list) {
  for (int i = 0; i < list.GetSize(); ++i) delete static_cast<Record*>(list.GetAt(i));
  FreeArrayData(list);
}

}  // namespace

void FreeAOZUIList(CPointerArray& list) { FreeRecords<AOZUI>(list); }

void FreeAOZUIVList(CPointerArray& list) { FreeRecords<AOZUIV>(list); }

// The flags are only ever set to 1, so the caller must zero them first. A null category is a miss,
// but the unit is still looked up.
void LookupIndicatorTexts(CZIndiKatRec& categories, CZIndUnitRec& units, const char* category, LONG unit,
                          BOOL* category_found, BOOL* unit_found, CString* abbreviation, CString* name,
                          CString* unit_name, CString* unit_text) {
  if (category && categories.FindKey1(category)) {
    *category_found = 1;
    *abbreviation = categories.Name;
    *name = categories.Text3;
  }
  if (units.FindKey1(&unit)) {
    *unit_found = 1;
    *unit_name = units.Singular;
    *unit_text = units.Plural;
  }
}

LONG ListIndicatorUnits(CPointerArray& list) {
  // The old entries go before the tables are opened, so a result of -1 leaves the list empty.
  FreeAOZUIList(list);
  CZIndUnitRec units;
  CZIndiKatRec categories;
  CZIndAUntRec assignments;
  if (!units.IsOpen() || !categories.IsOpen() || !assignments.IsOpen()) return -1;
  for (BOOL more = assignments.First(); more; more = assignments.Next()) {
    auto entry = std::make_unique<AOZUI>();
    BOOL category_found = 0, unit_found = 0;
    LookupIndicatorTexts(categories, units, assignments.Category.c_str(), assignments.UnitId, &category_found,
                         &unit_found, &entry->Abbreviation, &entry->Name, &entry->UnitName, &entry->UnitText);
    if (!category_found || !unit_found) continue;
    entry->Category = assignments.Category;
    entry->Unit = assignments.UnitId;
    list.Add(entry.release());
  }
  return list.GetSize();
}
