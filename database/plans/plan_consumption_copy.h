#pragma once
// The copies between a session's meal plan and its consumption protocol: each food of the stored plan
// becomes a consumption row (or adds its amount to the row of the same food), and the protocol becomes a
// chain of plan rows under the headline "Aus dem Verzehr:" that the plan module links into its plan.

#include <functional>

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CBlsAendRec;
class CPlanFoodItem;
class CPlanHeadlineItem;
class CPlanNode;
class CVelmoMain;
class CVerzehrRec;

inline constexpr int kPlanToConsumption = 6;
inline constexpr int kConsumptionToPlan = 7;

// Direction 6: the stored plan into the protocol, after asking what to do with rows already there (-1
// when the user cancels); direction 7: the protocol as a new chain for the caller (the rows counted). -2
// when nothing could be done: no key, a key of another type than C, E, F or H, or a failed write.
int CopyPlanVerzehr(HWND window, const CFK* key, int direction, CPlanNode** chain);

// The plan's foods into the ranged consumption cursor: rows of a food already there take the amount on,
// new rows follow the session's highest order number; the session's days become the largest of the
// plan's headlines (1 for none). The items copied, or -1 when a row or the session could not be written.
int CopyPlanToConsumption(HWND window, const CFK& key, CVelmoMain& plan, CVerzehrRec& consumption);

// The ranged protocol as the chain "Aus dem Verzehr:", one row per consumption row in their order, and
// the two closing headlines; the rows taken.
int CopyConsumptionToPlan(HWND window, const CFK& key, CVerzehrRec& consumption, CPlanNode** chain);

// Each row of the session's protocol, in its order, as a new plan row handed to take (which owns it),
// with the copy's bar above 8 rows; the rows taken.
int ForEachConsumptionItem(HWND window, const CFK& key, CVerzehrRec& consumption,
                           const std::function<void(CPlanFoodItem*)>& take);
// The opening headline of a copied protocol: level 1, flags 9, the session's days.
CPlanHeadlineItem* ConsumptionHeadline(WORD days);
// A plan row of the consumption row the cursor stands on: names and nutrients of the food, the row's
// amounts, limits, formulas and serving. The food-change cursor may be closed.
CPlanFoodItem* ItemFromConsumptionRow(const CVerzehrRec& row, CBlsAendRec& changes);
// The servings of an amount in tenths, rounded down, by the food's portion (its changed portion when
// the user gave one; never below 0.1 g).
double PortionCount(const CPlanFoodItem& item, double amount, CBlsAendRec& changes);
// The number of days of the session (field 12), 0 when it is not found.
WORD SessionDays(const CFK& key);
