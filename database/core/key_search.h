#pragma once
// The columns a foodstuff key fills in the tables keyed by it, and the row of a foodstuff under an owner
// (a session or a protocol) in the tables of consumption-like rows, in either of their layouts.

#include "common/key/foodstuff_key.h"
#include "core/table_cursor.h"
#include "framework/cstring.h"

struct FoodKeyColumns {
  CString type, provider, art, gruppe, ident;
  // Kind, group and ident only for the keys of coded foods (types ?, B, R, U, X and b).
  static FoodKeyColumns Of(const CFK& key);
  // As a consumption-like row stores them: kind, group and ident from key positions 8, 9 and 10 on for
  // every type, so that a row of any type reads back as the key it was written from.
  static FoodKeyColumns Stored(const CFK& key);
};

// Layout 1: the owner's number with kind, group and ident; layout 2: the owner's type, provider, number
// and session ("0000" for none) with the five stored columns of the foodstuff. Any other layout finds
// nothing.
BOOL SeekRecordByFK(CBDETCursor& cursor, LONG layout, const CFK& owner, const CFK& food);
