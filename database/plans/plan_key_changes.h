#pragma once
// Foodstuff keys renumbered inside the stored plans: one key in one plan (filling the plan-item cache on
// the way), the waiting changes in one plan, the waiting changes in every plan the complete cache names,
// a key in all plans (at once while the cache is not complete, queued once it is), and the key map of a
// restore applied to one plan.

#include <functional>

#include "common/key/foodstuff_key.h"
#include "framework/collections.h"
#include "framework/types.h"

class CSitzungRec;

struct KeyChangeRequest {
  HWND window = 0;
  CSitzungRec* session = nullptr;  // standing on the session
  const CFK* old_key = nullptr;
  const CFK* new_key = nullptr;
  LONG* counter = nullptr;  // raised per key noted in the cache; may be null
};

// 1 when nothing had to be saved or the save succeeded, 0 when the plan could not be saved (reported).
BOOL ChangeKeyInStoredPlan(const KeyChangeRequest& request);
// Every waiting change applied to the session's plan; 0 when the changed plan could not be saved.
BOOL ChangeKeysInStoredPlan(HWND window, CSitzungRec& session);
// The waiting changes applied to the plans the complete cache names: the number of plans that could
// not be rewritten (they stay listed under the old keys).
LONG ChangeAllPlanItemsFromCache(HWND window, LONG progress, LONG* total, LONG* counter);
// The key changed in every stored plan, or queued while the cache is complete: the number of plans that
// could not be rewritten.
LONG ChangeKeyInAllPlans(HWND window, const CFK& old_key, const CFK& new_key, LONG batch, LONG* total, LONG* done);

// The mapped key, or the key itself when the map has no entry for its text.
void MapChangedFoodKey(const CMapStringToString& map, CFK& out, const CFK& key);
// Rewrites every foodstuff row of the session's plan through the mapping: 1, or the save's result.
BOOL MapChangedKeysInPlan(HWND window, CSitzungRec& session, const std::function<CFK(const CFK&)>& map);
