// The energy relation's values of the last optimisation result: the foods' energies weighted by their
// optimised amounts.

#include <cstring>
#include <string>

#include "brunok/nutrients.h"
#include "brunok/results.h"
#include "core/module_tag.h"
#include "records/result_recs.h"
#include "win/export_guard.h"

namespace {

int CompareCodes(void* a, void* b) {
  return std::strcmp(static_cast<NutrientValue*>(a)->m_code, static_cast<NutrientValue*>(b)->m_code);
}

NutrientValue* Requested(CPointerArray& requested, const char* code) {
  for (INT_PTR i = 0; i < requested.GetCount(); ++i) {
    auto* value = static_cast<NutrientValue*>(requested.GetAt(i));
    // The comparison is limited to the field's size, so a code that fills it without a terminating
    // zero still matches.
    if (value && std::strncmp(value->m_code, code, sizeof value->m_code) == 0) return value;
  }
  return nullptr;
}

}  // namespace

BRUNOK_API void BrunokGetNutDataForRel(const char*, CPointerArray* requested) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!requested) return;
    KLFoodstuffOpenReader();
    // The destructor closes the reader on every way out of the block, an exception included.
    struct Reader {
      ~Reader() { KLFoodstuffCloseReader(); }
    } reader;
    // This reorders the caller's own list, which stays sorted by code afterwards.
    requested->ShellSort(CompareCodes);
    double total = 0;
    CErgVerzRec rows;
    FoodstuffNutrients* record = nullptr;
    for (BOOL more = rows.IsOpen() && rows.First(); more; more = rows.Next()) {
      CFK key;
      key.SetPartsChecked(rows.FKType.c_str(), rows.FKProvider.c_str(), rows.KeyText.c_str(), "    ");
      record = KLFoodstuffNewFoodList(record, &key);
      KLFoodstuffInitNutList(record, &key);
      KLFoodstuffPrepareNutList(record);
      const LONG count = KLFoodstuffGetNutrientList("", record, 128);
      // A negative count is passed on as 0, and the loops below then do not run.
      KLFoodstuffReleaseNutList(record, count > 0 ? count : 0);
      double energy = 0;
      // The energy needs a pass of its own, because the other entries are weighted with it and may
      // stand before it in the list.
      for (LONG i = 0; i < count && i < record->m_count; ++i)
        if (std::strcmp(record->m_entries[i].m_code, "GJZB") == 0) energy = record->m_entries[i].m_value;
      const double grams = rows.Amount2;
      for (LONG i = 0; i < count && i < record->m_count; ++i) {
        const FoodstuffNutrientEntry& entry = record->m_entries[i];
        NutrientValue* value = Requested(*requested, entry.m_code);
        if (!value) continue;
        // The sums add to what the requested values held on entry. Foods with energy 1000 and 500,
        // values 20 and 40 and amounts 50 and 100 give 10000 + 20000; divided by the total of
        // 100000 this is 0.3, and the energy itself becomes 1000.
        if (std::strcmp(entry.m_code, "GJZB") == 0)
          value->m_value += energy * grams;
        else
          value->m_value += energy * entry.m_value * 0.01 * grams;
      }
      total += energy * grams;
    }
    KLFoodstuffNewFoodList(record, nullptr);
    for (INT_PTR i = 0; i < requested->GetCount(); ++i) {
      auto* value = static_cast<NutrientValue*>(requested->GetAt(i));
      if (!value) continue;
      if (std::strcmp(value->m_code, "GJZB") == 0)
        value->m_value = total * 0.01;
      else if (total != 0)
        value->m_value /= total;
    }
  });
}
