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

// One code on from one in use, the result 0 once past the bound; false when "9999999" cannot be raised
// (it lies above both ranges).
bool StepOn(char* candidate, const char* bound, LONG& result) {
  if (!KTAlpha_Hochzaehlen(candidate, 7)) {
    result = 0;
    return false;
  }
  if (std::strcmp(candidate, bound) >= 0) result = 0;
  return true;
}

// Steps past the codes in use from the candidate on in one walk of the table's rows from it, in key
// order, instead of a key search per code; false when the counting ended.
bool WalkPastCodesInUse(CBlsExtSRec& foods, const char* type, const char* provider, char* candidate,
                        const char* bound, LONG& result) {
  const bool newer = foods.GetLayoutMode() == 2;
  if (!(newer ? foods.SetRange3(type, provider, candidate, "9999999") : foods.SetRange1(candidate, "9999999")))
    return true;
  bool counting = true;
  for (BOOL row = foods.First(); counting && row; row = foods.Next()) {
    if (newer && (foods.FKType != type || foods.FKProvider != provider)) continue;
    const int order = std::strcmp(foods.Code, candidate);
    if (order > 0) break;
    if (order == 0) counting = StepOn(candidate, bound, result);
  }
  foods.ResetRange();
  return counting;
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
  bool counting = searchable && WalkPastCodesInUse(foods, type, provider, candidate, bound, result);
  // The key search has the last word: a code the walk took for free may be in use under the table's
  // own comparison of keys.
  while (counting && CodeInUse(foods, type, provider, candidate)) counting = StepOn(candidate, bound, result);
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
