// The exports of the stored plans and of the copies between plan and consumption.

#include "brunok/plans.h"
#include "common/plan/velmo_main.h"
#include "core/module_tag.h"
#include "plans/plan_consumption_copy.h"
#include "plans/plan_line_texts.h"
#include "plans/stored_plan.h"
#include "win/export_guard.h"

BRUNOK_API LONG BrunokGetRezListFromPlan(HWND window, const CFK* key, CPointerArray* list, LONG expand, LONG operation,
                                         LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    // The copies need a consumption cursor, which no caller of this export can hand over.
    if (operation == kPlanToConsumption || operation == kConsumptionToPlan) return -1;
    // These two run without a key: an empty one and an expand of 0 are passed on, so they have to
    // be tried before the null check.
    if (operation == 2 || operation == 5) return StoredPlanOperation(window, CFK(), list, nullptr, 0, operation, mode);
    if (!key) return 0;
    return StoredPlanOperation(window, *key, list, nullptr, expand, operation, mode);
  });
}

// The fallback of -2 is also what CopyPlanVerzehr returns when nothing could be done. No chain is
// passed, since only the other direction requires one.
BRUNOK_API LONG KLCopyPlanToVerzehr(HWND window, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-2},
                          [&]() -> LONG { return CopyPlanVerzehr(window, key, kPlanToConsumption, nullptr); });
}

// The caller holds the chain afterwards, even with 0 rows; one it does not keep goes back through
// KLRemoveCopyVerzehrToPlanList.
BRUNOK_API LONG KLCopyVerzehrToPlan(HWND window, const CFK* key, CPlanNode** chain) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-2},
                          [&]() -> LONG { return CopyPlanVerzehr(window, key, kConsumptionToPlan, chain); });
}

BRUNOK_API LONG KLRemoveCopyVerzehrToPlanList(CPlanNode** chain) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    // A null or already emptied chain is accepted. The pointer is cleared after deleting, so a
    // second call does nothing.
    if (chain && *chain) {
      (*chain)->DeleteList();
      *chain = nullptr;
    }
    return 0;
  });
}

// Gives null, without touching out, when either argument is null.
BRUNOK_API const char* KLCLGetPortionsBez(CString* out, const CPlanFoodItem* item) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<const char*>(nullptr),
                          [&]() -> const char* { return out && item ? GetPortionsBez(*out, *item) : nullptr; });
}
