/*
 * Keeps the nutrient rows of own foods: makes the default rows, copies values in from another
 * food, and serves the exports that list and edit them. The single-row exports that change
 * something go through ChangeEntry, which reads a row into a BLSExtIEntry, alters that copy and
 * writes it back. An edit ends in FinishOwnFoodChange once its own table object is closed;
 * CreateNutrientRows and CopySourceValues leave that step to their caller. A list from
 * KLGetBLSExtIList belongs to the caller, who can write it back with KLModifyBLSExtIList and frees
 * it with KLRemoveBLSExtIList.
 */
#include "extensions/nutrient_rows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "common/arrays/growable_arrays.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "extensions/own_food_tables.h"
#include "records/food_extension_recs.h"
#include "search/search_entry.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr DWORD kOwnFoodList = 2;
constexpr int kListSlots = 207;
constexpr int kValueTextLength = 14;

// The shown value: its first comma and its first point each become the configured decimal character.
CString ShownValue(const CString& stored) {
  // Works on a copy, so the stored text keeps its character. With a comma configured, "12.5 g" is
  // shown as "12,5 g".
  std::string text = stored.c_str();
  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = decimal;
  if (const auto point = text.find('.'); point != std::string::npos) text[point] = decimal;
  return CString(text.c_str());
}

void FillEntry(BLSExtIEntry& entry, const CBlsExtIRec& row) {
  entry.m_key = KeyOfOwnFoodRow(row.FKType, row.FKProvider, row.Code);
  entry.m_second_key.SetFromText(nullptr, 'b');
  entry.m_code = row.NutrientCode;
  entry.m_value = ShownValue(row.ValueText);
  entry.m_in_use = row.InUse;
  entry.m_group = row.NutrientGroup;
  entry.m_sort = row.SortNumber;
}

// The type, provider, food code and nutrient code are left alone, so a write cannot move a row to
// another food or nutrient. The flag, group and sort number are narrowed to SHORT and must fit in
// it.
void StoreEntry(CBlsExtIRec& row, const BLSExtIEntry& entry) {
  row.ValueText = entry.m_value;
  row.InUse = static_cast<SHORT>(entry.m_in_use);
  row.NutrientGroup = static_cast<SHORT>(entry.m_group);
  row.SortNumber = static_cast<SHORT>(entry.m_sort);
}

// The edited rows are found by the key text from position 8.
CString RowCode(const CFK& key) { return key.GetKeyTail(); }

// On a result of 0 the caller's entry is unchanged, because it is filled only after the row was
// found.
BOOL ReadEntry(const CFK& key, const char* code, BLSExtIEntry& entry) {
  CBlsExtIRec rows(0);
  if (!PrepareRowLookup(rows) || !FindNutrientRow(rows, key, RowCode(key), code)) return 0;
  FillEntry(entry, rows);
  return 1;
}

// The row is looked up again by the entry's own m_code. A result of 0 can also mean that the row
// was written but the search entry could not be refreshed.
LONG WriteEntry(const CFK& key, const BLSExtIEntry& entry) {
  CBlsExtIRec rows(1);
  if (!PrepareRowLookup(rows) || !FindNutrientRow(rows, key, RowCode(key), entry.m_code.c_str())) return 0;
  StoreEntry(rows, entry);
  if (!rows.Modify()) return 0;
  rows.Close();
  return FinishOwnFoodChange(key);
}

// The change must not touch m_code, or WriteEntry would look for a different row. ReadEntry
// delivers the shown value, so the write stores the text with the configured decimal character
// even when only the flag was changed.
template <typename Change>
LONG ChangeEntry(const CFK* key, const char* code, Change change) {
  if (!key || !code) return 0;
  BLSExtIEntry entry;
  if (!ReadEntry(*key, code, entry)) return 0;
  change(entry);
  return WriteEntry(*key, entry);
}

// The array holds untyped pointers, so each entry is deleted through its real type before the
// array goes. The caller's pointer becomes null, which makes a second call do nothing.
void DestroyEntries(CPointerArray** list) {
  if (!list || !*list) return;
  for (int i = 0; i < (*list)->GetCount(); ++i) delete static_cast<BLSExtIEntry*>((*list)->GetAt(i));
  delete *list;
  *list = nullptr;
}

// The nutrient record of the food as its list mask gives it, without the user's changes.
struct NutrientRecord {
  explicit NutrientRecord(const CFK& key) : record(KLFoodstuffNewFoodList(nullptr, &key)) {
    if (record) record->m_with_changes = 0;
  }
  ~NutrientRecord() { KLFoodstuffNewFoodList(record, nullptr); }
  // A copy would hand the same record back twice, once from each destructor.
  NutrientRecord(const NutrientRecord&) = delete;
  NutrientRecord& operator=(const NutrientRecord&) = delete;
  bool Knows(const CString& code) const {
    const DWORD id = KNutMakeId(code.c_str());
    for (LONG i = 0; record && i < record->m_count; ++i)
      if (KNutMakeId(record->m_entries[i].m_code) == id) return true;
    return false;
  }
  FoodstuffNutrients* record;
};

// Null means no rows or no nutrient record. A food whose rows are all left out still gives a list,
// an empty one.
CPointerArray* RowList(const char* plan_text, const CFK& key) {
  CBlsExtIRec rows(0);
  if (!RangeOverFoodRows(rows, key, RowCode(key)) || rows.IsEmpty()) return nullptr;
  NutrientRecord nutrients(key);
  if (!nutrients.record) return nullptr;
  KLFoodstuffGetNutrientList(plan_text ? plan_text : "", nutrients.record, kOwnFoodList);
  auto list = std::make_unique<CPointerArray>();
  std::vector<BLSExtIEntry*> entries;
  for (BOOL row = rows.First(); row; row = rows.Next()) {
    // Rows of codes that left the food's nutrient list stay stored but are not shown.
    if (!nutrients.Knows(rows.NutrientCode)) continue;
    auto entry = std::make_unique<BLSExtIEntry>();
    FillEntry(*entry, rows);
    entries.push_back(entry.release());
  }
  // Rows with equal sort numbers keep their table order: 30, 10, 30 becomes 10, then the two 30s
  // as they were read.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const BLSExtIEntry* a, const BLSExtIEntry* b) { return a->m_sort < b->m_sort; });
  for (BLSExtIEntry* entry : entries) list->Add(entry);
  return list.release();
}

}  // namespace

// Codes lie in slots of 5 bytes, so the third starts at byte 10. The count is capped at the 207
// slots so that reading stays inside the buffer.
std::vector<CString> OwnFoodNutrientCodes(DWORD further_lists) {
  char slots[kListSlots * 5] = {};
  const LONG count = std::min<LONG>(KNutGetFlagOnList(kOwnFoodList | further_lists, slots), kListSlots);
  std::vector<CString> codes;
  for (LONG i = 0; i < count; ++i) codes.emplace_back(slots + 5 * i);
  return codes;
}

// Only the record buffer is filled; the caller inserts it. Group and sort number are copied from
// the nutrient table here, and StoreEntry may later replace them for this food alone.
void SetDefaultNutrientRow(CBlsExtIRec& row, const CString& type, const CString& provider, const CString& code,
                           const CString& nutrient) {
  row.FKType = type;
  row.FKProvider = provider;
  row.Code = code;
  row.InUse = 0;
  row.NutrientGroup = static_cast<SHORT>(KNutGroup(nutrient.c_str()));
  row.SortNumber = static_cast<SHORT>(KNutSort(nutrient.c_str()));
  row.NutrientCode = nutrient;
  row.ValueText = "0 g";
}

BOOL CreateNutrientRows(const CFK& key) {
  CBlsExtIRec rows(1);
  if (!rows.IsOpen()) return 0;
  for (const CString& nutrient : OwnFoodNutrientCodes()) {
    SetDefaultNutrientRow(rows, TypeText(key), key.GetProvider(), key.GetIdentText(), nutrient);
    if (!rows.Insert()) return 0;
  }
  return 1;
}

// A row table that cannot be prepared counts as nothing to copy and gives 1.
BOOL CopySourceValues(const CFK& key, const FoodstuffNutrients& source, const CFK* own_source) {
  CBlsExtIRec rows(1);
  if (!PrepareRowLookup(rows)) return 1;
  const CString code = key.GetIdentText();
  // True only for the two energy codes of an own source whose row is missing, not in use or not
  // above 0. A GJ row still at its default "0 g" is therefore skipped, while one in use with a
  // positive value is copied.
  const auto worked_out = [&](const char* nutrient) {
    if (!own_source || (std::strcmp(nutrient, "GJ") != 0 && std::strcmp(nutrient, "GJZB") != 0)) return false;
    CBlsExtIRec given(0);
    if (!PrepareRowLookup(given) || !FindNutrientRow(given, *own_source, own_source->GetIdentText(), nutrient))
      return true;
    CQuantity quantity('.', 3, 0);
    return !given.InUse || !(quantity.ParseWithUnit(given.ValueText.c_str(), KNutUnit(nutrient)) > 0);
  };
  for (LONG i = 0; i < source.m_count; ++i) {
    const FoodstuffNutrientEntry& value = source.m_entries[i];
    // The value test comes first, so the second table is opened only for energies that could be
    // copied. A nutrient without a row in the new food is passed over, not added.
    if (!(value.m_value > 0) || worked_out(value.m_code) || !FindNutrientRow(rows, key, code, value.m_code)) continue;
    CQuantity quantity('.', 3, 0);
    quantity.m_value = value.m_value;
    quantity.SetUnit(KNutUnit(value.m_code));
    char text[kValueTextLength + 1] = {};
    rows.ValueText = quantity.Format(text, sizeof text);
    rows.InUse = 1;
    if (!rows.Modify()) return 0;
  }
  return 1;
}

BRUNOK_API CPointerArray* KLGetBLSExtIList(const char* plan_text, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr),
                          [&] { return key ? RowList(plan_text, *key) : nullptr; });
}

BRUNOK_API void KLRemoveBLSExtIList(CPointerArray** list) {
  win::GuardExport(kBrunokModule, __func__, [&] { DestroyEntries(list); });
}

BRUNOK_API LONG KLGetBLSExtIEntry(const CFK* key, const char* code, BLSExtIEntry* entry) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key || !code || !entry) return 0;
    return ReadEntry(*key, code, *entry);
  });
}

// The result is that of the change alone; the outcome of the extra refresh is not reported.
BRUNOK_API LONG KLAddBLSExtIList(const CFK* key, const char* code) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    const LONG result = ChangeEntry(key, code, [](BLSExtIEntry& entry) { entry.m_in_use = 1; });
    // The entry follows the rows even when the code had none.
    if (key) RefreshSearchEntry(key, 0);
    return result;
  });
}

// The row stays stored with its value, so adding the nutrient again brings the old value back.
BRUNOK_API LONG KLDeleteBLSExtIList(const CFK* key, const char* code) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return ChangeEntry(key, code, [](BLSExtIEntry& entry) { entry.m_in_use = 0; }); });
}

// The text is stored as given, without parsing, and the in-use flag stays as it was.
BRUNOK_API LONG KLSetIngredientAmount(const CFK* key, const char* code, const char* value) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!value) return 0;
    return ChangeEntry(key, code, [&](BLSExtIEntry& entry) { entry.m_value = value; });
  });
}

// Entries without a row are skipped. The result is that of the last write, so it is 0 when no
// entry had a row, and the search entry and cache mark are then left alone.
BRUNOK_API LONG KLModifyBLSExtIList(const CFK* key, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key || !list) return 0;
    LONG result = 0;
    {
      // The block ends this table object before FinishOwnFoodChange runs, as WriteEntry does with
      // Close.
      CBlsExtIRec rows(1);
      if (!PrepareRowLookup(rows)) return 0;
      for (int i = 0; i < list->GetCount(); ++i) {
        const auto* entry = static_cast<const BLSExtIEntry*>(list->GetAt(i));
        if (!entry || !FindNutrientRow(rows, *key, RowCode(*key), entry->m_code.c_str())) continue;
        StoreEntry(rows, *entry);
        if (!(result = rows.Modify())) break;
      }
    }
    return result ? FinishOwnFoodChange(*key) : 0;
  });
}
