// The exports of the foodstuff search: the filter's search on the nutrient cache, and the result-list
// calls that the filter's callers reach through this library.

#include "brunok/food_search.h"
#include "core/module_tag.h"
#include "kulbra/kulbra.h"
#include "nutrients/nutrient_cache.h"
#include "win/export_guard.h"

// The return value is 0 even after a successful search. The caller learns the number of hits from
// the size of the result list, which the search cuts to it at the end.
BRUNOK_API LONG KLFoodstuffFilter(HWND window, CPointerArray* space_list, const LONG* kinds, CPointerArray* words,
                                  CPointerArray* conditions, CPointerArray* flag_conditions, const CFK* space_key,
                                  LONG search_type, LONG restricted, LONG space_in_use, CPointerArray* result_list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!result_list) return 0;
    // Opened only once there is a list to fill, and kept open until the search has returned.
    NutrientCacheOpening cache;
    return cache->FoodstuffTextSearch(window, space_list, kinds, words, conditions, flag_conditions, space_key,
                                      search_type, restricted, space_in_use, result_list);
  });
}

BRUNOK_API void BrunokDeleteParle(CPointerArray* result_list, LONG index) {
  win::GuardExport(kBrunokModule, __func__, [&] { KulbraDeleteParle(result_list, index); });
}

BRUNOK_API LONG BrunokParleRemoveAll(CPointerArray* result_list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return KulbraParleRemoveAll(result_list); });
}

// Returns 0 whatever was removed, unlike BrunokParleRemoveAll, which passes on the result of the
// call it makes.
BRUNOK_API LONG BrunokFlagFilterRemoveAll(CPointerArray* flag_list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    KulbraFlagFilterRemoveAll(flag_list);
    return LONG{0};
  });
}
