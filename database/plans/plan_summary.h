#pragma once
// A stored plan read as a foodstuff: the summary of its items that a nutrient request of an E or H key
// carries from its preparation to its end. The nutrient cache sums the amount entries into the plan's
// entry (CFSFDNutrientCache::SumPlanIntoCache); the request hands the lines on to its caller.

#include <memory>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/plans.h"

// One component of the plan: its key, grams and, after the sum, its allergen flags.
struct CAmountEntry {
  CFK m_key{nullptr, 'b'};
  double m_values[3] = {};
  double m_amount = 0;
  CAlFlags m_flags;
};

struct PlanSummary {
  std::vector<std::unique_ptr<CAmountEntry>> amounts;
  std::vector<std::unique_ptr<PlanLine>> lines;
  double total = 0;
  LONG persons = 1;
  CString name;
};

// 0 only when the cache table holds a clean entry under the key (of type E or H).
int IsPlanCacheRowStale(const CFK& key);
// Builds the summary of the session's plan into the request when its entry must be built, or whenever
// the caller wants the plan's lines: 1 when one was attached. The request's persons become the plan's (1 without summary).
int PreparePlanNutrients(HWND window, FoodstuffNutrients* request, LONG merge, bool lines_wanted = false);
// The plan of the session (type C or F) as a summary: with merge, one amount entry per key; without,
// one per item and headline, in plan order beside the lines. An empty summary when the session or its
// plan is missing.
std::unique_ptr<PlanSummary> BuildPlanSummary(HWND window, const CFK& session, LONG merge);
// The lines with the flags of the amount entry of the same place, appended to the caller's list; 0
// without list or summary.
int CopyPlanLines(CPointerArray* list, const FoodstuffNutrients* request);
void FreePlanSummary(FoodstuffNutrients* request);
