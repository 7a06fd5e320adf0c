#pragma once
// The plan a session row stores in its plan data, and the foods it plans that an exchange file must carry.

#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CSitzungRec;
class CVelmoMain;

// The plan of the positioned session row; null when the row holds none or it cannot be read. A plan cut
// short by damage keeps the rows before it.
std::unique_ptr<CVelmoMain> LoadStoredPlan(const CSitzungRec& session);

// Appends each recipe and own food the session's plan names (types ?, B, R, U, X and b of kind 0, 2, 3 or
// 4) to keys, unless it is there already. A plan of more than 64 items shows its loading on a progress bar
// of the owner. 1 when the plan was read or the session holds none; 0 for a missing session or a plan that
// cannot be read.
BOOL CollectPlanFoodKeys(HWND owner, const CFK& session, std::vector<CFK>& keys);
BOOL CollectPlanFoodKeys(HWND owner, const CSitzungRec& session, std::vector<CFK>& keys);
