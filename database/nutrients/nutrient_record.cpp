// The nutrient record of one food as the library hands it out and takes it back, the formatting of one
// of its entries for a recipe's nutrient list, and that list.

#include "nutrients/nutrient_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "brunok/nutrients.h"
#include "common/arrays/growable_arrays.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "nutrients/nutrient_cache.h"
#include "plans/plan_summary.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr DWORD kRecipeListMask = 4;
constexpr LONG kLanguageText = 5000000;
// Room asked for in each of the three record texts while a caller writes into them directly.
constexpr int kTextBuffer = 255;
constexpr int kValueTextSize = 41;

// Overwrites m_entries without freeing it, so a record that still owns an array has to pass
// through FreeNutrientEntries first. The record's texts are not touched.
void StartValues(FoodstuffNutrients* record, const CFK& key) {
  record->m_key = key;
  record->m_count = 0;
  record->m_entries = nullptr;
  record->m_with_changes = 1;
  record->m_sized_by_reader = 1;
  record->m_days = record->m_persons = record->m_client_value = record->m_computed = 0;
  record->m_reference_amount = 0;
}

// The headings of the German nutrient tables, broken for their columns.
CString GermanHeading(const char* code, const CString& name) {
  struct Heading {
    const char* code;
    const char* text;
  };
  // Umlauts are written as byte escapes such as \xE4. The letter that follows one must not be a
  // hex digit, or the compiler would read it as part of the escape.
  static const Heading kHeadings[] = {
      {"ZB", "Ballast-\nstoffe"},
      {"VC", "Vitamin C\n(Ascorbin-\ns\xE4ure)"},
      {"ZK", "Kohlen-\nhydrate"},
      {"ZM", "Mineral-\nstoffe"},
      {"VB9", "Freies Fols\xE4ure-\n\xE4quivalent"},
      {"KMD", "Gesamt-\nzucker"},
      {"KBN", "Wasser-\nl\xF6sliche\nBallaststoffe"},
      {"KBW", "Wasser-\nunl\xF6sliche\nBallaststoffe"},
  };
  for (const Heading& h : kHeadings)
    if (std::strcmp(code, h.code) == 0) return h.text;
  // The position counts from 1, and the character standing there is replaced by the line break.
  // With position 8, "Vitamin B1" gives Left(7) "Vitamin" and Mid(8) "B1", so the blank
  // disappears. A name shorter than the position stays whole.
  const auto break_at = [&](int position) {
    if (name.GetLength() < position) return name;
    return name.Left(position - 1) + "\n" + name.Mid(position);
  };
  if (std::strcmp(code, "VB1") == 0) return break_at(8);
  if (std::strcmp(code, "VB2") == 0) return break_at(11);
  // Characters 1 to 18, then the rest after a hyphen on the next line; a shorter name stays whole.
  if (std::strcmp(code, "VEAT") == 0 && name.GetLength() > 18) return name.Left(18) + "\n-" + name.Mid(18);
  return name;
}

// Compares instead of subtracting, since the difference of two LONG values could overflow.
int BySortNumber(void* a, void* b) {
  const LONG x = static_cast<RecipeNutrientLine*>(a)->m_sort, y = static_cast<RecipeNutrientLine*>(b)->m_sort;
  return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

// The new array is allocated before the old one is freed, so the record is unchanged if memory
// runs out. The copy takes the smaller of the old count and n: going from 207 entries to 40 copies
// 40. Pass n of at least 1, because calloc may return null for zero and that would throw here.
void ResizeNutrientEntries(FoodstuffNutrients* record, int n) {
  auto* entries =
      static_cast<FoodstuffNutrientEntry*>(std::calloc(static_cast<std::size_t>(n), sizeof(FoodstuffNutrientEntry)));
  if (!entries) AfxThrowMemoryException();
  if (record->m_entries)
    std::memcpy(entries, record->m_entries,
                sizeof(FoodstuffNutrientEntry) * static_cast<std::size_t>(std::clamp<LONG>(record->m_count, 0, n)));
  std::free(record->m_entries);
  record->m_entries = entries;
  record->m_count = n;
}

// Leaves a null pointer and a zero count, so a second call on the same record does nothing.
void FreeNutrientEntries(FoodstuffNutrients* record) {
  std::free(record->m_entries);
  record->m_entries = nullptr;
  record->m_count = 0;
}

// Returns the entry's sort number, which the recipe list is later ordered by. A record without
// entries gives 0 and leaves the three texts as they were. An index out of range is moved to the
// nearest entry: index 50 of 40 entries shows entry 39.
LONG CFSFDNutrientCache::FormatNutrientEntry(const FoodstuffNutrients* record, int index, double amount, CString& value,
                                             CString& name, CString& code) {
  if (!record || !record->m_entries || record->m_count < 1) return 0;
  index = std::clamp(index, 0, std::min<int>(kNutrientEntryRoom, record->m_count) - 1);
  const FoodstuffNutrientEntry& entry = record->m_entries[index];
  const DWORD id = KNutMakeId(entry.m_code);
  // A value of zero becomes a dash without a unit; code, name and sort number are still filled
  // below.
  if (entry.m_value == 0.0) {
    value = "-";
  } else {
    // Values count per 100 of the amount: 12 at an amount of 250 shows 250 * 12 * 0.01 = 30. Codes
    // starting with P are shown as stored, whatever the amount.
    double shown = entry.m_code[0] == 'P' ? entry.m_value : amount * entry.m_value * 0.01;
    char unit[CQuantity::kUnitLength + 1] = {};
    // The buffer is zeroed and one byte longer than the copy, so the unit stays terminated even
    // when strncpy fills its whole length.
    if (const char* stored = KNutUnitLong(id)) std::strncpy(unit, stored, CQuantity::kUnitLength);
    // Works on the unit buffer as well as the value, so it has to run before both are handed to
    // the quantity.
    if (KTGetCalories()) shown *= ConvertJouleUnitToCal(unit, sizeof unit);
    CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 0);
    quantity.m_value = shown;
    quantity.SetUnit(unit);
    char text[kValueTextSize] = {};
    value = quantity.Format(text, kValueTextSize);
  }
  code = entry.m_code;
  const char* long_name = KNutNameLong(id);
  name = long_name ? long_name : "";
  // Only a German user interface gets the headings broken for columns. A code from the heading
  // table gets its heading even when no long name was found.
  if (CString(T(kLanguageText)).CompareNoCase("GERMAN") == 0) name = GermanHeading(entry.m_code, name);
  return KNutSortLong(id);
}

// Returns 0 only for a missing list; a read that yields no entries still returns 1 and adds no
// lines. The lines are allocated here and belong to the list afterwards.
BOOL CFSFDNutrientCache::NutrientListForRecipe(CPointerArray* list, CFK key, double amount, double* reference,
                                               char* name) {
  if (!list) return 0;
  FoodstuffNutrients record;
  StartValues(&record, key);
  // Frees the entry array on every way out, also when formatting a line throws.
  struct Freed {
    FoodstuffNutrients& record;
    ~Freed() { FreeNutrientEntries(&record); }
  } freed{record};
  const LONG n = ReadNutrients(&record, kRecipeListMask);
  if (reference) *reference = record.m_reference_amount;
  for (LONG i = 0; i < n; ++i) {
    // The line is held here until it is formatted, so an exception in FormatNutrientEntry does not
    // leak it.
    auto line = std::make_unique<RecipeNutrientLine>();
    line->m_sort = FormatNutrientEntry(&record, static_cast<int>(i), amount, line->m_value, line->m_name, line->m_code);
    list->Add(line.release());
  }
  if (name) {
    // The caller's buffer needs kCacheNameLength + 1 bytes: the name is cut to that length and its
    // terminator copied along.
    const CString cut = record.m_name.Left(kCacheNameLength);
    std::memcpy(name, cut.c_str(), static_cast<std::size_t>(cut.GetLength()) + 1);
  }
  list->ShellSort(BySortNumber);
  return 1;
}

// ---- Exports of the record ----

BRUNOK_API FoodstuffNutrients* KLFoodstuffNewFoodList(FoodstuffNutrients* old_record, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<FoodstuffNutrients*>(nullptr),
                          [&]() -> FoodstuffNutrients* {
                            // The old record is gone after this call even if the key is null and
                            // nothing new is returned. The key must not point into the old record,
                            // as it is read only after the delete.
                            if (old_record) {
                              FreeNutrientEntries(old_record);
                              delete old_record;
                            }
                            if (!key) return nullptr;
                            auto record = std::make_unique<FoodstuffNutrients>();
                            StartValues(record.get(), *key);
                            return record.release();
                          });
}

BRUNOK_API void KLFoodstuffInitNutList(FoodstuffNutrients* record, const CFK* key) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (record && key) StartValues(record, *key);
  });
}

// Opens the three texts for direct writing and provides the full 207 entries, with the count set
// to 207. KLFoodstuffReleaseNutList has to follow once the caller has written its data, to close
// the text buffers.
BRUNOK_API void KLFoodstuffPrepareNutList(FoodstuffNutrients* record) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!record) return;
    for (CString* text : {&record->m_extra_text, &record->m_first_change_text, &record->m_second_change_text})
      text->GetBuffer(kTextBuffer);
    ResizeNutrientEntries(record, kNutrientEntryRoom);
  });
}

BRUNOK_API void KLFoodstuffReleaseNutList(FoodstuffNutrients* record, LONG count) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!record) return;
    for (CString* text : {&record->m_extra_text, &record->m_first_change_text, &record->m_second_change_text})
      text->ReleaseBuffer();
    // Shrinks the array to the entries really filled. A count outside 1 to 207 leaves the array
    // and its count as they are.
    if (count >= 1 && count <= kNutrientEntryRoom) ResizeNutrientEntries(record, static_cast<int>(count));
  });
}

namespace {

// The summary of a stored plan lives for one request: prepared before the read, its lines handed to
// the caller's list after it, freed on every way out.
class PlanSummaryScope {
 public:
  PlanSummaryScope(FoodstuffNutrients* record, LONG merge, bool lines_wanted) : record_(record) {
    PreparePlanNutrients(0, record, merge, lines_wanted);
  }
  ~PlanSummaryScope() { FreePlanSummary(record_); }
  PlanSummaryScope(const PlanSummaryScope&) = delete;
  PlanSummaryScope& operator=(const PlanSummaryScope&) = delete;
  void CopyLines(CPointerArray* list) const {
    if (list) CopyPlanLines(list, record_);
  }

 private:
  // Borrowed: the record must outlive the scope, whose destructor still uses it.
  FoodstuffNutrients* record_;
};

// Common path of the two reading exports. Returns the number read, 0 without a record, and -1
// after a std::exception, which is shown and reported here; other exceptions travel on to the
// callers' GuardExport.
LONG ReadWithBox(const char* export_name, FoodstuffNutrients* record, DWORD mask, LONG merge, CPointerArray* lines) {
  try {
    if (!record) return 0;
    const PlanSummaryScope summary(record, merge, lines != nullptr);
    LONG read = 0;
    {
      // The inner block closes the cache before the plan lines are copied, while the summary lives
      // on until the return.
      NutrientCacheOpening cache;
      read = cache->ReadNutrients(record, mask);
    }
    summary.CopyLines(lines);
    return read;
  } catch (const std::exception& error) {
    win::ShowMessageBox(0, (CString("Fehler bei Brunok::") + export_name).c_str(), kBrunokModule, MB_OK);
    win::ReportExportFailure(kBrunokModule, export_name, &error);
    return -1;
  }
}

}  // namespace

BRUNOK_API LONG KLFoodstuffGetNutrients(const char*, FoodstuffNutrients* record, CPointerArray* items, LONG plan_flag) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return ReadWithBox("KLFoodstuffGetNutrients", record, 1, plan_flag, items); });
}

// Passes no list, so the plan summary is prepared without lines being wanted.
BRUNOK_API LONG KLFoodstuffGetNutrientList(const char*, FoodstuffNutrients* record, DWORD mask) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return ReadWithBox("KLFoodstuffGetNutrientList", record, mask, 1, nullptr); });
}

// The returned list belongs to the caller and goes back through
// KLFoodstuffNutrientListForRecipeDelete. A null key gives a null list.
BRUNOK_API CPointerArray* KLFoodstuffNutrientListForRecipe(const CFK* key, double amount, double* reference,
                                                           char* name) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    if (!key) return nullptr;
    auto list = std::make_unique<CPointerArray>();
    NutrientCacheOpening cache;
    cache->NutrientListForRecipe(list.get(), *key, amount, reference, name);
    return list.release();
  });
}

BRUNOK_API LONG KLFoodstuffNutrientListForRecipeDelete(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!list) return 0;
    // The list holds untyped pointers, so each line must be cast back to its real type before
    // deletion. Only lists of RecipeNutrientLine may be passed.
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<RecipeNutrientLine*>(list->GetAt(i));
    delete list;
    return 0;
  });
}
