// Whether the installed food table is of the version the system expects, by one food of it; and the
// plain pointer list that callers of the plan's recipe list take from the library.

#include "brunok/startup.h"
#include "core/module_tag.h"
#include "records/food_table_views.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kFoodTableIndex = 103004;
constexpr LONG kCodeTagText = 600002;
constexpr const char* kTestFood = "B601011";
constexpr const char* kExpectedVersion = "II.2";

}  // namespace

BRUNOK_API LONG BrunokBLSVersionsTest() {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, []() -> LONG {
    CBlsDatVersionRec food;
    if (!food.IsOpen() || !food.SwitchIndexById(kFoodTableIndex, kCodeTagText)) return 1;
    if (!food.FindKey1(kTestFood)) return 1;
    return food.VersionText == kExpectedVersion ? 1 : 0;
  });
}

BRUNOK_API void BrunokGetAONumFK(CPointerArray** list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!list) return;
    if (!*list) {
      *list = new CPointerArray;
      return;
    }
    delete *list;
    *list = nullptr;
  });
}
