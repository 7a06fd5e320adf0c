#pragma once
// The food-table change row of a food (BLS_AEND): found by the food's key parts, or prepared as a new row
// with every flag and amount 0, for the edits of a changed name or portion.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CBlsAendRec;

// true when the row exists; otherwise the record holds the new row's key parts and defaults.
bool FindOrPrepareChange(CBlsAendRec& change, const CFK& food);
