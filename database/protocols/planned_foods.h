#pragma once
// The foods a session's stored plan names, which an exchange file must carry with the client.

#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CSitzungRec;

// Appends each recipe and own food the session's plan names (types ?, B, R, U, X and b of kind 0, 2, 3 or
// 4) to keys, unless it is there already. A plan of more than 64 items shows its loading on a progress bar
// of the owner. 1 when the plan was read or the session holds none; 0 for a missing session or a plan that
// cannot be read.
BOOL CollectPlanFoodKeys(HWND owner, const CFK& session, std::vector<CFK>& keys);
BOOL CollectPlanFoodKeys(HWND owner, CSitzungRec& session, std::vector<CFK>& keys);
