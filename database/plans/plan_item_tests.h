#pragma once
// Questions over all stored plans: whether (and in which plan) a foodstuff key is used, answered by
// loading every plan until the plan-item cache is complete and from the cache afterwards; the keys of
// the sessions, the counts that size progress bars, and the amounts check of one plan.

#include <functional>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CPlanNode;
class CSitzungRec;
class CVelmoMain;

// The argument record of TestAllPlanItems.
struct PlanScanRequest {
  HWND progress_parent = 0;
  LONG progress_mode = 0;  // -1 an own bar above 10 plans; 1 or more: this share of the caller's bar
  const CFK* search_key = nullptr;
  LONG kind_class = 3;
  CFK* found_plan = nullptr;  // may be null
  char* text = nullptr;       // may be null; its blank-filled length is its capacity
};

// 1 when a stored plan uses the search key.
LONG TestAllPlanItems(const PlanScanRequest& request);
// Walks the stored plan of the plan key: without a collection it feeds the cache and tells whether the
// search key occurs (stopping at the first unless continue_after_hit); with one it gathers the distinct
// keys of the class into it (new CFK copies) and gives 1.
LONG ScanStoredPlan(HWND window, const CFK& plan_key, CPointerArray* collection, LONG kind_class, const CFK* search_key,
                    BOOL continue_after_hit);
LONG ScanStoredPlanForKey(HWND window, const CFK& plan_key, const CFK& search_key, LONG kind_class,
                          BOOL continue_after_hit);

// The key of the session a row holds (type b with the number when type or provider is missing).
CFK SessionKeyOfRow(const CSitzungRec& row);
// Every item of a loaded plan from the first on, headlines included; the plan's current item moves.
void ForEachPlanItem(CVelmoMain& plan, const std::function<bool(CPlanNode*)>& visit);

// The session keys (new 20-byte CFK blocks) appended to the list; with plans_only sessions whose stored
// plan is empty are left out.
void AppendSessionKeys(CPointerArray& list, bool plans_only);
void FreeSessionKeys(CPointerArray& list);

// The estimated number of consumption rows and plan items over all sessions.
LONG CountSessionWorkSteps();
// The estimated number of items of the session's stored plan.
LONG EstimatePlanItemCount(const CSitzungRec& row);

// The plan-related fields of a client check.
struct StoredPlanAmounts {
  SHORT days = 0;
  SHORT persons = 0;
  double person_days = 0;
  LONG has_amounts = 0;
  LONG has_two_amounts = 0;
};
// Fills the amounts from the session's stored plan; unchanged when it has none.
void CheckStoredPlanAmounts(HWND window, CSitzungRec& row, StoredPlanAmounts& check);
