// Codes for new own foods, counted up from the start of one of two ranges until one is free for the
// type and provider.

#include <cstring>

#include "brunok/own_foods.h"
#include "core/module_tag.h"
#include "extensions/own_food_tables.h"
#include "records/food_extension_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

BOOL CodeInUse(CBlsExtSRec& foods, const char* type, const char* provider, const char* code) {
  if (foods.GetLayoutMode() == 2) return foods.FindKey3(type, provider, code);
  return foods.FindKey1(code);
}

LONG NewFoodKey(const char* type, const char* provider, char* code, LONG range) {
  const char* first = range ? "4900000" : "2000000";
  const char* bound = range ? "5000000" : "4900000";
  char candidate[8] = {};
  std::memcpy(candidate, first, 8);
  CBlsExtSRec foods(0);
  // Without the table nothing can be created under the code either.
  const bool searchable = foods.IsOpen() && type && provider;
  LONG result = searchable ? 1 : 0;
  // Past the bound the search goes on to the first free code, the result saying it is out of range.
  while (searchable && CodeInUse(foods, type, provider, candidate)) {
    // "9999999" cannot be raised and lies above both ranges.
    if (!KTAlpha_Hochzaehlen(candidate, 7)) {
      result = 0;
      break;
    }
    if (std::strcmp(candidate, bound) >= 0) result = 0;
  }
  if (code) std::memcpy(code, candidate, 8);
  return result;
}

}  // namespace

BRUNOK_API LONG KLGetNewFoodKey(const char* type, const char* provider, char* code, LONG range) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return NewFoodKey(type, provider, code, range); });
}

BRUNOK_API LONG KLDoesKeyExist(const CFK* key, const char* code) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key || !code) return 0;
    CBlsExtSRec foods(0);
    return FindOwnFood(foods, *key, code) ? 1 : 0;
  });
}
