/*
 * Answers the database and window calls of the plan classes from a single State held in memory.
 * Tests fill it through the plan_test functions, and the exported functions read it and note reads
 * and dirty keys in it. A nutrient record is created, given its entries, filled by key and finally
 * handed back to the creating function to be freed. The state outlives a test, so Reset has to run
 * between tests.
 */
#include "plan_services.h"

#include <algorithm>
#include <cstring>

#include "brunok/nutrients.h"
#include "brunok/plans.h"
#include "zentor/zentor.h"

namespace {

struct State {
  std::vector<plan_test::Food> foods;
  LONG generation = 2;
  HWND form = 0, plan = 0, main_frame = 0;
  std::vector<CFK> dirty;
  int reads = 0;
};

State& Fake() {
  static State state;
  return state;
}

constexpr LONG kRoom = 207;

}  // namespace

namespace plan_test {

void SetFoods(std::vector<Food> foods) { Fake().foods = std::move(foods); }
void SetGeneration(LONG generation) { Fake().generation = generation; }
void SetWindows(HWND form, HWND plan, HWND main_frame) {
  Fake().form = form;
  Fake().plan = plan;
  Fake().main_frame = main_frame;
}
std::vector<CFK>& DirtyKeys() { return Fake().dirty; }
int NutrientReads() { return Fake().reads; }
// Assigns a fresh state to the same object, so a reference from DirtyKeys stays valid and finds
// the list empty.
void Reset() { Fake() = State(); }

}  // namespace plan_test

BRUNOK_API LONG BrunokGetDBVersion() { return Fake().generation; }

// Frees the old record first, so a call with a null key only frees and returns null.
BRUNOK_API FoodstuffNutrients* KLFoodstuffNewFoodList(FoodstuffNutrients* old_record, const CFK* key) {
  if (old_record) {
    delete[] old_record->m_entries;
    delete old_record;
  }
  if (!key) return nullptr;
  auto* record = new FoodstuffNutrients;
  record->m_key = *key;
  return record;
}

BRUNOK_API void KLFoodstuffPrepareNutList(FoodstuffNutrients* record) {
  delete[] record->m_entries;
  record->m_entries = new FoodstuffNutrientEntry[kRoom]();
  record->m_count = kRoom;
}

// A count outside 1 to 207 is ignored and the record keeps its size.
BRUNOK_API void KLFoodstuffReleaseNutList(FoodstuffNutrients* record, LONG count) {
  if (count >= 1 && count <= kRoom) record->m_count = count;
}

// Returns how many values the food has, not how many fitted: 250 values fill 207 entries and
// return 250. An unknown key returns 0 but still counts as a read.
BRUNOK_API LONG KLFoodstuffGetNutrientList(const char*, FoodstuffNutrients* record, DWORD) {
  ++Fake().reads;
  const std::string key(record->m_key.RawText(), strnlen(record->m_key.RawText(), 15));
  for (const plan_test::Food& food : Fake().foods) {
    if (food.key_text != key) continue;
    record->m_name = food.name.c_str();
    record->m_first_change_text = food.first_further.c_str();
    record->m_second_change_text = food.second_further.c_str();
    record->m_reference_amount = food.portion;
    const LONG n = static_cast<LONG>(food.values.size());
    for (LONG i = 0; i < std::min(n, record->m_count); ++i) {
      std::strcpy(record->m_entries[i].m_code, "N");
      record->m_entries[i].m_value = food.values[static_cast<std::size_t>(i)];
    }
    return n;
  }
  return 0;
}

BRUNOK_API LONG KLFoodstuffDirtyFK(const CFK* key) {
  Fake().dirty.push_back(*key);
  return 1;
}

ZENTOR_API HWND KAGetFormWnd() { return Fake().form; }
ZENTOR_API HWND KAGetPlanWnd() { return Fake().plan; }
ZENTOR_API HWND KAGetMainFrameWnd() { return Fake().main_frame; }
